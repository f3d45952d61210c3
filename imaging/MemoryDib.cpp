/*
 * Builds an 8-bit bitmap from a width and a height.
 */
#include "imaging/MemoryDib.h"

namespace lh {

MemoryDib::MemoryDib(int32_t width, int32_t height)
    : width_(width),
      height_(height),
      byteSize_(checkedByteSize(width, height, 1)),
      pixels_(BufferDib::allocatePixels(byteSize_)) {
    BitmapInfoHeader& h = info_.bmiHeader;
    h.biSize = sizeof(BitmapInfoHeader);
    h.biWidth = width;
    // A negative height marks the rows as stored from the top down.
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = kBiRgb;
}

}  // namespace lh
