#include "imaging/DibMask.h"

#include <algorithm>
#include <utility>

#include "core/Exception.h"
#include "imaging/DibPoint.h"

namespace lh {

namespace {

// Image pixels are counted from truncated edges, so a rectangle fitted to the
// ratio can come out up to a pixel longer than the room it had and reach past
// the picture, where no crop can take it. Each axis is shifted back inside,
// its length kept (at most the whole picture).
void keepInside(double& low, double& high) {
    const double length = std::clamp(high - low, 0.0, 1.0);
    low = std::clamp(low, 0.0, 1.0 - length);
    high = low + length;
}

}  // namespace

DibMask::DibMask(int32_t a, int32_t b, int32_t width, int32_t height)
    : imageWidth(width),
      imageHeight(height),
      aspectShort(std::min(a, b)),
      aspectLong(std::max(a, b)) {
    reset();
}

void DibMask::reset() {
    anchors = 0;
    setRect(0.1, 0.1, 0.9, 0.9);
}

void DibMask::setRect(double l, double t, double r, double b) {
    if (!(anchors & kLeft)) left = l;
    if (!(anchors & kTop)) top = t;
    if (!(anchors & kRight)) right = r;
    if (!(anchors & kBottom)) bottom = b;
    constrain();
}

void DibMask::setFromPixelRect(const DibRect& pixels, const DibRect& bounds) {
    if (bounds.width() == 0 || bounds.height() == 0)
        throw Exception("Cannot set DibMask from empty rect.");
    DibRect r = pixels;
    // Dragging an edge past its opposite turns the rectangle over; the anchor
    // moves to the edge that now stands where the anchored one was.
    if (r.right < r.left) {
        std::swap(r.left, r.right);
        if (anchors & (kLeft | kRight)) anchors ^= kLeft | kRight;
    }
    if (r.bottom < r.top) {
        std::swap(r.top, r.bottom);
        if (anchors & (kTop | kBottom)) anchors ^= kTop | kBottom;
    }
    r = r.intersect(bounds);
    DibPoint topLeft, bottomRight;
    topLeft.set(r.left, r.top, bounds);
    bottomRight.set(r.right, r.bottom, bounds);
    if (!(anchors & kLeft)) left = topLeft.x;
    if (!(anchors & kTop)) top = topLeft.y;
    if (!(anchors & kRight)) right = bottomRight.x;
    if (!(anchors & kBottom)) bottom = bottomRight.y;
    constrain();
}

DibRect DibMask::toPixelRect(const DibRect& bounds) const {
    PixelPoint a = DibPoint{left, top}.toPixel(bounds);
    PixelPoint b = DibPoint{right, bottom}.toPixel(bounds);
    return {a.x, a.y, b.x, b.y};
}

int32_t DibMask::hitTest(int32_t x, int32_t y, const DibRect& bounds, int32_t margin) const {
    DibPoint p;
    p.set(x, y, bounds);
    int32_t zones = 0;
    if (left >= p.x || x < bounds.left + margin)
        zones |= kLeft;
    else if (p.x >= right || x >= bounds.right - margin)
        zones |= kRight;
    if (top >= p.y || y < bounds.top + margin)
        zones |= kTop;
    else if (p.y >= bottom || y >= bounds.bottom - margin)
        zones |= kBottom;
    return zones;
}

bool DibMask::isPortrait() const {
    if (aspectShort == aspectLong) return false;
    DibRect r = imagePixels();
    return r.height() >= r.width();
}

DibRect DibMask::imagePixels() const {
    return toPixelRect({0, 0, imageWidth, imageHeight});
}

void DibMask::constrain() {
    // A ratio with a part of 0 is free: only (0, 0) is ever meant, and any
    // other would divide by zero below.
    if (aspectShort <= 0) return;
    if (anchors == kTop || anchors == kLeft || anchors == kBottom || anchors == kRight) {
        constrainSingleEdge();
        return;
    }
    bool portrait = isPortrait();
    int64_t wp = portrait ? aspectShort : aspectLong;
    int64_t hp = portrait ? aspectLong : aspectShort;
    DibRect r = imagePixels();
    int64_t w = r.width(), h = r.height();
    if (w * hp > h * wp)
        w = h * wp / hp;
    else
        h = w * hp / wp;
    double fw = static_cast<double>(w) / imageWidth;
    double fh = static_cast<double>(h) / imageHeight;
    if (anchors & kLeft) {
        right = left + fw;
    } else if (anchors & kRight) {
        left = right - fw;
    } else {
        double centre = (left + right) / 2;
        left = centre - fw / 2;
        right = centre + fw / 2;
    }
    if (anchors & kTop) {
        bottom = top + fh;
    } else if (anchors & kBottom) {
        top = bottom - fh;
    } else {
        double centre = (top + bottom) / 2;
        top = centre - fh / 2;
        bottom = centre + fh / 2;
    }
    keepInside(left, right);
    keepInside(top, bottom);
}

void DibMask::constrainSingleEdge() {
    bool portrait = isPortrait();
    int64_t wp = portrait ? aspectShort : aspectLong;
    int64_t hp = portrait ? aspectLong : aspectShort;
    DibRect r = imagePixels();
    int64_t w = r.width(), h = r.height();
    if (anchors == kLeft || anchors == kRight)
        h = w * hp / wp;
    else
        w = wp * h / hp;
    // Never larger than the picture, on either axis (a rectangle set past the
    // picture's edges may be longer than it on the dragged axis too).
    if (h > imageHeight) {
        h = imageHeight;
        w = wp * imageHeight / hp;
    }
    if (w > imageWidth) {
        w = imageWidth;
        h = hp * imageWidth / wp;
    }
    double fw = static_cast<double>(w) / imageWidth;
    double fh = static_cast<double>(h) / imageHeight;
    if (anchors == kTop || anchors == kBottom) {
        if (anchors == kTop)
            bottom = top + fh;
        else
            top = bottom - fh;
        keepInside(top, bottom);
        left = std::clamp((left + right) / 2 - fw / 2, 0.0, std::max(0.0, 1 - fw));
        right = left + fw;
    } else {
        if (anchors == kLeft)
            right = left + fw;
        else
            left = right - fw;
        keepInside(left, right);
        top = std::clamp((top + bottom) / 2 - fh / 2, 0.0, std::max(0.0, 1 - fh));
        bottom = top + fh;
    }
}

}  // namespace lh
