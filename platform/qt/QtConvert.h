#pragma once

// Conversions between the layer's own small types and Qt's. Included only by the
// layer's sources, never by its public headers.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <string>

#include "platform/qt/Color.h"
#include "platform/qt/Font.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/Rect.h"

namespace lh {

// The character height of the default font, in pixels at 96 dots per inch.
constexpr int kDefaultFontPixels = 11;
inline const char* kDefaultFace = "Liberation Sans";

inline QRect toQRect(const Rect& r) {
    return QRect(r.left, r.top, r.width() > 0 ? r.width() : 0, r.height() > 0 ? r.height() : 0);
}
inline Rect fromQRect(const QRect& r) {
    return Rect::fromSize(r.x(), r.y(), r.width(), r.height());
}
inline QPoint toQPoint(Point p) {
    return QPoint(p.x, p.y);
}
inline Point fromQPoint(const QPoint& p) {
    return {p.x(), p.y()};
}
inline QColor toQColor(Color c) {
    return QColor(redOf(c), greenOf(c), blueOf(c));
}
inline QString toQString(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QFont toQFont(const Font& font);
// Wraps (does not copy) the pixels; the view must outlive the image.
QImage wrapPixels(const PixelView& view);
PixelImage fromQImage(const QImage& image);
// An icon of its own copy of `art` at the sizes desktops ask for, up to the
// art's own size (null art: no icon).
QIcon iconOf(const PixelImage& art);

}  // namespace lh
