/*
 * Decodes PNG data into a tightly packed pixel buffer and derives new bitmaps from it. The offset
 * of a pixel is (y * width + x) * 4 throughout, and the pixel accessors check no bounds. Cutting
 * out frames and masking return copies, so the source stays unchanged.
 */
#include "resources/ResourceBitmap.h"

#include <png.h>

#include <cstring>

#include "core/Exception.h"

namespace lh {

// One side of 0 or less makes both 0. The buffer is sized from the checked members, which are
// declared, and so initialised, before it.
ResourceBitmap::ResourceBitmap(int width, int height)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      pixels_(size_t(width_) * size_t(height_) * 4, 0) {}

ResourceBitmap ResourceBitmap::fromPng(const void* data, size_t size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified reader expects a zeroed structure with the version set.
    image.version = PNG_IMAGE_VERSION;
    if (data == nullptr || size == 0 || !png_image_begin_read_from_memory(&image, data, size))
        throw Exception("Cannot read bitmap");
    image.format = PNG_FORMAT_BGRA;
    // The limit keeps the buffer to 16384 * 16384 * 4 bytes, which is 1 GiB, and both sides within
    // int.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        throw Exception("Cannot read bitmap");
    }
    ResourceBitmap bitmap(int(image.width), int(image.height));
    // A row stride of 0 means rows without padding, matching the buffer's layout.
    if (!png_image_finish_read(&image, nullptr, bitmap.pixels_.data(), 0, nullptr)) {
        png_image_free(&image);
        throw Exception("Cannot read bitmap");
    }
    return bitmap;
}

// Swaps the stored blue-first order: the bytes 3, 216, 8 give 0x03D808, which is kChromaKey.
uint32_t ResourceBitmap::colour(int x, int y) const {
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

uint8_t ResourceBitmap::alpha(int x, int y) const {
    return pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3];
}

void ResourceBitmap::setPixel(int x, int y, uint32_t colour, uint8_t alpha) {
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = uint8_t(colour >> 16);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour);
    p[3] = alpha;
}

// The division drops a remainder: 100 pixels in 3 frames give 33 each, and the last column belongs
// to none.
int ResourceBitmap::frameWidth(int frameCount) const {
    return frameCount < 1 ? 0 : width_ / frameCount;
}

ResourceBitmap ResourceBitmap::frame(int index, int frameCount) const {
    int w = frameWidth(frameCount);
    if (w == 0 || index < 0 || index >= frameCount) return {};
    ResourceBitmap out(w, height_);
    // In a strip 64 wide with 4 frames, row 1 of frame 2 starts at byte (64 + 32) * 4 = 384 and is
    // 64 bytes long.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&out.pixels_[size_t(y) * size_t(w) * 4],
                    &pixels_[(size_t(y) * size_t(width_) + size_t(index) * size_t(w)) * 4],
                    size_t(w) * 4);
    return out;
}

ResourceBitmap ResourceBitmap::masked(int32_t maskColour) const {
    ResourceBitmap out = *this;
    if (maskColour < 0) return out;  // kNoMask and the other "no colour" values
    // Drops the top byte, which colour() leaves 0, so that it cannot prevent a match.
    uint32_t key = uint32_t(maskColour) & 0xFFFFFF;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (colour(x, y) == key) out.setPixel(x, y, key, 0);
    return out;
}

}  // namespace lh
