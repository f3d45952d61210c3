/*
 * Keeps the geometry of an element that has no window of its own and turns its changes into
 * repaint requests to the host container. The stored rectangle is in host coordinates, and screen
 * rectangles are mapped through the host's window on the way in and out. The geometry setters all
 * end in setRect, which alone changes the rectangle and notifies. Without a host, screen
 * rectangles pass through unmapped and repaint requests are dropped.
 */
#include "ui/WindowlessElement.h"

#include "platform/qt/Window.h"
#include "ui/ContainerElement.h"

namespace lh {

WindowlessElement::WindowlessElement(int32_t id, bool transparent) : UiElement(id, transparent) {}

WindowlessElement::~WindowlessElement() {
    // Otherwise the host's tooltip control would keep showing tips for an
    // element that is gone.
    if (getHost()) unregisterTooltips();
}

Rect WindowlessElement::getScreenRect() const {
    ContainerElement* host = getHost();
    if (!host) return rect_;
    Point a = host->getWindow()->mapToScreen(rect_.topLeft());
    Point b = host->getWindow()->mapToScreen({rect_.right, rect_.bottom});
    return {a.x, a.y, b.x, b.y};
}

void WindowlessElement::setRect(const Rect& rect) {
    Rect r = clampRect(rect);
    // Compared after clamping, so a request that clamps to the present rectangle repaints and
    // reports nothing.
    if (r == rect_) return;
    // Covers the old place; the call after the assignment covers the new one.
    invalidate(nullptr);
    bool resized = r.size() != rect_.size();
    bool moved = r.topLeft() != rect_.topLeft();
    rect_ = r;
    invalidate(nullptr);
    if (resized) onSizeChanged();
    if (moved) onMoved();
    refreshTooltips();
    raiseChange(kElementGeometry);
}

void WindowlessElement::setScreenRect(const Rect& screen) {
    Rect r = screen;
    if (ContainerElement* host = getHost()) {
        Point a = host->getWindow()->mapFromScreen(screen.topLeft());
        Point b = host->getWindow()->mapFromScreen({screen.right, screen.bottom});
        r = {a.x, a.y, b.x, b.y};
    }
    setRect(r);
}

void WindowlessElement::setSize(int32_t width, int32_t height) {
    Size s = clampSize({width, height});
    setRect(Rect::fromSize(rect_.left, rect_.top, s.width, s.height));
}

void WindowlessElement::moveTo(int32_t x, int32_t y) {
    setRect(Rect::fromSize(x, y, rect_.width(), rect_.height()));
}

void WindowlessElement::show(bool shown) {
    visible_ = shown;
    invalidate(nullptr);
    raiseChange(kElementVisibility);
}

// Shifts an area relative to the element into the host: with the element at (10, 20), {5, 5, 15,
// 15} becomes {15, 25, 25, 35}. Null means the whole element.
Rect WindowlessElement::inHost(const Rect* area) const {
    return area ? area->offset(rect_.left, rect_.top) : rect_;
}

void WindowlessElement::redraw(bool buffered, const Rect* area) {
    if (ContainerElement* host = getHost()) {
        Rect r = inHost(area);
        host->redraw(buffered, &r);
    }
}

void WindowlessElement::invalidate(const Rect* area) {
    if (ContainerElement* host = getHost()) {
        Rect r = inHost(area);
        host->invalidate(&r);
    }
}

}  // namespace lh
