/*
 * Turns the Qt events of one window into the layer's messages and handler calls. Mouse events go
 * to MouseInput::sendTo with a screen point and a key mask, and keys to MouseInput::deliver as
 * virtual key codes, while painting, focus, activation and closing go straight to the window's
 * WindowHandler. The focus is mirrored in the shared WindowSystem, which is updated before a
 * handler hears of the change. Only top-level windows report geometry from here, and only after a
 * window held at a fixed rectangle is back in place.
 */
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/qt/CanvasImpl.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// Counts one event on the widget for the length of a scope, so nested events add up and each way
// out of event(), an exception included, takes its count back.
struct Busy {
    explicit Busy(WindowWidget* w) : widget(w) { ++widget->busy; }
    ~Busy() { --widget->busy; }
    WindowWidget* widget;
};

// Builds the mask that mouse messages carry: a left press with Shift held gives kMkLButton |
// kMkShift. Qt's buttons() already includes a button that has just gone down and no longer
// includes one that has just gone up.
uint32_t keysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    uint32_t keys = 0;
    if (buttons & Qt::LeftButton) keys |= kMkLButton;
    if (buttons & Qt::RightButton) keys |= kMkRButton;
    if (buttons & Qt::MiddleButton) keys |= kMkMButton;
    if (modifiers & Qt::ShiftModifier) keys |= kMkShift;
    if (modifiers & Qt::ControlModifier) keys |= kMkControl;
    return keys;
}

// The message of a button going down, up or double-clicked; 0 for other buttons.
uint32_t buttonCode(Qt::MouseButton button, uint32_t left, uint32_t right, uint32_t middle) {
    switch (button) {
        case Qt::LeftButton:
            return left;
        case Qt::RightButton:
            return right;
        case Qt::MiddleButton:
            return middle;
        default:
            return 0;
    }
}

}  // namespace

WindowWidget::WindowWidget(Window* o, QWidget* parent, bool topLevel)
    : QWidget(parent, topLevel ? Qt::Window : Qt::Widget), owner(o) {
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    // Neither a click nor the Tab key moves the focus here by itself; code has to set it.
    setFocusPolicy(Qt::NoFocus);
    // The element paints every pixel it owns; the desktop need not clear first.
    setAttribute(Qt::WA_NoSystemBackground, !topLevel);
}

bool WindowWidget::event(QEvent* event) {
    Busy busy(this);
    return QWidget::event(event);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    if (!owner || !owner->handler()) return;
    // Cleared before the handler runs, so an area added to pending during the paint is not lost.
    owner->impl()->pending = Rect{};
    QPainter painter(this);
    auto impl = std::make_unique<Canvas::Impl>(&painter, fromQRect(event->rect()));
    impl->region = event->region();
    Canvas canvas(std::move(impl));
    owner->handler()->onWindowPaint(canvas);
}

void WindowWidget::mousePressEvent(QMouseEvent* e) {
    uint32_t code = buttonCode(e->button(), kMsgLButtonDown, kMsgRButtonDown, kMsgMButtonDown);
    if (owner && code)
        MouseInput::sendTo(owner, code, fromQPoint(e->globalPosition().toPoint()),
                           keysOf(e->buttons(), e->modifiers()));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* e) {
    uint32_t code = buttonCode(e->button(), kMsgLButtonUp, kMsgRButtonUp, kMsgMButtonUp);
    if (owner && code)
        MouseInput::sendTo(owner, code, fromQPoint(e->globalPosition().toPoint()),
                           keysOf(e->buttons(), e->modifiers()));
}

// Qt sends this in place of the second press; QWidget's own version would call mousePressEvent.
void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    uint32_t code =
        buttonCode(e->button(), kMsgLButtonDblClk, kMsgRButtonDblClk, kMsgMButtonDblClk);
    if (owner && code)
        MouseInput::sendTo(owner, code, fromQPoint(e->globalPosition().toPoint()),
                           keysOf(e->buttons(), e->modifiers()));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* e) {
    if (owner)
        MouseInput::sendTo(owner, kMsgMouseMove, fromQPoint(e->globalPosition().toPoint()),
                           keysOf(e->buttons(), e->modifiers()));
}

