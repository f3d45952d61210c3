/*
 * Converts a Dib into a PixelImage one pixel at a time, spreading a grey byte over all three
 * channels.
 */
#include "ui/DibPixels.h"

#include "imaging/Dib.h"

namespace lh {

PixelImage pixelsOfDib(const Dib& dib) {
    DibSize size = dib.size();
    const BitmapInfoHeader* h = dib.header();
    int32_t bpp = h ? h->biBitCount / 8 : 0;
    if (size.width <= 0 || size.height <= 0 || bpp < 1 || bpp > 4) return {};
    PixelImage image(size.width, size.height);
    // Rows are found through Dib::rowStride rather than width times bpp.
    int64_t stride = Dib::rowStride(size.width, bpp);
    for (int32_t y = 0; y < size.height; ++y) {
        const uint8_t* row = dib.bits() + stride * y;
        for (int32_t x = 0; x < size.width; ++x) {
            const uint8_t* p = row + static_cast<int64_t>(x) * bpp;
            // Colour bytes lie blue first, so p[2] is red.
            Color c = bpp == 1 ? rgb(p[0], p[0], p[0]) : rgb(p[2], p[1], p[0]);
            image.setPixel(x, y, c);
        }
    }
    return image;
}

}  // namespace lh
