#pragma once

#include "imaging/PixelPlane.h"

namespace lh {

// Maps every pixel through a table indexed by its luminance (2 blue + 5 green
// + red with `bgr`), one power curve per channel through (0.5, parameter):
// the result is monochrome, its colour cast set by the three parameters in
// (0, 1]. Writes every destination pixel from the source pixel at the same
// place; both may be the same plane. A fourth byte is not written.
void tintKernel(const PixelPlane& source, const PixelPlane& dest, float red, float green,
                float blue, bool bgr);

}  // namespace lh
