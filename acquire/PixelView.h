#pragma once

#include <cstddef>
#include <cstdint>

namespace lh {

// A window on pixels someone else owns: blue, green, red first in each pixel,
// `pixelStep` bytes from one pixel to the next (3, or 4 with a fourth byte)
// and `rowStep` bytes from one row to the next. It never owns the pixels and
// must not outlive them.
struct PixelView {
    uint8_t* pixels = nullptr;
    ptrdiff_t rowStep = 0;
    ptrdiff_t pixelStep = 3;
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;  // the fourth byte of 4-byte pixels is alpha

    uint8_t* row(int32_t y) const { return pixels + y * rowStep; }
};

// Copies blue, green and red of every pixel of the source's width and height;
// a fourth byte of the destination is left as it is. The destination must be
// at least as large as the source.
void copyPixelView(const PixelView& source, const PixelView& destination);

}  // namespace lh
