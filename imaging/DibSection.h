#pragma once

#include "imaging/BufferDib.h"

namespace lh {

// The image every editing operation returns: a 24- or 32-bit top-down image
// whose zero-filled pixels we allocate, drawable by the platform canvas.
class DibSection : public BufferDib {
public:
    // Throws Exception "DibSection only supports 3 or 4 channels." for other
    // channel counts, and kDibBadSize, kDibTooLarge or kDibNoMemory when the
    // pixels cannot be had; nothing is kept then.
    DibSection(int32_t width, int32_t height, int32_t channels);
    // An empty image of the same format as another (the 44 bytes are copied).
    // Throws Exception "Dib format not supported" unless the depth is 24 or 32.
    explicit DibSection(const BitmapInfo* format);
};

}  // namespace lh
