#pragma once

#include "imaging/Dib.h"

namespace lh {

// An image over pixels someone else owns, so that pixels a picture file holds
// can be drawn and stretched like any image. It must not outlive the pixels.
class PixelDib : public Dib {
public:
    // `format` describes 24- or 32-bit top-down rows padded to 4 bytes.
    PixelDib(const BitmapInfo& format, uint8_t* pixels) : info_(format), pixels_(pixels) {}

    const BitmapInfo* bitmapInfo() const override { return &info_; }
    uint8_t* bits() const override { return pixels_; }
    const BitmapInfoHeader* header() const override { return &info_.bmiHeader; }
    int32_t byteSize() const override;
    DibSize size() const override;

private:
    BitmapInfo info_;
    uint8_t* pixels_;
};

}  // namespace lh
