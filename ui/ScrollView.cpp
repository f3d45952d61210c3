/*
 * Scrolls one content element by moving it inside the view, with an optional bar of two buttons
 * and a slider. Adding content, resizing the view or a change of the content's height leads to
 * updateBar, which shows or hides the bar and sets the slider's range. That changes the width left
 * for the content, so updateBar and onSizeChanged call each other, and barShown_ ends the
 * exchange. Slider positions count scroll units, while sizes and the content's position are in
 * pixels.
 */
#include "ui/ScrollView.h"

namespace lh {

bool ScrollView::ScrollHandler::handleCommand(UiElement* sender, int32_t) {
    Slider* slider = owner_->slider_.get();
    if (!slider || !sender) return false;
    // The buttons only step the slider by one; the content moves when a command arrives from the
    // slider itself.
    if (sender == slider)
        owner_->scrollContentTo(0, slider->getValue());
    else if (sender == owner_->upButton_.get())
        slider->setValue(slider->getValue() - 1);
    else if (sender == owner_->downButton_.get())
        slider->setValue(slider->getValue() + 1);
    else
        return false;
    return true;
}

ScrollView::ScrollView(Slider* slider, InputElement* upButton, InputElement* downButton,
                       int32_t flags, bool transparent)
    : ContainerElement(0, transparent),
      flags_(flags | kHasBar),
      slider_(slider),
      upButton_(upButton),
      downButton_(downButton) {
    bar_ = makeRef<GridLayout>(3, 1, true);
    bar_->setColumnSize(0, GridLayout::kFitChild);
    bar_->setAlignment(kAlignRight, kAlignKeep);
    upButton_->addCommandHandler(&scrollHandler_);
    slider_->addCommandHandler(&scrollHandler_);
    downButton_->addCommandHandler(&scrollHandler_);
    bar_->setRowSize(0, GridLayout::kFitChild);
    bar_->addChildAt(upButton_.get(), 0, 0);
    bar_->setRowSize(1, GridLayout::kAuto);
    bar_->addChildAt(slider_.get(), 1, 0);
    bar_->setRowSize(2, GridLayout::kFitChild);
    bar_->addChildAt(downButton_.get(), 2, 0);
}

// kHasBar is masked out even if the caller passes it: updateBar would otherwise use a bar and
// slider that do not exist here.
ScrollView::ScrollView(int32_t flags) : ContainerElement(0, true), flags_(flags & ~kHasBar) {}

// The slider and buttons are counted and may outlive the view, while the handler is a member of
// it, so they must not keep a pointer to it.
ScrollView::~ScrollView() {
    if (upButton_) upButton_->removeCommandHandler(&scrollHandler_);
    if (slider_) slider_->removeCommandHandler(&scrollHandler_);
    if (downButton_) downButton_->removeCommandHandler(&scrollHandler_);
}

void ScrollView::addChild(UiElement* element) {
    if (!element) return;
    content_ = element;
    ContainerElement::addChild(element);
    element->setAlignment(kAlignUnset, kAlignUnset);
    Rect area = getLayoutArea();
    element->moveTo(area.left, area.top);
    // Recorded before updateBar, which compares it with the height of the area.
    contentHeight_ = element->getSize().height;
    updateBar();
    onSizeChanged();
}

void ScrollView::removeChild(UiElement* element) {
    ContainerElement::removeChild(element);
    if (element && element == content_.get()) {
        content_ = nullptr;
        contentHeight_ = 0;
    }
}

void ScrollView::removeAllChildren() {
    if (UiElement* content = content_.get()) removeChild(content);
    ContainerElement::removeAllChildren();
}

// Empty on purpose: onSizeChanged sizes the content, and the bar is laid out by naming the base
// class's version.
void ScrollView::layoutChild(UiElement*) {}

void ScrollView::setScrollUnit(int32_t pixels) {
    // A unit of 0 would divide every page and range by zero.
    if (pixels <= 0) return;
    scrollUnit_ = pixels;
}

void ScrollView::scrollContentTo(int32_t x, int32_t y) {
    // Moves the content against the scroll direction: with a unit of 20, step 3 puts its top at
    // -60.
    if (UiElement* content = content_.get()) content->moveTo(-x, -(y * scrollUnit_));
}

void ScrollView::onSizeChanged() {
    UiElement* content = content_.get();
    Rect area = getLayoutArea();
    if (!content || area.isEmpty()) return;
    // Trims the view so that its area holds whole units: an area 105 high with a unit of 20 loses
    // 5 pixels.
    if ((flags_ & kOwnHeight) && !(flags_ & kNoTrim) && area.height() % scrollUnit_ != 0) {
        const int32_t before = getSize().height;
        setSize(getSize().width, before - area.height() % scrollUnit_);
        // The new size laid the view out already; a size the limits refused goes on.
        if (getSize().height != before) return;
    }
    int32_t w = area.width();
    // The bar is laid out first because its width is taken from what the content may use.
    if (barShown_) {
        ContainerElement::layoutChild(bar_.get());
        w -= bar_->getSize().width;
    }
    Size s = content->getSize();
    if (!(flags_ & kOwnHeight)) s.height = area.height();
    if (!(flags_ & kOwnWidth)) s.width = w;
    content->setSize(s.width, s.height);
    updateBar();
}

void ScrollView::updateBar() {
    if ((flags_ & (kOwnHeight | kHasBar)) != (kOwnHeight | kHasBar)) return;
    Rect area = getLayoutArea();
    if (area.height() < contentHeight_) {
        if (!barShown_) {
            // The base class's addChild is named because the view's own would make the bar the
            // content.
            ContainerElement::addChild(bar_.get());
            ContainerElement::layoutChild(bar_.get());
            // Set before onSizeChanged, which calls updateBar again; that inner call must find the
            // bar shown or it would add it once more.
            barShown_ = true;
            onSizeChanged();
        }
        // A view 200 high with a unit of 20 has a page of 10; content 500 high then gives the
        // range 0 to 15.
        const int32_t page = getSize().height / scrollUnit_;
        slider_->setPageSize(page);
        // The page counts the borders too, so content taller than the area can
        // still be shorter than the page: the slider takes the range below 0
        // then asked for as an empty one.
        slider_->setRange(0, contentHeight_ / scrollUnit_ - page);
        slider_->setValue(0);
    } else if (barShown_) {
        ContainerElement::removeChild(bar_.get());
        scrollContentTo(0, 0);
        barShown_ = false;
        onSizeChanged();
    }
}

void ScrollView::onChildEvent(UiElement* source, int32_t code) {
    UiElement* content = content_.get();
    if (!content || source != content) {
        ContainerElement::onChildEvent(source, code);
        return;
    }
    // Scrolling moves the content without changing its height, so the comparison keeps a mere move
    // from resetting the slider.
    if (code == kElementGeometry && content->getSize().height != contentHeight_) {
        contentHeight_ = content->getSize().height;
        updateBar();
    }
}

}  // namespace lh
