#pragma once

#include <cstdint>

namespace lh {

// The number rules of one payment-card type: up to five prefix ranges and
// up to five accepted lengths, in the configuration's order. Slots beyond the
// counts are left as the caller set them.
struct CardNumberRules {
    int32_t prefixCount = 0;
    int32_t prefixRanges[5][2] = {};
    int32_t lengthCount = 0;
    int32_t lengths[5] = {};
};

}  // namespace lh
