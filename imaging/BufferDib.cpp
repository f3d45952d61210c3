#include "imaging/BufferDib.h"

#include <cstdlib>
#include <cstring>

#include "core/Exception.h"

namespace lh {
namespace {

BufferDib::Allocator gAllocator = &std::calloc;

int32_t bytesPerPixelOf(const BitmapInfoHeader& h) {
    if (h.biBitCount == 24) return 3;
    if (h.biBitCount == 32) return 4;
    throw Exception(kDibFormatNotSupported);
}

int64_t heightOf(const BitmapInfoHeader& h) {
    return std::llabs(int64_t{h.biHeight});
}

}  // namespace

BufferDib::PixelMemory BufferDib::allocatePixels(int64_t bytes) {
    if (bytes <= 0 || bytes > INT32_MAX) throw Exception(kDibTooLarge);
    void* memory = gAllocator(static_cast<size_t>(bytes), 1);
    if (!memory) throw Exception(kDibNoMemory);
    return PixelMemory(static_cast<uint8_t*>(memory));
}

BufferDib::Allocator BufferDib::setAllocator(Allocator allocator) {
    Allocator old = gAllocator;
    gAllocator = allocator ? allocator : &std::calloc;
    return old;
}

BufferDib::BufferDib(const BitmapInfo* format, PixelMemory pixels) {
    adopt(*format, std::move(pixels));
}

void BufferDib::adopt(const BitmapInfo& format, PixelMemory pixels) {
    const BitmapInfoHeader& h = format.bmiHeader;
    if (h.biBitCount == 24 || h.biBitCount == 32)
        checkedByteSize(h.biWidth, heightOf(h), h.biBitCount / 8);
    std::memcpy(&info_, &format, sizeof info_);
    pixels_ = std::move(pixels);
}

int32_t BufferDib::byteSize() const {
    const BitmapInfoHeader& h = info_.bmiHeader;
    return static_cast<int32_t>(rowStride(h.biWidth, bytesPerPixelOf(h)) * heightOf(h));
}

DibSize BufferDib::size() const {
    return {info_.bmiHeader.biWidth, static_cast<int32_t>(heightOf(info_.bmiHeader))};
}

}  // namespace lh
