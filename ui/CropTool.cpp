/*
 * Lets the user move or resize a crop rectangle over a picture and draws the rest of the picture
 * dimmed. The rectangle is kept in mask_ as fractions of the picture and turned into pixels
 * against the picture's current place for hit tests, resizing and painting, so it follows a resize
 * of the view. A press stores the starting rectangle and pointer, mouse moves go through dragStep,
 * and a release ends the drag. The dimmed backdrop is a tinted copy of the display picture, made
 * again on attach and whenever the view is resized.
 */
#include "ui/CropTool.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "core/Exception.h"
#include "imaging/DibPoint.h"
#include "imaging/DibSection.h"
#include "imaging/TintOp.h"
#include "platform/qt/Canvas.h"
#include "ui/ImageView.h"
#include "ui/InputElement.h"
#include "ui/PictureCanvas.h"

namespace lh {

namespace {

DibRect toDib(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

Rect toRect(const DibRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The grabbed sides become the anchors of the opposite sides: a press left of
// the rectangle moves its left edge and keeps its right edge in place.
int32_t oppositeSides(int32_t zones) {
    // Zones of 0, a press inside, give anchors of 0, which dragStep takes as a move of the whole
    // rectangle. Top with left gives bottom with right.
    int32_t anchors = 0;
    if (zones & DibMask::kLeft) anchors |= DibMask::kRight;
    if (zones & DibMask::kRight) anchors |= DibMask::kLeft;
    if (zones & DibMask::kTop) anchors |= DibMask::kBottom;
    if (zones & DibMask::kBottom) anchors |= DibMask::kTop;
    return anchors;
}

// A span of 0..1 shifted back inside, its length kept.
void keepInside(double& low, double& high) {
    if (low < 0) {
        // low is negative, so subtracting it raises high: -0.1..0.3 becomes 0..0.4.
        high -= low;
        low = 0;
    } else if (high > 1) {
        // The excess comes off low as well: 0.8..1.2 becomes 0.6..1.
        low -= high - 1;
        high = 1;
    }
}

}  // namespace

CropTool::CropTool() : CropTool(DibMask(4, 6, 100, 100), kDefaultMinSize, kDefaultMargin) {}

CropTool::CropTool(const DibMask& mask, int32_t minSize, int32_t margin)
    : EditTool(kCropTool), mask_(mask), minSize_(minSize), margin_(margin) {}

void CropTool::setMask(const DibMask& mask) {
    mask_ = mask;
    // A drag under way would go on from the old rectangle in dragStart_ and overwrite the new
    // mask.
    dragging_ = false;
    if (ImageView* v = view()) v->invalidate(nullptr);
}

void CropTool::attach() {
    makeBackdrop();
    if (ImageView* v = view()) v->invalidate(nullptr);
    dragging_ = false;
}

void CropTool::detach() {
    backdrop_ = nullptr;
    if (ImageView* v = view()) v->invalidate(nullptr);
    dragging_ = false;
}

void CropTool::onViewResized() {
    makeBackdrop();
}

void CropTool::makeBackdrop() {
    // Dropped first, so that an early return or a failure leaves no backdrop instead of one made
    // for the former picture size.
    backdrop_ = nullptr;
    ImageView* v = view();
    Picture* display = v ? v->displayPicture() : nullptr;
    Dib* image = display ? display->getDib() : nullptr;
    if (!image) return;
    try {
        // Tinted in a copy, which keeps the display copy's form (and its
        // opaque fourth byte) so that it is drawn as fast.
        RefPtr<Dib> dimmed(new DibSection(image->bitmapInfo()));
        // The copy was made from the same bitmap info, so both pixel buffers have the same layout
        // and size.
        std::memcpy(dimmed->bits(), image->bits(), size_t(image->byteSize()));
        RefPtr<TintOp> tint(new TintOp(0.9, 0.9, 0.92));
        tint->applyInPlace(dimmed.get(), nullptr);
        backdrop_ = makeRef<Picture>(dimmed.get(), false);
    } catch (const Throwable&) {
        backdrop_ = nullptr;  // the picture is shown without the dimmed rest
    } catch (const std::exception&) {
        backdrop_ = nullptr;
    }
}

bool CropTool::onClick(int32_t code) {
    // The release is handled before the pointer is looked at, so a drag also ends when the button
    // comes up outside the picture.
    if (code == kClickLeftUp) {
        mask_.anchors = 0;
        dragging_ = false;
        return false;
    }
    if (code != kClickLeftDown) return false;
    Rect picture;
    Point pointer;
    if (!pointerInPicture(picture, pointer)) return false;
    // The sides are chosen once, at the press. The pointer can then cross other edges during the
    // drag without changing what it holds.
    mask_.anchors = oppositeSides(mask_.hitTest(pointer.x, pointer.y, toDib(picture), margin_));
    dragStart_ = {mask_.left, mask_.top, mask_.right, mask_.bottom};
    pressPoint_ = pointer;
    dragging_ = true;
    // The first step runs at the press itself, so an edge grabbed from within the margin jumps to
    // the pointer at once.
    dragStep(picture, pointer);
    return false;
}

bool CropTool::onMouseState(int32_t code) {
    if (code != kMouseMoved || !dragging_) return false;
    Rect picture;
    Point pointer;
    if (pointerInPicture(picture, pointer)) dragStep(picture, pointer);
    return false;
}

// With no anchors the whole rectangle moves; otherwise the anchored sides stay and the others
// follow the pointer, at least minSize_ pixels away.
void CropTool::dragStep(const Rect& picture, Point pointer) {
    const DibRect bounds = toDib(picture);
    const int32_t m = minSize_;
    const int32_t mx = pointer.x, my = pointer.y;
    if (mask_.anchors == 0) {
        DibPoint from, to;
        from.set(pressPoint_.x, pressPoint_.y, bounds);
        to.set(mx, my, bounds);
        const double dx = to.x - from.x, dy = to.y - from.y;
        // The offset is added to the rectangle as it was at the press, not to the current one, so
        // pushing against a border loses nothing. A start of 0.2..0.6 dragged by 0.5 gives
        // 0.7..1.1, kept inside as 0.6..1; dragged back to 0.1 it gives 0.3..0.7.
        double left = dragStart_.left + dx, right = dragStart_.right + dx;
        double top = dragStart_.top + dy, bottom = dragStart_.bottom + dy;
        keepInside(left, right);
        keepInside(top, bottom);
        mask_.setRect(left, top, right, bottom);
        redrawView();
        return;
    }
    // When a single side is dragged, the two sides across it are put back to these starting
    // pixels, so a change made to them in one step does not carry over into the next.
    const PixelPoint startTopLeft = DibPoint{dragStart_.left, dragStart_.top}.toPixel(bounds);
    const PixelPoint startBottomRight =
        DibPoint{dragStart_.right, dragStart_.bottom}.toPixel(bounds);
    const DibRect start{startTopLeft.x, startTopLeft.y, startBottomRight.x, startBottomRight.y};
    DibRect r = mask_.toPixelRect(bounds);
    switch (mask_.anchors) {
        case DibMask::kTop:
            // With the top at 100 and a minimum of 20, a pointer at 110 gives a bottom of 120, so
            // the rectangle cannot collapse or turn over.
            r.bottom = std::max(my, r.top + m);
            r.left = start.left;
            r.right = start.right;
            break;
        case DibMask::kLeft:
            r.right = std::max(mx, r.left + m);
            r.top = start.top;
            r.bottom = start.bottom;
            break;
        case DibMask::kTop | DibMask::kLeft:
            r.right = std::max(mx, r.left + m);
            r.bottom = std::max(my, r.top + m);
            break;
        case DibMask::kBottom:
            // The same limit from the other side: with the bottom at 200 and a minimum of 20, a
            // pointer at 190 gives a top of 180.
            r.top = std::min(my, r.bottom - m);
            r.left = start.left;
            r.right = start.right;
            break;
        case DibMask::kLeft | DibMask::kBottom:
            r.right = std::max(mx, r.left + m);
            r.top = std::min(my, r.bottom - m);
            break;
        case DibMask::kRight:
            r.left = std::min(mx, r.right - m);
            r.top = start.top;
            r.bottom = start.bottom;
            break;
        case DibMask::kTop | DibMask::kRight:
            r.left = std::min(mx, r.right - m);
            r.bottom = std::max(my, r.top + m);
            break;
        case DibMask::kBottom | DibMask::kRight:
            r.left = std::min(mx, r.right - m);
            r.top = std::min(my, r.bottom - m);
            break;
        default:
            return;
    }
    mask_.setFromPixelRect(r, bounds);
    redrawView();
}

void CropTool::redrawView() {
    if (ImageView* v = view()) v->redraw(true, nullptr);
}

Cursor CropTool::cursor() {
    Rect picture;
    Point pointer;
    if (!pointerInPicture(picture, pointer)) return {};
    // Uses the same hit test and margin as a press, so the shape shows what a press here would
    // grab. Opposite corners share a shape because they move along the same diagonal.
    switch (mask_.hitTest(pointer.x, pointer.y, toDib(picture), margin_)) {
        case 0:
            return Cursor::standard(CursorShape::SizeAll);
        case DibMask::kTop:
        case DibMask::kBottom:
            return Cursor::standard(CursorShape::SizeNS);
        case DibMask::kLeft:
        case DibMask::kRight:
            return Cursor::standard(CursorShape::SizeWE);
        case DibMask::kTop | DibMask::kLeft:
        case DibMask::kBottom | DibMask::kRight:
            return Cursor::standard(CursorShape::SizeNWSE);
        case DibMask::kLeft | DibMask::kBottom:
        case DibMask::kTop | DibMask::kRight:
            return Cursor::standard(CursorShape::SizeNESW);
        default:
            return {};
    }
}

bool CropTool::paint(Canvas& canvas) {
    ImageView* v = view();
    if (!v) return false;
    const Rect p = v->pictureRect();
    const Rect c = toRect(mask_.toPixelRect(toDib(p)));
    constexpr Color kBlack = rgb(0, 0, 0), kWhite = rgb(255, 255, 255);

    canvas.save();
    canvas.intersectClip(p);
    if (backdrop_) {
        PictureCanvas target(canvas);
        backdrop_->draw(target, p.left, p.top, 1.0);
    }
    canvas.save();
    canvas.intersectClip(c);
    // The whole display picture is drawn again, clipped to the crop, so its bright pixels line up
    // with the dimmed ones around it.
    v->drawDisplay(canvas);
    canvas.restore();

    // The frames lie outside the crop and hide none of its edge: for a crop from 50 to 90 the
    // black one spans 48 to 92 and the white one 49 to 91.
    const Rect r{c.left - 2, c.top - 2, c.right + 2, c.bottom + 2};
    canvas.frameRect(r, kBlack);
    canvas.frameRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kWhite);
    // Each handle is a square of 7 pixels that reaches 3 pixels into the crop. When the crop fills
    // the picture, the clip cuts the frames away and these inner parts of the handles stay
    // visible.
    const Rect handles[] = {
        {r.left - 2, r.top - 2, r.left + 5, r.top + 5},
        {r.right - 5, r.top - 2, r.right + 2, r.top + 5},
        {r.left - 2, r.bottom - 5, r.left + 5, r.bottom + 2},
        {r.right - 5, r.bottom - 5, r.right + 2, r.bottom + 2},
    };
    for (const Rect& h : handles) {
        canvas.fillRect(h, kWhite);
        canvas.frameRect(h, kBlack);
    }
    canvas.restore();
    return true;
}

}  // namespace lh
