/*
 * Draws a Dib scaled into a target rectangle of a Canvas, converting the pixels only when their
 * format needs it.
 */
#include "ui/PictureCanvas.h"

#include "imaging/Dib.h"
#include "platform/qt/Canvas.h"
#include "ui/DibPixels.h"

namespace lh {

void PictureCanvas::drawStretched(const Dib& image, const DibRect& target) {
    const DibSize size = image.size();
    const BitmapInfoHeader* header = image.header();
    if (!header || size.width <= 0 || size.height <= 0 || target.isEmpty()) return;
    const Rect source{0, 0, size.width, size.height};
    const Rect dest{target.left, target.top, target.right, target.bottom};
    const int32_t bpp = header->biBitCount / 8;
    // 24 bits give 3 bytes and 32 give 4, which are drawn straight from the image's memory; 8 bits
    // give 1 and take the conversion below.
    if (bpp == 3 || bpp == 4) {
        PixelView view{image.bits(), size.width, size.height,
                       static_cast<int32_t>(Dib::rowStride(size.width, bpp)), bpp};
        canvas_.stretchPixels(view, source, dest, true);
        return;
    }
    const PixelImage wide = pixelsOfDib(image);
    if (!wide.isNull()) canvas_.stretchPixels(wide.view(), source, dest, true);
}

}  // namespace lh
