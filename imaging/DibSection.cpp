/*
 * Builds an owned, zero-filled image from a size or from a given format. Both constructors check
 * depth and size and allocate the pixels before adopt stores anything, so a failure leaves no
 * half-made image.
 */
#include "imaging/DibSection.h"

#include <cstdlib>

#include "core/Exception.h"

namespace lh {
namespace {

BitmapInfo formatFor(int32_t width, int32_t height, int32_t channels) {
    if (channels != 3 && channels != 4)
        throw Exception("DibSection only supports 3 or 4 channels.");
    BitmapInfo info{};
    info.bmiHeader.biSize = sizeof(BitmapInfoHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<uint16_t>(channels * 8);
    info.bmiHeader.biCompression = kBiRgb;
    return info;
}

// The pixels of a section are allocated by us and checked, so no image ever
// exists without them.
BufferDib::PixelMemory pixelsFor(const BitmapInfoHeader& h) {
    // Tested before the division by 8, which would let a depth such as 25 pass as 3 bytes.
    if (h.biBitCount != 24 && h.biBitCount != 32) throw Exception(kDibFormatNotSupported);
    return BufferDib::allocatePixels(
        Dib::checkedByteSize(h.biWidth, std::llabs(int64_t{h.biHeight}), h.biBitCount / 8));
}

}  // namespace

DibSection::DibSection(int32_t width, int32_t height, int32_t channels) {
    BitmapInfo info = formatFor(width, height, channels);
    adopt(info, pixelsFor(info.bmiHeader));
}

DibSection::DibSection(const BitmapInfo* format) {
    // The height's sign is copied as given; only its absolute value sizes the pixels.
    adopt(*format, pixelsFor(format->bmiHeader));
}

}  // namespace lh
