#pragma once

#include <cstdint>

namespace lh {

// The bitmap header every image carries: the layout of the device-independent
// bitmap format (40 bytes, little-endian fields), so the canvas of the
// platform can draw our pixels without converting them.
struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // negative: top-down rows, the first row is the top one
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

struct RgbQuad {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};

// The header and one colour entry: the 44 bytes an image copies of a format.
struct BitmapInfo {
    BitmapInfoHeader bmiHeader;
    RgbQuad bmiColors[1];
};
static_assert(sizeof(BitmapInfo) == 44);

// biCompression of uncompressed pixels.
inline constexpr uint32_t kBiRgb = 0;

}  // namespace lh
