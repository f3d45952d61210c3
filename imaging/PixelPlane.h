#pragma once

#include <cstddef>
#include <cstdint>

namespace lh {

// The raw view of a walker's area that the pixel kernels take: pixel (x, y)
// lies at data + y * rowStep + x * pixelStep. Steps may be negative (turned
// or mirrored views). The kernels work on the bytes directly.
struct PixelPlane {
    uint8_t* data = nullptr;
    std::ptrdiff_t rowStep = 0;
    std::ptrdiff_t pixelStep = 0;
    int32_t width = 0;
    int32_t height = 0;

    uint8_t* at(int32_t x, int32_t y) const { return data + y * rowStep + x * pixelStep; }
};

}  // namespace lh
