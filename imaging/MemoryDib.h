#pragma once

#include "imaging/BufferDib.h"
#include "imaging/Dib.h"

namespace lh {

// An 8-bit single-channel image with its own zero-filled buffer: the masks of
// the red-eye operation and rows of the fallback decoder. It has no colour
// table and is only walked, never drawn.
class MemoryDib : public Dib {
public:
    // Throws Exception kDibBadSize, kDibTooLarge or kDibNoMemory; nothing is kept then.
    MemoryDib(int32_t width, int32_t height);

    const BitmapInfo* bitmapInfo() const override { return &info_; }
    uint8_t* bits() const override { return pixels_.get(); }
    const BitmapInfoHeader* header() const override { return &info_.bmiHeader; }
    int32_t byteSize() const override { return byteSize_; }
    DibSize size() const override { return {width_, height_}; }

private:
    int32_t width_;
    int32_t height_;
    int32_t byteSize_;
    BufferDib::PixelMemory pixels_;
    BitmapInfo info_{};
};

}  // namespace lh
