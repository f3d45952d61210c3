#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/Color.h"
#include "platform/qt/Rect.h"

namespace lh {

// Pixels owned by someone else: top-down rows of blue, green, red (and a fourth
// byte when bytesPerPixel is 4), each row `stride` bytes long.
struct PixelView {
    const uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t bytesPerPixel = 4;
};

// An owned picture of 32-bit pixels (blue, green, red, unused), top-down: what
// a window grab returns, what artwork is loaded into, what a Canvas can paint on.
class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int32_t width, int32_t height, Color fill = rgb(0, 0, 0));

    bool isNull() const { return width_ <= 0 || height_ <= 0; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t stride() const { return width_ * 4; }
    uint8_t* bits() { return bits_.data(); }
    const uint8_t* bits() const { return bits_.data(); }

    // The colour at x, y; kColorNone outside the picture.
    Color pixel(int32_t x, int32_t y) const;
    void setPixel(int32_t x, int32_t y, Color color);
    void fillRect(const Rect& rect, Color color);

    PixelView view() const { return {bits_.data(), width_, height_, stride(), 4}; }

    // Writes the picture to `path` in the format its extension names (".png",
    // ".bmp", ...). False when it cannot be written.
    bool save(const std::string& path) const;
    // Reads a picture file of any format the desktop reads; a null picture
    // when it cannot be read.
    static PixelImage load(const std::string& path);

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> bits_;
};

}  // namespace lh
