#pragma once

namespace lh {

// The channel balance found over the linear 16-bit images of one analysis
// (144 bytes of doubles, channel order blue, green, red).
struct LinearBalance {
    double highestRatio[3] = {};
    double sums[9] = {};
    double offset[3] = {};
    double slope[3] = {};
};
static_assert(sizeof(LinearBalance) == 144);

}  // namespace lh