void WindowWidget::wheelEvent(QWheelEvent* e) {
    // The last argument is the vertical turn in eighths of a degree, so a common wheel notch of 15
    // degrees gives 120 or -120.
    if (owner)
        MouseInput::sendTo(owner, kMsgMouseWheel, fromQPoint(e->globalPosition().toPoint()),
                           keysOf(e->buttons(), e->modifiers()), e->angleDelta().y());
}

void WindowWidget::leaveEvent(QEvent*) {
    // Moving onto a child window is the router's business; only leaving all of
    // the program's windows needs telling here.
    if (!Window::fromPoint(fromQPoint(QCursor::pos()))) MouseInput::pointerGone();
}

void WindowWidget::keyPressEvent(QKeyEvent* e) {
    uint32_t vk = virtualKeyOf(e->key());
    // A key with virtual code 0 is not delivered and counts as not taken. Qt hands the event over
    // accepted, so a key that is not ignored below stops at this widget.
    const bool taken =
        owner && vk &&
        MouseInput::deliver(Message{owner, kMsgKeyDown, vk, {}, MouseInput::messagePos()});
    // Escape and Return a child window leaves go on to the window holding it,
    // as they do from a dialog's own controls: the dialog cancels or presses
    // its default button whichever control has the focus.
    if (!taken && !isWindow() && (vk == kVkEscape || vk == kVkReturn)) e->ignore();
}

void WindowWidget::keyReleaseEvent(QKeyEvent* e) {
    uint32_t vk = virtualKeyOf(e->key());
    if (owner && vk)
        MouseInput::deliver(Message{owner, kMsgKeyUp, vk, {}, MouseInput::messagePos()});
}

void WindowWidget::focusInEvent(QFocusEvent*) {
    WindowSystem& st = windowSystem();
    if (!owner || st.focus == owner) return;
    Window* old = st.focus;
    st.focus = owner;
    // The old window may have been destroyed since it got the focus, so it is looked up among the
    // live ones before its handler is used.
    if (st.isLive(old) && old->handler()) old->handler()->onWindowFocus(false);
    // The handler of the old window may have moved the focus on; then this window must not hear of
    // a gain it no longer has.
    if (st.focus == owner && owner->handler()) owner->handler()->onWindowFocus(true);
}

void WindowWidget::focusOutEvent(QFocusEvent*) {
    WindowSystem& st = windowSystem();
    // When another window has already taken over in focusInEvent, this one was told of the loss
    // there and must not hear it twice.
    if (!owner || st.focus != owner) return;
    st.focus = nullptr;
    if (owner->handler()) owner->handler()->onWindowFocus(false);
}

void WindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt tells every widget of a window; the window's own handler hears it once.
    if (event->type() == QEvent::ActivationChange && isWindow() && owner && owner->handler())
        owner->handler()->onWindowActivated(isActiveWindow());
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    if (holdFixed()) return;
    // The user resized a top-level window; child windows report through setRect.
    if (owner && owner->isTopLevel() && owner->handler()) owner->impl()->reportGeometry();
}

void WindowWidget::moveEvent(QMoveEvent*) {
    if (holdFixed()) return;
    if (owner && owner->isTopLevel() && owner->handler()) owner->impl()->reportGeometry();
}

bool WindowWidget::holdFixed() {
    if (!owner || !owner->impl()->fixed) return false;
    const QRect held = toQRect(owner->impl()->fixedRect);
    if (geometry() == held) return false;
    // The events this raises find the widget in place, so holdFixed returns false for them and
    // they go on to report the geometry.
    setGeometry(held);
    return true;
}

void WindowWidget::closeEvent(QCloseEvent* e) {
    if (owner && owner->handler() && !owner->handler()->onWindowClose())
        e->ignore();
    else
        e->accept();
}

}  // namespace lh
