#pragma once

#include "imaging/DibRect.h"
#include "imaging/PixelPlane.h"
#include "imaging/PixelPoint.h"

namespace lh {

// Finds a red pupil near `click`, grows the red region out from it, picks a
// cut-off level and takes the red out of the pixels above it.
//
// All planes have the destination's width and height. The destination already
// holds a copy of the source; only pixels inside the returned rectangle are
// written. Both 8-bit masks (pixel step 1) must be zero on entry; the kernel
// fills `redness` and `region`. `bgr`: byte 0 is blue and byte 2 red (the
// order of our images); clear: byte 0 is red. `maskView` paints the region
// value as grey instead of correcting.
//
// Returns the empty rectangle when no pupil was found (nothing written), the
// whole area when the red area reaches the border above level 128 (nothing
// written), else the rectangle that was painted.
DibRect redEyeKernel(const PixelPlane& source, const PixelPlane& dest, PixelPoint click,
                     const PixelPlane& redness, const PixelPlane& region, bool bgr,
                     bool maskView);

// Grey-level reconstruction of `redness` from `seed` into `region`: each pixel
// receives the largest m such that a 4-connected path from the seed reaches
// it along which the redness is at least m (0 where there is none). `region`
// must be zero on entry.
void growRedRegion(const PixelPlane& redness, const PixelPlane& region, PixelPoint seed);

}  // namespace lh
