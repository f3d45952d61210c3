#pragma once

#include <cstdint>

namespace lh {

// A point in pixels.
struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const PixelPoint&) const = default;
};

}  // namespace lh
