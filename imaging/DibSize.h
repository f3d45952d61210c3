#pragma once

#include <cstdint>

namespace lh {

// Width and height of an image in pixels.
struct DibSize {
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const DibSize&) const = default;
};

}  // namespace lh
