/*
 * Copies one frame of an artwork strip into an ARGB image and shows it in a frameless window that
 * lets input through. The constructor does all the pixel work; afterwards moving only shifts and
 * shows the window, and the size and colour queries read the stored image.
 */
#include "platform/qt/DragImage.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include "platform/qt/QtConvert.h"

namespace lh {

namespace {

class DragImageWidget : public QWidget {
public:
    explicit DragImageWidget(const QImage& image)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                               Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
          image_(image) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(image.size());
        // A shaped window shows the strip's cut-out without a compositor.
        QBitmap shape = QBitmap::fromImage(image_.createAlphaMask());
        if (!shape.isNull()) setMask(shape);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

}  // namespace

struct DragImage::Impl {
    QImage image;  // ARGB: masked pixels fully transparent
    Point hotspot;
    // Stays null when the source misses the strip or there are no bits, so the methods test it
    // before use.
    std::unique_ptr<DragImageWidget> widget;
};

DragImage::DragImage(const PixelView& pixels, const Rect& source, Color maskKey, Point hotspot)
    : d_(std::make_unique<Impl>()) {
    // Clipping keeps the pixel reads below inside the strip: columns 48 to 80 of a 64-wide strip
    // leave a frame 16 wide.
    const Rect src = source.intersect({0, 0, pixels.width, pixels.height});
    d_->hotspot = hotspot;
    if (src.isEmpty() || !pixels.bits) return;
    const QImage strip = wrapPixels(pixels);
    d_->image = QImage(src.width(), src.height(), QImage::Format_ARGB32);
    const QRgb key = qRgb(redOf(maskKey), greenOf(maskKey), blueOf(maskKey));
    const bool masked = maskKey != kColorNone && maskKey != kColorDefault;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            // Forcing the alpha to 255 lets the comparison with the key, which qRgb makes opaque,
            // depend on colour alone.
            const QRgb c = strip.pixel(src.left + x, src.top + y) | 0xFF000000u;
            d_->image.setPixel(x, y, masked && c == key ? qRgba(0, 0, 0, 0) : c);
        }
    d_->widget = std::make_unique<DragImageWidget>(d_->image);
}

DragImage::~DragImage() = default;

void DragImage::moveTo(Point screen) {
    if (!d_->widget) return;
    // With hotspot (5, 3) and the pointer at (100, 50) the corner goes to (95, 47). Moving before
    // showing keeps a hidden image from appearing at its old place.
    d_->widget->move(screen.x - d_->hotspot.x, screen.y - d_->hotspot.y);
    if (d_->widget->isHidden()) d_->widget->show();
}

void DragImage::hide() {
    if (d_->widget) d_->widget->hide();
}

bool DragImage::isShown() const {
    return d_->widget && d_->widget->isVisible();
}

Point DragImage::position() const {
    return d_->widget ? fromQPoint(d_->widget->pos()) : Point{};
}

Point DragImage::hotspot() const {
    return d_->hotspot;
}

Size DragImage::size() const {
    return {d_->image.width(), d_->image.height()};
}

Color DragImage::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= d_->image.width() || y >= d_->image.height()) return kColorNone;
    const QRgb c = d_->image.pixel(x, y);
    // Only masked pixels have alpha 0, so an unmasked black pixel still answers black.
    if (qAlpha(c) == 0) return kColorNone;
    return rgb(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
               static_cast<uint8_t>(qBlue(c)));
}

}  // namespace lh
