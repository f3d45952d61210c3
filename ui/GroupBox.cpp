/*
 * Draws an etched two-line frame broken by a heading and folds the content away on a click. The
 * heading is itself a child, but it is placed in the whole inner rectangle while its siblings get
 * what getLayoutArea leaves below it, so its height feeds layout, painting and folding alike. A
 * click on a button heading comes back through the handler to setCollapsed, which resizes the box
 * and hides or shows the siblings.
 */
#include "ui/GroupBox.h"

#include <algorithm>

#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "ui/Placement.h"

namespace lh {

namespace {

// One-pixel frame inside `r`, leaving out what lies under `hole`.
void frameAround(Canvas& canvas, const Rect& r, Color colour, const Rect& hole) {
    // Horizontal edges come first; the loop tells the two kinds apart by i < 2.
    const Rect edges[] = {
        {r.left, r.top, r.right, r.top + 1},
        {r.left, r.bottom - 1, r.right, r.bottom},
        {r.left, r.top, r.left + 1, r.bottom},
        {r.right - 1, r.top, r.right, r.bottom},
    };
    for (int i = 0; i < 4; ++i) {
        const Rect& e = edges[i];
        Rect cut = e.intersect(hole);
        if (cut.isEmpty()) {
            canvas.fillRect(e, colour);
        } else if (i < 2) {  // horizontal edge: the parts left and right of the hole
            canvas.fillRect({e.left, e.top, cut.left, e.bottom}, colour);
            canvas.fillRect({cut.right, e.top, e.right, e.bottom}, colour);
        } else {  // vertical edge: the parts above and below it
            canvas.fillRect({e.left, e.top, e.right, cut.top}, colour);
            canvas.fillRect({e.left, cut.bottom, e.right, e.bottom}, colour);
        }
    }
}

}  // namespace

bool GroupBox::ToggleHandler::handleCommand(UiElement*, int32_t) {
    owner_->setCollapsed(!owner_->isCollapsed());
    return true;
}

GroupBox::GroupBox(int32_t headerBitmapId, Color outerColour, Color innerColour, bool collapsible,
                   bool transparent)
    : ContainerElement(headerBitmapId, transparent), outer_(outerColour), inner_(innerColour) {
    if (collapsible)
        header_ = makeRef<ImageButton>(headerBitmapId, headerBitmapId, &handler_, 0, 3, -1);
    else
        header_ = makeRef<ImageElement>(headerBitmapId, 1, -1, ImageElement::kNatural);
    header_->setAlignment(kAlignCenter, kAlignTop);
    addChild(header_.get());
}

void GroupBox::setPadding(int32_t pixels) {
    padding_ = pixels;
    invalidate(nullptr);
}

Rect GroupBox::getLayoutArea() const {
    Rect r = getInnerRect();
    // With padding 3 each side loses 5 pixels; a heading 20 high then moves the top by another 18,
    // 23 in all.
    const int32_t d = padding_ + 2;
    r = {r.left + d, r.top + d, r.right - d, r.bottom - d};
    if (header_) r.top += header_->getSize().height - 2;
    return r;
}

void GroupBox::layoutChild(UiElement* child) {
    if (child == header_.get())
        placeChild(child, getInnerRect(), true, true);
    else
        ContainerElement::layoutChild(child);
}

void GroupBox::paintContent(Canvas& canvas) {
    Rect r = getInnerRect();
    // The line runs through the middle of the heading. An inner rectangle of 0,0,100,80 and a
    // heading 20 high put the outer colour at 2,12,100,80 and the inner colour, drawn over it, at
    // 1,11,99,79.
    r.top += header_->getSize().height / 2;
    r = Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}.offset(1, 1);
    const Rect hole = header_->getRect();
    frameAround(canvas, r, outer_, hole);
    frameAround(canvas, r.offset(-1, -1), inner_, hole);
}

void GroupBox::setTooltip(const std::string& text) {
    header_->addTooltip(text, getId(), nullptr, false);
}

void GroupBox::setTooltipFromResource(int32_t stringId) {
    header_->addTooltipFromResource(stringId == -1 ? getId() : stringId, getId(), nullptr, false);
}

void GroupBox::setCollapsed(bool collapsed) {
    // Folding twice would overwrite the saved size with the folded one.
    if (collapsed == collapsed_) return;
    collapsed_ = collapsed;
    if (collapsed) {
        savedSize_ = getSize();
        // getLayoutArea still measures the unfolded box here. If box and inner rectangle are both
        // 100 high, padding 3 and a heading of 20 make the area 72 high, so 28 remain. A negative
        // area counts as 0, or folding would enlarge the box.
        setSize(savedSize_.width, savedSize_.height - std::max(getLayoutArea().height(), 0));
    } else {
        setSize(savedSize_.width, savedSize_.height);
    }
    for (int32_t i = 0; i < childCount(); ++i) {
        UiElement* child = childAt(i);
        if (child == header_.get()) continue;
        if (collapsed)
            child->hide();
        else
            child->show(true);
    }
}

}  // namespace lh
