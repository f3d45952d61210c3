/*
 * Computes where a rectangle goes inside an area and applies that to elements. alignRect is pure
 * arithmetic, one axis after the other; placeChild runs it with and without clamping to learn
 * whether the child was cut, and records the cut on the child for the next layout.
 */
#include "ui/Placement.h"

#include <algorithm>

#include "ui/UiElement.h"

namespace lh {

Rect alignRect(Rect r, const Rect& area, Alignment alignment, const Margins& margins, bool clampH,
               bool clampV) {
    Rect a = margins.deflate(area);
    int32_t width = r.width();
    switch (alignment.h) {
        case kAlignStretch:
            r.left = a.left;
            r.right = a.right;
            break;
        case kAlignLeft:
            r.left = a.left;
            r.right = a.left + width;
            break;
        case kAlignRight:
            r.right = a.right;
            r.left = a.right - width;
            break;
        case kAlignCenter:
            // A width of 13 in an area from 0 to 10 gives an offset of -3 / 2 = -1, so -1 to 12;
            // clamping then cuts it to 0 to 10.
            r.left = a.left + (a.width() - width) / 2;
            r.right = r.left + width;
            break;
        default:
            break;
    }
    if (clampH && a.width() > 0) {
        r.left = std::max(r.left, a.left);
        r.right = std::min(r.right, a.right);
    }
    int32_t height = r.height();
    switch (alignment.v) {
        case kAlignStretch:
            r.top = a.top;
            r.bottom = a.bottom;
            break;
        case kAlignTop:
            r.top = a.top;
            r.bottom = a.top + height;
            break;
        case kAlignBottom:
            r.bottom = a.bottom;
            r.top = a.bottom - height;
            break;
        case kAlignCenter:
            r.top = a.top + (a.height() - height) / 2;
            r.bottom = r.top + height;
            break;
        default:
            break;
    }
    if (clampV && a.height() > 0) {
        r.top = std::max(r.top, a.top);
        r.bottom = std::min(r.bottom, a.bottom);
    }
    return r;
}

void placeChild(UiElement* child, const Rect& area, bool clampH, bool clampV) {
    Rect start = child->getRect();
    // A child an earlier layout cut to fit (a window not yet at its size, a
    // narrower pane) is placed from its whole size again.
    const UiElement::LayoutCut cut = child->layoutCut();
    // A child 100 wide cut to 60 starts again from 100 when the area grows. If its size no longer
    // equals the recorded cut, it was resized since, and the current size counts.
    if (cut.cut != cut.whole && start.size() == cut.cut)
        start = Rect::fromSize(start.left, start.top, cut.whole.width, cut.whole.height);
    const Alignment alignment = child->getAlignment();
    const Margins margins = child->getMargins();
    const Rect whole = alignRect(start, area, alignment, margins, false, false);
    const Rect r = alignRect(start, area, alignment, margins, clampH, clampV);
    // Returning here also keeps the earlier cut record.
    if (r.isEmpty()) return;
    child->setRect(r);
    // The cut size is read back from the child after setRect, because the next placement compares
    // it with the child's rectangle.
    child->setLayoutCut(r.size() == whole.size()
                            ? UiElement::LayoutCut{}
                            : UiElement::LayoutCut{whole.size(), child->getSize()});
}

}  // namespace lh
