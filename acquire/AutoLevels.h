#pragma once

#include "acquire/PixelView.h"

namespace lh {

// Stretches the brightness and contrast of the view's pixels in place, by the
// histogram of each pixel's brightest channel: a gamma curve lifts a dark
// median towards the middle, the darkest and brightest 3% (bounded by the
// bins that matter) are clipped, and each pixel's colour is kept by moving
// grey pixels and scaling saturated ones. A fourth byte is left alone. An
// image whose clipping points meet on the curve is left unchanged.
void autoLevelsView(const PixelView& view);

}  // namespace lh
