/*
 * Turns pointer input on a vertical track into a value and paints that value back as the thumb's
 * position. Painting, hit testing, dragging and paging share one geometry, worked out anew from
 * the range and the height: thumbLength feeds valuesPerPixel, and both feed thumbRect. A press
 * settles in dragging_ whether the pointer then drags the thumb or pages the track. Both ways end
 * in setValue, which stores the value, raises the command, repaints and posts to the scroll
 * target.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/qt/Window.h"

namespace lh {

Slider::Slider(int32_t id, int32_t thumbTopId, int32_t thumbBottomId, int32_t thumbMiddleId,
               int32_t trackId, CommandHandler* handler, int32_t maskColour, bool transparent)
    : ButtonElement(id, handler, 0, transparent),
      thumbTop_(std::make_unique<ResourceImageList>(thumbTopId, 3, maskColour)),
      thumbBottom_(std::make_unique<ResourceImageList>(thumbBottomId, 3, maskColour)),
      thumbMiddle_(std::make_unique<ResourceImageList>(thumbMiddleId, 3, maskColour)),
      track_(std::make_unique<ResourceImageList>(trackId, 1, maskColour)) {
    // The top image sets the slider's width; the height is left to the container through the
    // vertical stretch.
    setSize(thumbTop_->frameSize().width, getSize().height);
    setBackgroundColor(kColorNone);
    setAlignment(kAlignKeep, kAlignStretch);
}

void Slider::setValue(int32_t value) {
    if (value == value_ || value < minimum_ || value > maximum_) return;
    RefPtr<Slider> keep;
    // A listener may drop the last reference while the command runs, so one is held until the end.
    // At a count of zero no reference owns the slider, and taking and releasing one here could
    // destroy it.
    if (refCount() > 0) keep = this;
    value_ = value;
    raiseCommand(kCmdValueChanged, this);
    redraw(true, nullptr);
    // Sends value_, not the argument, since a listener may have set another value meanwhile.
    if (InputElement* target = scrollTarget_.get())
        target->getWindow()->post(kMsgVScroll, static_cast<uint32_t>(value_));
}

void Slider::setRange(int32_t minimum, int32_t maximum) {
    // A maximum below the minimum (a scroll view whose content is shorter
    // than its page asks for one) is an empty range; the thumb length would
    // otherwise divide by zero.
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    if (value_ == -1) value_ = minimum_;
    // With the range 0 to 100, a value of 120 becomes 99 and is announced like any other change.
    if (value_ >= maximum_) setValue(maximum_ > minimum_ ? maximum_ - 1 : minimum_);
    invalidate(nullptr);
}

int32_t Slider::thumbLength() const {
    const int32_t H = getSize().height;
    const int64_t R =
        static_cast<int64_t>(maximum_) - minimum_;  // 0 or more, and wider than int32_t
    const int32_t minLength = thumbTop_->frameSize().height + thumbMiddle_->frameSize().height +
                              thumbBottom_->frameSize().height;
    const int32_t T = H - minLength;
    if (T <= 0) return minLength;
    // Divides the range by the smallest whole number that brings it below T, so the thumb stays
    // longer than its three images before the halving. With H 200, minLength 30 and R 500: T is
    // 170, k is 3, c is 166 and the thumb is 34 long. With R 50 it would be 150, over half the
    // height, and is halved to 75.
    const int64_t k = R / T + 1;
    const int32_t c = static_cast<int32_t>(R / k);  // below T, as k exceeds R / T
    const int32_t t = H - c;
    return t > H / 2 ? t / 2 : t;
}

double Slider::valuesPerPixel() const {
    // With no free track (the thumb as long as the slider, or a slider not yet
    // laid out) there is nothing to divide by: the thumb cannot move.
    const int32_t pixelsRange = getSize().height - thumbLength();
    if (pixelsRange <= 0) return 0.0;
    return (static_cast<double>(maximum_) - minimum_) / pixelsRange;
}

Rect Slider::thumbRect() const {
    const double vpp = valuesPerPixel();
    // An empty range gives 0 as well as a missing track, so this also guards the division below.
    if (vpp == 0.0 || std::isnan(vpp)) return {};
    const int32_t top = static_cast<int32_t>((static_cast<double>(value_) - minimum_) / vpp);
    return {0, top, getSize().width, top + thumbLength()};
}

int32_t Slider::thumbFrame() const {
    // A state without a frame (disabled) shows frame 0, as buttons do.
    return thumbFrame_ >= 0 && thumbFrame_ < thumbTop_->frameCount() ? thumbFrame_ : 0;
}

void Slider::paintContent(Canvas& canvas) {
    const Rect thumb = thumbRect();
    if (thumb.isEmpty()) return;
    const int32_t W = getSize().width, H = getSize().height;
    const Size tile = track_->frameSize();
    if (tile.height > 0) {
        const int32_t x = (W - tile.width) / 2;
        // The last tile is moved up to end at the lower edge: with H 100 and tiles of 30 they
        // start at 0, 30, 60 and 70.
        for (int32_t y = 0; y < H; y += tile.height)
            track_->draw(canvas, 0, x, std::min(y, H - tile.height));
    }
    const int32_t frame = thumbFrame();
    const int32_t topH = thumbTop_->frameSize().height;
    const int32_t midH = thumbMiddle_->frameSize().height;
    const int32_t bottomH = thumbBottom_->frameSize().height;
    thumbTop_->draw(canvas, frame, 0, thumb.top);
    int32_t y = thumb.top + topH;
    int32_t remaining = thumb.bottom - y;
    // Fills the space down to the bottom image. A last piece that is too tall is drawn higher,
    // over the one before: with 25 remaining, midH 10 and bottomH 8, the second step is 7 and its
    // image starts 3 pixels up.
    while (midH > 0 && remaining > bottomH) {
        const int32_t step = std::min(midH, remaining - bottomH);
        thumbMiddle_->draw(canvas, frame, 0, y - (midH - step));
        y += step;
        remaining -= step;
    }
    thumbBottom_->draw(canvas, frame, 0, y);
}

void Slider::onClick(int32_t code) {
    if (code == kClickLeftDown || code == kClickLeftDouble) {
        dragging_ = thumbRect().contains(cursorPos());
        if (dragging_) {
            dragStartValue_ = getValue();
            ButtonElement::onClick(code);
        } else {
            // A press on the track pages once at once; the delay timer leads to the repeats.
            setDelayTimer(true);
            fireCommand();
        }
        return;
    }
    ButtonElement::onClick(code);
}

void Slider::onMouseState(int32_t code) {
    if (code != kMouseMoved) {
        ButtonElement::onMouseState(code);
        return;
    }
    const Point p = cursorPos();
    if (dragging_ && hasCapture()) {
        const double vpp = valuesPerPixel();
        // Counts from the value and pointer position at the press, not from the last move, so
        // rounding does not add up. At 3 values per pixel, 10 pixels down adds 30. This runs
        // before the inner rectangle is tested, so a drag goes on outside the slider.
        int32_t v = static_cast<int32_t>(vpp * (p.y - mouseDownPos().y) + dragStartValue_);
        setValue(std::clamp(v, minimum_, std::max(minimum_, maximum_)));
    }
    if (!getInnerRect().contains(p)) return;
    const bool onThumb = thumbRect().contains(p);
    if (!hasCapture()) {
        if (onThumb) setState(kHot);
    } else if (dragging_) {
        setState(kPressed);
    } else if (onThumb) {
        setRepeatTimer(false);  // paging stops where the thumb reaches the pointer
    } else if (!isRepeatFired()) {
        setDelayTimer(true);
    } else {
        setRepeatTimer(true);
    }
}

void Slider::fireCommand() {
    if (dragging_) {
        ButtonElement::fireCommand();
        return;
    }
    const Rect thumb = thumbRect();
    const Point p = cursorPos();
    if (thumb.isEmpty() || thumb.contains(p)) return;
    const int32_t step = thumb.top < p.y ? pageSize_ : -pageSize_;
    // setValue ignores values out of range, so without the clamp a last, partial page would not
    // move at all.
    setValue(std::clamp(value_ + step, minimum_, std::max(minimum_, maximum_)));
}

void Slider::onStateChanged() {
    if (thumbFrame_ == getState()) return;
    thumbFrame_ = getState();
    redraw(true, nullptr);
}

}  // namespace lh
