/*
 * Turns font descriptions into QFont objects, measures text with them, and carries pixels between
 * the layer's images and QImage. Both measuring methods build their font through toQFont, so their
 * figures match text drawn in a font made the same way.
 */
#include "platform/qt/Font.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "platform/qt/QtConvert.h"

namespace lh {

Font::Font(FontSpec spec) : spec_(std::make_shared<const FontSpec>(std::move(spec))) {}

const FontSpec& Font::spec() const {
    // Static because callers get a reference: a null font has no spec of its own to refer to.
    static const FontSpec none;
    return spec_ ? *spec_ : none;
}

Size Font::textExtent(const std::string& text) const {
    QFontMetrics metrics(toQFont(*this));
    return {metrics.horizontalAdvance(toQString(text)), metrics.height()};
}

Font::Metrics Font::metrics() const {
    const QFont font = toQFont(*this);
    QFontMetrics measured(font);
    Metrics out;
    out.height = measured.height();
    out.internalLeading = std::max(0, measured.height() - font.pixelSize());
    return out;
}

QFont toQFont(const Font& font) {
    const FontSpec& spec = font.spec();
    QFont q(QString::fromUtf8(spec.face.empty() ? kDefaultFace : spec.face.c_str()));
    q.setWeight(
        static_cast<QFont::Weight>(std::clamp(spec.weight > 0 ? spec.weight : 400, 1, 1000)));
    q.setItalic(spec.italic);
    q.setUnderline(spec.underline);
    if (spec.height < 0) {
        q.setPixelSize(-spec.height);
    } else if (spec.height > 0) {
        // A cell height: find the character size whose ascent plus descent fits it.
        q.setPixelSize(spec.height);
        // The size asked for is tried first and scaled by what it measures: if height 20 gives a
        // cell of 25, the size becomes 20 * 20 / 25 = 16.
        int cell = QFontMetrics(q).height();
        if (cell > 0)
            q.setPixelSize(std::max(
                1, static_cast<int>(std::lround(double(spec.height) * spec.height / cell))));
    } else {
        q.setPixelSize(kDefaultFontPixels);
    }
    return q;
}

// The image borrows the view's memory without copying, so the pixels must outlive it.
QImage wrapPixels(const PixelView& view) {
    return QImage(view.bits, view.width, view.height, view.stride,
                  view.bytesPerPixel == 3 ? QImage::Format_BGR888 : QImage::Format_RGB32);
}

PixelImage fromQImage(const QImage& image) {
    // One known 32-bit format lets each scan line be read as QRgb, whatever the source was.
    QImage converted = image.convertToFormat(QImage::Format_RGB32);
    PixelImage out(converted.width(), converted.height());
    for (int y = 0; y < converted.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(converted.constScanLine(y));
        for (int x = 0; x < converted.width(); ++x)
            out.setPixel(x, y, rgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
    }
    return out;
}

}  // namespace lh
