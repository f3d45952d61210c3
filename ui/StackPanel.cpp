/*
 * Places each child as if it were alone, then shifts it past the children before it, and finally
 * fits the panel to the result. The running offset is both the next child's shift and, at the end,
 * the panel's length, while cross collects the largest extent the other way. Adding a child fixes
 * its alignment along the stack and lays everything out again.
 */
#include "ui/StackPanel.h"

#include <algorithm>
#include <vector>

#include "ui/Placement.h"

namespace lh {

StackPanel::StackPanel(bool transparent) : ContainerElement(0, transparent) {}

int32_t StackPanel::direction() const {
    Alignment a = getAlignment();
    // Any alignment other than right or bottom, such as the default stretch, stacks from the left
    // or the top.
    if (!vertical_) return a.h == kAlignRight ? kAlignRight : kAlignLeft;
    return a.v == kAlignBottom ? kAlignBottom : kAlignTop;
}

// A null child is ignored. The direction is read at this moment; setVertical by itself neither
// realigns nor moves children added earlier.
void StackPanel::addChild(UiElement* child) {
    if (!child) return;
    setLayoutBusy(true);
    // The stacking alignment is set before the child is first placed, so that
    // a child stretched by default is not stretched along the stack.
    int32_t d = direction();
    if (d == kAlignLeft || d == kAlignRight)
        child->setAlignment(d, kAlignKeep);
    else
        child->setAlignment(kAlignKeep, d);
    ContainerElement::addChild(child);
    layoutAll();
    setLayoutBusy(false);
}

void StackPanel::layoutChild(UiElement* child) {
    placeChild(child, getLayoutArea(), false, false);
}

void StackPanel::layoutAll() {
    setLayoutBusy(true);
    const Rect a = getInnerRect();
    const int32_t d = direction();
    int32_t offset = 0, cross = 0;
    std::vector<RefPtr<UiElement>> children;
    // The copied list holds references, so the loop keeps its children even if placing one changes
    // the panel's list.
    for (int32_t i = 0; i < childCount(); ++i) children.emplace_back(childAt(i));
    for (const auto& child : children) {
        layoutChild(child.get());
        Rect r = child->getRect();
        Margins m = child->getMargins();
        switch (d) {
            case kAlignLeft: {
                int32_t next = offset + r.right + m.get(kSideRight) - a.left;
                r = r.offset(offset, 0);
                offset = next;
                break;
            }
            case kAlignRight: {
                int32_t next = offset + a.right - r.left + m.get(kSideLeft);
                r = r.offset(-offset, 0);
                offset = next;
                break;
            }
            case kAlignTop: {
                // Taken before the shift, while the child still lies at the start edge. With a.top
                // 0, margins of 5 and heights of 20 and 30, the first child spans 5 to 25 and next
                // is 30; the second moves from 5 to 35, and the offset ends at 70.
                int32_t next = offset + r.bottom + m.get(kSideBottom) - a.top;
                r = r.offset(0, offset);
                offset = next;
                break;
            }
            default: {
                int32_t next = offset + a.bottom - r.top + m.get(kSideTop);
                r = r.offset(0, -offset);
                offset = next;
                break;
            }
        }
        if (d == kAlignLeft || d == kAlignRight)
            cross = std::max(cross, r.height() + m.get(kSideTop) + m.get(kSideBottom));
        else
            cross = std::max(cross, r.width() + m.get(kSideLeft) + m.get(kSideRight));
        child->setRect(r);
    }
    Rect p = getRect();
    Alignment own = getAlignment();
    // The edge the stack starts from stays put, and the opposite one moves.
    switch (d) {
        case kAlignLeft:
            p.right = p.left + offset;
            break;
        case kAlignRight:
            p.left = p.right - offset;
            break;
        case kAlignTop:
            p.bottom = p.top + offset;
            break;
        default:
            p.top = p.bottom - offset;
            break;
    }
    if (d == kAlignLeft || d == kAlignRight) {
        if (p.height() < cross) {
            if (own.v == kAlignBottom)
                p.top = p.bottom - cross;
            else
                p.bottom = p.top + cross;
        }
    } else if (p.width() < cross) {
        if (own.h == kAlignRight)
            p.left = p.right - cross;
        else
            p.right = p.left + cross;
    }
    setRect(p);
    setLayoutBusy(false);
}

}  // namespace lh
