#pragma once

#include <cstdint>

namespace lh {

// A value whose unsigned reading is at most 255 passes; a negative value
// gives 0; anything else 255.
inline int32_t clampToByte(int32_t value) {
    if (static_cast<uint32_t>(value) <= 255) return value;
    return value < 0 ? 0 : 255;
}

}  // namespace lh
