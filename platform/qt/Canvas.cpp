/*
 * Draws fills, frames, text and pictures through a QPainter, either one handed in or one opened
 * over a PixelImage. Origin, clip, font and text colour are kept in a state of the canvas's own
 * beside the painter's; save(), restore(), translate() and intersectClip() change both together,
 * so they must stay in step. The own copy lets clipBox() and needsPaint() answer without asking
 * the painter, while font and text colour reach the painter only inside drawText().
 */
#include "platform/qt/Canvas.h"

#include <QFontMetrics>

#include "platform/qt/CanvasImpl.h"
#include "platform/qt/QtConvert.h"

namespace lh {

namespace {

const char kEllipsis[] = "...";

QColor textQColor(Color c) {
    return toQColor(c == kColorDefault || c == kColorNone ? systemColor(kSysWindowText) : c);
}

// The text cut at the end so that it and "..." fit `width`.
QString elideEnd(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString dots = QString::fromLatin1(kEllipsis);
    // Characters go one at a time until the rest fits with the dots. At keep 0 the dots alone are
    // returned, even when they are wider than `width`.
    int keep = static_cast<int>(text.size());
    while (keep > 0 && metrics.horizontalAdvance(text.left(keep) + dots) > width) --keep;
    return text.left(keep) + dots;
}

}  // namespace

Canvas::Impl::Impl(QPainter* p, const Rect& clip) : painter(p) {
    // The clip is only recorded here, not set on the painter.
    state.clip = clip;
}

// The QImage uses the target's own memory, so drawing lands in the target directly and the target
// must outlive the canvas.
Canvas::Impl::Impl(PixelImage& target)
    : image(std::make_unique<QImage>(target.bits(), target.width(), target.height(),
                                     target.stride(), QImage::Format_RGB32)),
      ownPainter(std::make_unique<QPainter>(image.get())) {
    painter = ownPainter.get();
    state.clip = {0, 0, target.width(), target.height()};
}

Canvas::Canvas(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

Canvas::Canvas(PixelImage& target) : d_(std::make_unique<Impl>(target)) {}

Canvas::~Canvas() = default;

void Canvas::save() {
    d_->saved.push_back(d_->state);
    d_->painter->save();
}

void Canvas::restore() {
    // A restore without a save is ignored, which keeps the two stacks at the same depth.
    if (d_->saved.empty()) return;
    d_->state = d_->saved.back();
    d_->saved.pop_back();
    d_->painter->restore();
}

void Canvas::translate(int32_t dx, int32_t dy) {
    d_->state.origin = d_->state.origin + Point{dx, dy};
    d_->painter->translate(dx, dy);
}

Point Canvas::origin() const {
    return d_->state.origin;
}

Rect Canvas::clipBox() const {
    Point o = d_->state.origin;
    // The clip is stored without the translation, so the origin is taken off: a clip from 30 to 80
    // across with origin 10 reads 20 to 70.
    return d_->state.clip.offset(-o.x, -o.y);
}

void Canvas::intersectClip(const Rect& rect) {
    // The stored clip needs the origin added, while the painter applies its own translation to the
    // unshifted rect.
    d_->state.clip = d_->state.clip.intersect(rect.offset(d_->state.origin));
    d_->painter->setClipRect(toQRect(rect), Qt::IntersectClip);
}

bool Canvas::needsPaint(const Rect& rect) const {
    const Rect device = rect.offset(d_->state.origin).intersect(d_->state.clip);
    if (device.isEmpty()) return false;
    // An empty region means there is no finer limit than the clip box.
    return d_->region.isEmpty() || d_->region.intersects(toQRect(device));
}

void Canvas::setFont(const Font& font) {
    d_->state.font = font;
}
Font Canvas::font() const {
    return d_->state.font;
}
void Canvas::setTextColor(Color color) {
    d_->state.textColor = color;
}
Color Canvas::textColor() const {
    return d_->state.textColor;
}

void Canvas::fillRect(const Rect& rect, Color color) {
    if (color == kColorNone || rect.isEmpty()) return;
    if (color == kColorDefault) color = systemColor(kSysWindow);
    d_->painter->fillRect(toQRect(rect), toQColor(color));
}

void Canvas::frameRect(const Rect& r, Color color, int32_t width) {
    if (width <= 0 || r.isEmpty()) return;
    // min and max keep a strip inside the rect when the frame is thicker than it: height 3 with
    // width 5 gives a top strip of 3.
    fillRect({r.left, r.top, r.right, std::min(r.bottom, r.top + width)}, color);
    fillRect({r.left, std::max(r.top, r.bottom - width), r.right, r.bottom}, color);
    fillRect({r.left, r.top, std::min(r.right, r.left + width), r.bottom}, color);
    fillRect({std::max(r.left, r.right - width), r.top, r.right, r.bottom}, color);
}

void Canvas::drawFocusRect(const Rect& r) {
    if (r.width() < 2 || r.height() < 2) return;
    QPainter& p = *d_->painter;
    p.save();
    // drawRect with a thin pen covers one pixel more than the given width and height, hence the
    // minus one.
    const QRect frame(r.left, r.top, r.width() - 1, r.height() - 1);
    p.setBrush(Qt::NoBrush);
    // Solid white goes under the black dots so the frame shows on dark and light backgrounds.
    p.setPen(QPen(Qt::white, 0));
    p.drawRect(frame);
    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    p.drawRect(frame);
    p.restore();
}

void Canvas::invertFrame(const Rect& r) {
    if (r.isEmpty()) return;
    QPainter& p = *d_->painter;
    p.save();
    // This mode flips the pixels below and ignores the fill colour, so drawing the same frame a
    // second time removes it.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    // Four strips that do not overlap, so no pixel is inverted twice.
    auto strip = [&](int32_t left, int32_t top, int32_t right, int32_t bottom) {
        if (right > left && bottom > top)
            p.fillRect(QRect(left, top, right - left, bottom - top), Qt::black);
    };
    strip(r.left, r.top, r.right, r.top + 1);
    // At height 1 the top strip is the whole rect; a bottom strip would flip it back.
    if (r.height() > 1) strip(r.left, r.bottom - 1, r.right, r.bottom);
    strip(r.left, r.top + 1, r.left + 1, r.bottom - 1);
    if (r.width() > 1) strip(r.right - 1, r.top + 1, r.right, r.bottom - 1);
    p.restore();
}

void Canvas::drawText(const std::string& text, const Rect& rect, uint32_t format) {
    if (rect.isEmpty() || text.empty()) return;
    QPainter& p = *d_->painter;
    QFont font = toQFont(d_->state.font);
    QFontMetrics metrics(font);
    QString qtext = toQString(text);

    int flags = 0;
    if (format & kTextRight)
        flags |= Qt::AlignRight;
    else if (format & kTextCenter)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    if (format & kTextSingleLine) {
        flags |= Qt::TextSingleLine;
        if (format & kTextBottom)
            flags |= Qt::AlignBottom;
        else if (format & kTextVCenter)
            flags |= Qt::AlignVCenter;
        else
            flags |= Qt::AlignTop;
        // With breaks turned into spaces, the ellipsis step below sees a single line.
        qtext.replace(QLatin1Char('\n'), QLatin1Char(' '));
    } else {
        flags |= Qt::AlignTop;
        if (format & kTextWordBreak) flags |= Qt::TextWordWrap;
    }
    if (!(format & kTextNoPrefix)) flags |= Qt::TextShowMnemonic;
    // Wrapped text is not shortened; otherwise each line is cut by itself.
    if ((format & kTextEndEllipsis) && !(flags & Qt::TextWordWrap)) {
        QStringList lines = qtext.split(QLatin1Char('\n'));
        for (QString& line : lines) line = elideEnd(line, metrics, rect.width());
        qtext = lines.join(QLatin1Char('\n'));
    }

    p.save();
    p.setClipRect(toQRect(rect), Qt::IntersectClip);
    p.setFont(font);
    p.setPen(textQColor(d_->state.textColor));
    p.drawText(toQRect(rect), flags, qtext);
    p.restore();
}

Size Canvas::textExtent(const std::string& text) const {
    return d_->state.font.textExtent(text);
}

void Canvas::drawPixels(const PixelView& pixels, const Rect& source, Point dest, Color maskKey,
                        int32_t pixelsPerPoint) {
    Rect src = source.intersect({0, 0, pixels.width, pixels.height});
    if (src.isEmpty() || !pixels.bits || pixelsPerPoint < 1) return;
    QImage image = wrapPixels(pixels);
    const qreal scale = pixelsPerPoint;
    // Where clipping cut the source, the target moves by the same amount in points: a source
    // starting at -4 with 2 pixels per point begins 2 points further right.
    const QPointF at(dest.x + (src.left - source.left) / scale,
                     dest.y + (src.top - source.top) / scale);
    const QRectF target(at, QSizeF(src.width() / scale, src.height() / scale));
    auto draw = [&](const QImage& from, const QRect& part) {
        // Pixels for pixels: the painter's own scale (the screen's ratio) maps
        // a twice-size picture onto the device one to one.
        if (pixelsPerPoint == 1)
            d_->painter->drawImage(target.topLeft(), from, part);
        else
            d_->painter->drawImage(target, from, part);
    };
    if (maskKey == kColorNone || maskKey == kColorDefault) {
        draw(image, toQRect(src));
        return;
    }
    QImage masked(src.width(), src.height(), QImage::Format_ARGB32);
    const QRgb key = qRgb(redOf(maskKey), greenOf(maskKey), blueOf(maskKey));
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            // The key from qRgb is opaque, so the pixel must be made opaque too for the comparison
            // to hold.
            QRgb c = image.pixel(src.left + x, src.top + y) | 0xFF000000u;
            masked.setPixel(x, y, c == key ? qRgba(0, 0, 0, 0) : c);
        }
    draw(masked, masked.rect());
}

double Canvas::devicePixelRatio() const {
    const QPaintDevice* device = d_->painter->device();
    // A painter that is not active has no device; the ratio is then 1.
    return device ? device->devicePixelRatioF() : 1.0;
}

void Canvas::stretchPixels(const PixelView& pixels, const Rect& source, const Rect& dest,
                           bool smooth) {
    if (source.isEmpty() || dest.isEmpty() || !pixels.bits) return;
    QPainter& p = *d_->painter;
    // The hint is put back afterwards because later drawing uses the same painter.
    bool wasSmooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.drawImage(toQRect(dest), wrapPixels(pixels), toQRect(source));
    p.setRenderHint(QPainter::SmoothPixmapTransform, wasSmooth);
}

}  // namespace lh
