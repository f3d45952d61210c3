/*
 * Gives an element its geometry, visibility, focus and painting through a Window that it owns.
 * Requests go down to that window, and its move and resize events come back through the handler
 * methods, which run the element's own hook before telling the change listeners. The setters
 * themselves therefore raise no geometry change.
 */
#include "ui/WindowElement.h"

#include "ui/ContainerElement.h"

namespace lh {

WindowElement::WindowElement(int32_t id, bool transparent)
    : UiElement(id, transparent),
      window_(std::make_unique<Window>(static_cast<WindowHandler*>(this), nullptr)) {}

WindowElement::WindowElement(Window* parent)
    : UiElement(0, false),
      window_(std::make_unique<Window>(static_cast<WindowHandler*>(this), parent)) {}

WindowElement::~WindowElement() {
    // The window goes while this object can still answer as its handler, before the UiElement part
    // is destroyed.
    window_.reset();
}

Rect WindowElement::getRect() const {
    return window_->rect();
}
Rect WindowElement::getScreenRect() const {
    return window_->screenRect();
}
Rect WindowElement::getClientRect() const {
    return window_->clientRect();
}

void WindowElement::setRect(const Rect& rect) {
    if (rect == getRect()) return;
    window_->setRect(clampRect(rect));
}

void WindowElement::setScreenRect(const Rect& screen) {
    Window* parent = window_->parent();
    // Both corners are mapped separately. With the parent's client origin at 100, 50 on the
    // screen, {110, 70, 210, 120} becomes {10, 20, 110, 70}. Without a parent the screen
    // coordinates are used as they are.
    Point a = parent ? parent->mapFromScreen(screen.topLeft()) : screen.topLeft();
    Point b = parent ? parent->mapFromScreen({screen.right, screen.bottom})
                     : Point{screen.right, screen.bottom};
    setRect({a.x, a.y, b.x, b.y});
}

void WindowElement::setSize(int32_t width, int32_t height) {
    Rect r = getRect();
    if (r.width() == width && r.height() == height) return;
    Size s = clampSize({width, height});
    window_->setRect(Rect::fromSize(r.left, r.top, s.width, s.height));
}

void WindowElement::moveTo(int32_t x, int32_t y) {
    Rect r = getRect();
    if (r.left == x && r.top == y) return;
    window_->setRect(Rect::fromSize(x, y, r.width(), r.height()));
}

uint32_t WindowElement::accessStates() const {
    uint32_t states = UiElement::accessStates();
    if (acceptsFocus()) states |= kAccessFocusable;
    if (hasFocus()) states |= kAccessFocused;
    if (!getWindow()->acceptsInput()) states |= kAccessDisabled;
    return states;
}

bool WindowElement::accessPerform(int32_t part, uint32_t action) {
    if (part != -1 || !getWindow()->acceptsInput()) return false;
    RefPtr<UiElement> keep;  // the action may drop the last hold on the element
    // An element with no counted holder is not wrapped, because releasing that sole reference
    // would delete it.
    if (refCount() > 0) keep = this;
    return accessDo(action);
}

void WindowElement::show(bool shown) {
    window_->show(shown);
}
void WindowElement::hide() {
    window_->show(false);
}
bool WindowElement::isHidden() const {
    return !window_->isVisible();
}

void WindowElement::redraw(bool, const Rect* area) {
    // Qt double-buffers every window, so a buffered and a direct paint look alike.
    Rect r = area ? *area : getInnerRect();
    // A paint of this area is already due, so the request joins it instead of painting the same
    // pixels twice.
    if (window_->hasPendingUpdate(r)) {
        invalidate(area);
        return;
    }
    window_->repaint(&r);
}

void WindowElement::invalidate(const Rect* area) {
    Rect r = area ? *area : getInnerRect();
    window_->update(&r);
}

void WindowElement::setHost(ContainerElement* host) {
    UiElement::setHost(host);
    window_->setParent(host ? host->getWindow() : nullptr);
}

void WindowElement::paintBackground(Canvas& canvas) {
    ContainerElement* host = getHost();
    if (!isTransparent() || !host) {
        UiElement::paintBackground(canvas);
        return;
    }
    // The host paints in its own coordinates, so the canvas is shifted to bring the part behind
    // the element to 0, 0. For an element at 30, 40 the shift is -30, -40.
    Rect r = getRect();
    canvas.save();
    canvas.translate(-r.left, -r.top);
    host->paint(canvas);
    canvas.restore();
}

void WindowElement::enable(bool enabled) {
    window_->setEnabled(enabled);
}
bool WindowElement::isEnabled() const {
    return window_->isEnabled();
}

bool WindowElement::onSetCursor() {
    // The cursor for the present pointer position wins over the fixed one; false reports that
    // neither was set.
    Cursor cursor = currentCursor();
    if (!cursor) cursor = getCursor();
    if (!cursor) return false;
    Window::setCursor(cursor);
    return true;
}

void WindowElement::setFocus() {
    window_->setFocus();
}
bool WindowElement::hasFocus() const {
    return window_->hasFocus();
}

void WindowElement::onWindowMoved() {
    onMoved();
    // The tooltips are registered again before listeners hear of the move, so a listener finds
    // them up to date.
    refreshTooltips();
    raiseChange(kElementGeometry);
}

void WindowElement::onWindowResized() {
    onSizeChanged();
    raiseChange(kElementGeometry);
}

}  // namespace lh
