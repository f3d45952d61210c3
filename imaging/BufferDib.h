#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

#include "imaging/Dib.h"

namespace lh {

// A 24- or 32-bit image over a heap buffer that it owns, described by a copy of
// the first 44 bytes of a format: what the JPEG decoder returns.
class BufferDib : public Dib {
public:
    // Memory from allocatePixels knows its size and may be kept for the next
    // image of about that size; any other (from std::malloc) is freed.
    struct FreePixels {
        FreePixels() noexcept : capacity(0) {}
        explicit FreePixels(size_t kept) noexcept : capacity(kept) {}
        size_t capacity;
        void operator()(uint8_t* pixels) const;
    };
    // Pixel memory as every image form owns it.
    using PixelMemory = std::unique_ptr<uint8_t[], FreePixels>;

    // Zero-filled pixel memory of `bytes` bytes (at least 1). Throws Exception
    // kDibNoMemory when it cannot be had.
    static PixelMemory allocatePixels(int64_t bytes);
    // Frees the large blocks kept for reuse (see allocatePixels).
    static void releaseSpareBlocks();

    // Replaces the allocator behind allocatePixels (calloc's signature) and
    // returns the old one, so that tests can make memory run out.
    using Allocator = void* (*)(size_t count, size_t size);
    static Allocator setAllocator(Allocator allocator);

    // Copies the format and takes the pixels, which must hold byteSize() bytes.
    // For 24 and 32 bits the size is checked (Exception kDibBadSize or
    // kDibTooLarge, the pixels are freed); other depths fail in byteSize.
    BufferDib(const BitmapInfo* format, PixelMemory pixels);
    ~BufferDib() override = default;

    const BitmapInfo* bitmapInfo() const override { return &info_; }
    uint8_t* bits() const override { return pixels_.get(); }
    const BitmapInfoHeader* header() const override { return &info_.bmiHeader; }
    // Throws Exception "Dib format not supported" unless the depth is 24 or 32.
    int32_t byteSize() const override;
    // The height is the absolute value of biHeight.
    DibSize size() const override;

protected:
    BufferDib() = default;
    void adopt(const BitmapInfo& format, PixelMemory pixels);

private:
    BitmapInfo info_{};
    PixelMemory pixels_;
};

}  // namespace lh
