#pragma once

#include <cstdint>

#include "core/Uuid.h"

namespace lh {

// What a selection model tells its listeners.
struct SelectionEvent {
    static constexpr int32_t kSelected = 1;
    static constexpr int32_t kDeselected = 2;
    static constexpr int32_t kCleared = 3;
    static constexpr int32_t kRetargeted = 0x200;

    int32_t code;
    Uuid key;
};

}  // namespace lh
