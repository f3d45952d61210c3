#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lh {

// A picture of the resource library, decoded: top-down rows of blue, green, red
// and alpha bytes, 4 bytes a pixel with no padding. Colours are packed with red
// in the low byte (0x00BBGGRR), as every colour value of the program is.
//
// Strips hold equal frames side by side: frame i starts at x = i x frame width,
// where the frame width is the bitmap's width divided by the frame count. Button
// strips hold their states in the order of ButtonFrame. Skins mark transparent
// pixels with the chroma key instead of alpha.
class ResourceBitmap {
public:
    static constexpr uint32_t kChromaKey = 8u | 216u << 8 | 3u << 16;  // RGB(8, 216, 3)
    static constexpr int32_t kNoMask = -1;
    enum ButtonFrame { Normal = 0, Pressed = 1, Hot = 2, Disabled = 3 };

    ResourceBitmap() = default;
    // Fully transparent black pixels.
    ResourceBitmap(int width, int height);

    // Throws Exception("Cannot read bitmap") when the bytes are not a whole PNG picture.
    static ResourceBitmap fromPng(const void* data, size_t size);

    bool empty() const { return width_ == 0 || height_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t* bits() const { return pixels_.data(); }

    // Colour 0x00BBGGRR and alpha of one pixel; the point must lie inside.
    uint32_t colour(int x, int y) const;
    uint8_t alpha(int x, int y) const;
    void setPixel(int x, int y, uint32_t colour, uint8_t alpha = 255);

    // width / frameCount; 0 when frameCount is below 1.
    int frameWidth(int frameCount) const;
    // A copy of frame `index` of `frameCount`; empty when the index is outside the strip.
    ResourceBitmap frame(int index, int frameCount) const;
    // A copy in which every pixel of exactly `maskColour` is fully transparent;
    // kNoMask (any negative value) leaves the pixels as they are.
    ResourceBitmap masked(int32_t maskColour) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace lh
