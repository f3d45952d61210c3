#pragma once

#include <cstdint>

namespace lh {

// The factor that fits a width x height image into maxWidth x maxHeight: the
// smaller of (maxWidth + 0.5) / width and (maxHeight + 0.5) / height, or 1
// when the image already fits and enlarging is not allowed. The 0.5 makes
// truncating factor x side land exactly on the limit for the limiting side.
double fitFactor(int32_t width, int32_t height, int32_t maxWidth, int32_t maxHeight,
                 bool enlarge);

}  // namespace lh
