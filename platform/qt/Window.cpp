/*
 * Puts a Window object over a WindowWidget and tells its WindowHandler what happens to it. State
 * shared by the windows sits in one WindowSystem: the live set, focus, capture, cursor and hover
 * clock. A handler may destroy windows while it is called, so setFocus and post look a window up
 * in the live set before they use it. setRect passes geometry changes on through reportGeometry,
 * which compares them with the last rectangle reported. A child created without a parent goes to
 * the parking window, and setters meant for top-level windows do nothing on a child.
 */
#include "platform/qt/Window.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/TimerService.h"
#include "platform/qt/CursorTable.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

WindowSystem& windowSystem() {
    static WindowSystem* system = new WindowSystem;  // lives as long as the widgets it tracks
    return *system;
}

// Tells the handler what differs from the last report: a window of 100 by 50 that goes from (0, 0)
// to (5, 0) reports a move and no resize. Without a handler the rectangle is only remembered.
void Window::Impl::reportGeometry() {
    if (!widget) return;
    Rect now = self->rect();
    if (!handler) {
        reported = now;
        return;
    }
    Rect before = reported;
    // Stored before the handler is called, so a handler that moves the window again starts a
    // nested report that compares with this rectangle and not with the old one.
    reported = now;
    if (now.topLeft() != before.topLeft()) handler->onWindowMoved();
    if (windowSystem().isLive(self) && now.size() != before.size()) handler->onWindowResized();
}

// A child starts hidden with an empty rectangle, so its creator has to call setRect and show
// before it can be seen.
Window::Window(WindowHandler* handler, Window* parent) : d_(std::make_unique<Impl>()) {
    WindowSystem& st = windowSystem();
    d_->self = this;
    d_->handler = handler;
    d_->parent = parent ? parent : parkingWindow();
    d_->widget =
        new WindowWidget(this, d_->parent ? d_->parent->d_->widget.data() : nullptr, false);
    d_->widget->setGeometry(0, 0, 0, 0);
    d_->widget->hide();
    st.live.insert(this);
}

Window::Window(WindowHandler* handler, TopLevelTag) : d_(std::make_unique<Impl>()) {
    WindowSystem& st = windowSystem();
    d_->self = this;
    d_->handler = handler;
    d_->topLevel = true;
    d_->widget = new WindowWidget(this, nullptr, true);
    // Takes the widget's first geometry as already reported, so that the first report tells real
    // changes only.
    d_->reported = rect();
    st.live.insert(this);
}

std::unique_ptr<Window> Window::createTopLevel(WindowHandler* handler, const std::string& title) {
    std::unique_ptr<Window> window(new Window(handler, TopLevelTag{}));
    window->setTitle(title);
    // The list is filled here and not in the constructor, so the parking window, which is
    // constructed directly, stays out of it and fromPoint cannot find it.
    windowSystem().topLevels.push_back(window.get());
    return window;
}

Window::~Window() {
    WindowSystem& st = windowSystem();
    // Leaves the live set first, so code that runs during the rest of the destructor already takes
    // this window for gone.
    st.live.erase(this);
    bool isParking = st.parking.get() == this;
    // Children are not destroyed with their parent: they move away before the widget is deleted,
    // because Qt would delete their widgets along with it. The loop runs over a copy, since
    // setParent may create the parking window, which adds to the live set.
    for (Window* w : std::vector<Window*>(st.live.begin(), st.live.end())) {
        if (w->d_->parent != this) continue;
        if (isParking) {
            if (w->d_->widget) w->d_->widget->setParent(nullptr);
            w->d_->parent = nullptr;
        } else {
            w->setParent(nullptr);
        }
    }
    // No shared pointer may go on naming this window, as later calls compare them and read through
    // them. The handler is not told of the lost focus here.
    if (st.capture == this) st.capture = nullptr;
    if (st.focus == this) st.focus = nullptr;
    if (st.lastActive == this) st.lastActive = nullptr;
    if (st.cursorTarget == this) st.cursorTarget = nullptr;
    if (st.hover.window == this) st.hover.stop();
    std::erase(st.tracked, this);
    std::erase(st.topLevels, this);
    forgetToolsOf(this);
    if (WindowWidget* widget = d_->widget.data()) {
        // The widget can outlive its window, so its link back is cut first. A busy widget is
        // hidden now and deleted when control is back in the event loop; any other goes at once.
        widget->owner = nullptr;
        if (widget->busy) {
            widget->hide();
            widget->deleteLater();
        } else {
            delete widget;
        }
    }
}

WindowHandler* Window::handler() const {
    return d_->handler;
}
bool Window::isTopLevel() const {
    return d_->topLevel;
}
Window* Window::parent() const {
    return d_->parent;
}

// Moves a child to another parent, or to the parking window for null. The present parent, and the
// window itself, are ignored.
void Window::setParent(Window* parent) {
    if (d_->topLevel || !d_->widget) return;
    if (!parent) parent = parkingWindow();
    if (parent == d_->parent || parent == this) return;
    // Both are read before the move, because QWidget::setParent hides the widget. isShown is used,
    // as isVisible would answer no for a child whose parent is hidden.
    bool shown = isShown();
    QRect geometry = d_->widget->geometry();
    d_->parent = parent;
    d_->widget->setParent(parent && parent->d_->widget ? parent->d_->widget.data() : nullptr);
    d_->widget->setGeometry(geometry);
    if (shown)
        d_->widget->show();
    else
        d_->widget->hide();
    // The handler hears nothing from this call; later reports compare with the rectangle under the
    // new parent.
    d_->reported = rect();
}

// Does not create the parking window: while there is none, no window is parked.
bool Window::isParked() const {
    WindowSystem& st = windowSystem();
    return st.parking && d_->parent == st.parking.get();
}

// Created on first need. Qt creates widgets hidden, so a child parked here stays off the screen
// even though its own shown state is kept.
Window* Window::parkingWindow() {
    WindowSystem& st = windowSystem();
    if (!st.parking) {
        st.parking.reset(new Window(nullptr, TopLevelTag{}));
        st.parking->setTitle("parking");
    }
    return st.parking.get();
}

void Window::destroyParkingWindow() {
    windowSystem().parking.reset();
}

void Window::setTitle(const std::string& title) {
    if (d_->widget && d_->topLevel) d_->widget->setWindowTitle(toQString(title));
}

void Window::Impl::setWindowFlag(Qt::WindowType flag, bool on) {
    if (!widget || !topLevel) return;
    // Qt hides a window whose hints change; show it again as it was.
    bool shown = !widget->isHidden();
    widget->setWindowFlag(flag, on);
    if (shown) widget->show();
}

void Window::showMaximized() {
    if (d_->widget && d_->topLevel) d_->widget->showMaximized();
}

void Window::showMinimized() {
    if (d_->widget && d_->topLevel) d_->widget->showMinimized();
}

void Window::restore() {
    if (d_->widget && d_->topLevel) d_->widget->showNormal();
}

bool Window::isMaximized() const {
    return d_->widget && d_->widget->isMaximized();
}

bool Window::isMinimized() const {
    return d_->widget && d_->widget->isMinimized();
}

// Negative sizes count as 0. Qt enlarges a window that is below its new minimum, so a change may
// have to be reported: 100 by 80 with a minimum of 200 by 50 becomes 200 by 80.
void Window::setMinimumTrackSize(Size size) {
    if (!d_->widget || !d_->topLevel) return;
    d_->widget->setMinimumSize(std::max(size.width, 0), std::max(size.height, 0));
    d_->reportGeometry();
}

Size Window::minimumTrackSize() const {
    if (!d_->widget) return {};
    return {d_->widget->minimumWidth(), d_->widget->minimumHeight()};
}

// While a fixed rectangle is set, setRect applies it in place of whatever its caller asks for.
// Null ends that and leaves the window where it is, with Qt's default size limits, so an earlier
// minimum track size no longer holds.
void Window::setFixedRect(const Rect* rect) {
    if (!d_->widget || !d_->topLevel) return;
    if (!rect) {
        d_->fixed = false;
        d_->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        d_->widget->setMinimumSize(0, 0);
        return;
    }
    d_->fixed = true;
    d_->fixedRect = *rect;
    d_->widget->setFixedSize(rect->width(), rect->height());
    d_->widget->setGeometry(toQRect(*rect));
    d_->reportGeometry();
}

void Window::setIcon(const PixelImage& icon) {
    if (!d_->widget || !d_->topLevel) return;
    d_->widget->setWindowIcon(iconOf(icon));
}

bool Window::hasIcon() const {
    return d_->widget && !d_->widget->windowIcon().isNull();
}

void Window::setTopmost(bool topmost) {
    if (d_->topLevel) d_->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
}

bool Window::isTopmost() const {
    return d_->widget && (d_->widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

void Window::raiseAndActivate() {
    if (!d_->widget || !d_->topLevel) return;
    d_->widget->raise();
    d_->widget->activateWindow();
}

// Centers over the owner's top-level window if that is visible, otherwise in the work area of the
// screen. The result goes through setRect, so a window with a fixed rectangle stays in it.
void Window::centerOver(const Window* owner) {
    if (!d_->widget || !d_->topLevel) return;
    QWidget* over = owner && owner->d_->widget ? owner->d_->widget->window() : nullptr;
    QScreen* screen = over ? over->screen() : d_->widget->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    const QRect area = over && over->isVisible() ? over->geometry() : work;
    QRect mine = d_->widget->geometry();
    mine.moveCenter(area.center());
    // Left and top are corrected last and so win when the window is too large. In a work area from
    // 0 to 999, a window 1200 wide is first moved to left -200 by its right edge, then to left 0.
    if (!work.isEmpty()) {
        // Kept inside the work area, its top-left corner first.
        if (mine.right() > work.right()) mine.moveRight(work.right());
        if (mine.bottom() > work.bottom()) mine.moveBottom(work.bottom());
        if (mine.left() < work.left()) mine.moveLeft(work.left());
        if (mine.top() < work.top()) mine.moveTop(work.top());
    }
    setRect(fromQRect(mine));
}

void Window::setOwner(Window* owner) {
    if (!d_->widget || !d_->topLevel) return;
    QWidget* widget = d_->widget;
    QWidget* ownerWidget = owner && owner->d_->widget ? owner->d_->widget->window() : nullptr;
    // winId makes Qt create the native window. Before that windowHandle may be null, and there
    // would be nothing to set the transient parent on.
    widget->winId();
    if (ownerWidget) ownerWidget->winId();
    if (QWindow* handle = widget->windowHandle())
        handle->setTransientParent(ownerWidget ? ownerWidget->windowHandle() : nullptr);
}

void Window::setCloseBox(bool shown) {
    if (!d_->widget || !d_->topLevel) return;
    QWidget* w = d_->widget;
    Qt::WindowFlags flags = w->windowFlags();
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint;
    if (shown) {
        flags &= ~Qt::CustomizeWindowHint;  // the desktop's usual buttons
    } else {
        // Minimize and maximize buttons would bring the system menu back.
        flags = (flags & ~buttons) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    }
    // Qt hides a window when its flags are set, so one that was shown has to be shown again.
    const bool visible = !w->isHidden();
    w->setWindowFlags(flags);
    if (visible) w->show();
}

// Without CustomizeWindowHint the desktop adds its usual buttons, the close box among them; with
// it, only an explicit close button hint counts.
bool Window::hasCloseBox() const {
    if (!d_->widget) return false;
    Qt::WindowFlags flags = d_->widget->windowFlags();
    return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint);
}

Rect Window::rect() const {
    return d_->widget ? fromQRect(d_->widget->geometry()) : Rect{};
}

Rect Window::clientRect() const {
    Rect r = rect();
    return {0, 0, r.width(), r.height()};
}

Rect Window::screenRect() const {
    Rect r = clientRect();
    Point origin = mapToScreen({0, 0});
    return r.offset(origin);
}

// Without a widget the point comes back unchanged, here and in mapFromScreen.
Point Window::mapToScreen(Point client) const {
    return d_->widget ? fromQPoint(d_->widget->mapToGlobal(toQPoint(client))) : client;
}

Point Window::mapFromScreen(Point screen) const {
    return d_->widget ? fromQPoint(d_->widget->mapFromGlobal(toQPoint(screen))) : screen;
}

void Window::setRect(const Rect& rect) {
    if (!d_->widget) return;
    const QRect target = toQRect(d_->fixed ? d_->fixedRect : rect);
    // A locked window has equal minimum and maximum sizes, so the lock must move to the new size
    // first. Otherwise a window locked at 300 by 200 and asked for 400 by 200 would stay 300 wide.
    if (d_->sizeLocked && !d_->fixed) d_->widget->setFixedSize(target.size());
    d_->widget->setGeometry(target);
    d_->reportGeometry();
}

// Locks the window at its present size for the user, while setRect can still change it. Unlocking
// restores Qt's default limits, which also drops a minimum track size.
void Window::setUserResizable(bool resizable) {
    if (!d_->widget || !d_->topLevel) return;
    d_->sizeLocked = !resizable;
    if (resizable) {
        d_->widget->setMinimumSize(0, 0);
        d_->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        d_->widget->setFixedSize(d_->widget->size());
    }
}

void Window::show(bool shown) {
    if (!d_->widget) return;
    if (shown)
        d_->widget->show();
    else
        d_->widget->hide();
}

bool Window::isVisible() const {
    return d_->widget && d_->widget->isVisible();
}
// Tells the window's own state, whatever its parents do: a shown child of a hidden parent is shown
// but not visible.
bool Window::isShown() const {
    return d_->widget && !d_->widget->isHidden();
}

// Keeps the state in a flag of ours and leaves Qt's enabled state alone. The handler hears of real
// changes only.
void Window::setEnabled(bool enabled) {
    if (enabled == d_->enabled) return;
    d_->enabled = enabled;
    if (d_->handler) d_->handler->onWindowEnabled(enabled);
}

bool Window::isEnabled() const {
    return d_->enabled;
}

// One disabled window on the way up the parents is enough to block input. An owner given by
// setOwner is not a parent and does not count.
bool Window::acceptsInput() const {
    for (const Window* w = this; w; w = w->d_->parent)
        if (!w->d_->enabled) return false;
    return true;
}

// Asks for a later paint and notes the area as pending. Requests for an invisible window, or
// wholly outside the client area, are dropped.
void Window::update(const Rect* area) {
    if (!d_->widget || !d_->widget->isVisible()) return;
    Rect r = (area ? *area : clientRect()).intersect(clientRect());
    if (r.isEmpty()) return;
    d_->pending = d_->pending.unite(r);
    d_->widget->update(toQRect(r));
}

// Paints before it returns, so nothing is added to the pending area.
void Window::repaint(const Rect* area) {
    if (!d_->widget || !d_->widget->isVisible()) return;
    Rect r = (area ? *area : clientRect()).intersect(clientRect());
    if (r.isEmpty()) return;
    d_->widget->repaint(toQRect(r));
}

bool Window::hasPendingUpdate(const Rect& area) const {
    return d_->pending.intersects(area);
}

void Window::scroll(int32_t dx, int32_t dy, const Rect& rect) {
    if (!d_->widget) return;
    Rect r = rect.intersect(clientRect());
    if (r.isEmpty() || (dx == 0 && dy == 0)) return;
    // Qt moves the pixels of opaque windows only; any other it paints anew.
    d_->widget->setAttribute(Qt::WA_OpaquePaintEvent);
    // The attribute set above stays on. Qt then no longer clears the background before a paint, so
    // the painting code has to cover the whole area it is asked for.
    d_->widget->scroll(dx, dy, toQRect(r));
    // The whole scrolled rectangle counts as pending, not just the strip that the move uncovers.
    if (d_->widget->isVisible()) d_->pending = d_->pending.unite(r);
}

void Window::setFocus() {
    WindowSystem& st = windowSystem();
    if (st.focus == this) return;
    Window* old = st.focus;
    // Set before any handler runs, so the window that loses the focus already sees the new holder
    // in focusWindow.
    st.focus = this;
    // Qt's focus moves first: a window that hides itself on losing the focus
    // (an in-place editor ending) would otherwise make Qt hand the focus on
    // to a widget of its own choosing.
    if (d_->widget) d_->widget->setFocus(Qt::OtherFocusReason);
    // Moving Qt's focus may have destroyed the old window, hence the lookup.
    if (st.isLive(old) && old->d_->handler) old->d_->handler->onWindowFocus(false);
    // The old window's handler may have moved the focus on or destroyed this window, whose
    // destructor clears the record. In both cases the gain is not reported.
    if (st.focus == this && d_->handler) d_->handler->onWindowFocus(true);
}

bool Window::hasFocus() const {
    return windowSystem().focus == this;
}
Window* Window::focusWindow() {
    return windowSystem().focus;
}

// Clears our record and tells the old holder; Qt's own focus widget stays as it is.
void Window::clearFocus() {
    WindowSystem& st = windowSystem();
    Window* old = st.focus;
    st.focus = nullptr;
    if (st.isLive(old) && old->d_->handler) old->d_->handler->onWindowFocus(false);
}

// Falls back to the last active window noted when Qt has no active window or it is not one of
// ours, so the answer may be null.
Window* Window::activeWindow() {
    WindowSystem& st = windowSystem();
    if (auto* widget = dynamic_cast<WindowWidget*>(QApplication::activeWindow()))
        if (st.isLive(widget->owner)) return widget->owner;
    return st.lastActive;
}

// Queues the message for the event loop. The lambda keeps a guarded pointer to the widget and not
// to the window, so a message for a window that is gone by then is dropped. The mouse position is
// the one at delivery, not at posting.
void Window::post(uint32_t code, uint32_t wParam) {
    QPointer<WindowWidget> widget = d_->widget;
    if (!widget) return;
    QMetaObject::invokeMethod(
        widget.data(),
        [widget, code, wParam] {
            if (!widget || !windowSystem().isLive(widget->owner)) return;
            MouseInput::deliver(Message{widget->owner, code, wParam, {}, MouseInput::messagePos()});
        },
        Qt::QueuedConnection);
}

// Only records the holder, without using Qt's mouse grab. releaseCapture ends the capture
// whichever window holds it.
void Window::setCapture() {
    windowSystem().capture = this;
}
void Window::releaseCapture() {
    windowSystem().capture = nullptr;
}
bool Window::hasCapture() const {
    return windowSystem().capture == this;
}
Window* Window::captureWindow() {
    return windowSystem().capture;
}

// Adds or, with kTrackCancel, removes the requests named in the flags. With hover and leave both
// tracked, cancelling hover stops the clock and keeps leave.
void Window::trackMouse(uint32_t flags, uint32_t hoverMs) {
    WindowSystem& st = windowSystem();
    uint32_t wanted = flags & (kTrackHover | kTrackLeave);
    if (flags & kTrackCancel) {
        d_->track &= ~wanted;
        if ((wanted & kTrackHover) && st.hover.window == this) st.hover.stop();
    } else {
        d_->track |= wanted;
        // Must come before the restart below, which reads the delay from here. 0 selects the
        // default.
        d_->hoverMs = hoverMs ? hoverMs : kHoverDefaultMs;
        if (wanted & kTrackHover) {
            d_->hoverOrigin = st.messagePos;
            st.hover.restart(this);
        }
    }
    // Removed and added again, so the window is in the list at most once, and not at all when
    // nothing is tracked.
    std::erase(st.tracked, this);
    if (d_->track) st.tracked.push_back(this);
}

uint32_t Window::trackedFlags() const {
    return d_->track;
}

// The cursor is one for the whole program. It is applied to the window noted as the cursor target,
// which need not be the one this is called on.
void Window::setCursor(const Cursor& cursor) {
    WindowSystem& st = windowSystem();
    st.cursor = cursor;
    if (st.isLive(st.cursorTarget) && st.cursorTarget->d_->widget)
        st.cursorTarget->d_->widget->setCursor(toQCursor(cursor));
}

Cursor Window::currentCursor() {
    return windowSystem().cursor;
}

PixelImage Window::grab() const {
    if (!d_->widget) return {};
    return fromQImage(d_->widget->grab().toImage());
}

// Tries the top-level windows from the last in the list to the first, and skips those not visible.
Window* Window::fromPoint(Point screen) {
    WindowSystem& st = windowSystem();
    for (auto it = st.topLevels.rbegin(); it != st.topLevels.rend(); ++it) {
        WindowWidget* top = (*it)->d_->widget.data();
        if (!top || !top->isVisible()) continue;
        QPoint local = top->mapFromGlobal(toQPoint(screen));
        if (!top->rect().contains(local)) continue;
        // childAt may find a plain Qt widget inside one of our windows, so the search climbs to
        // the nearest widget that has a live window. If none is found below it, the top-level
        // window is the answer.
        for (QWidget* w = top->childAt(local); w && w != top; w = w->parentWidget())
            if (auto* ours = dynamic_cast<WindowWidget*>(w); ours && st.isLive(ours->owner))
                return ours->owner;
        return *it;
    }
    return nullptr;
}

void HoverClock::onTimer(uint32_t) {
    // Kept in a local, because stop clears the member.
    Window* target = window;
    stop();
    WindowSystem& st = windowSystem();
    if (!st.isLive(target) || !(target->trackedFlags() & kTrackHover)) return;
    // The request ends before the message goes out, so each one gives a single hover message and
    // the handler can ask again while handling it.
    target->trackMouse(kTrackHover | kTrackCancel);
    Message m{target, kMsgMouseHover, 0, target->mapFromScreen(st.messagePos), st.messagePos};
    MouseInput::deliver(m);
}

// There is one clock for all windows, so a new wait replaces the one that is running, even another
// window's.
void HoverClock::restart(Window* target) {
    stop();
    window = target;
    timerId = TimerService::start(this, target->impl()->hoverMs);
}

// A timer id of 0 means that none is running, so calling this again does nothing.
void HoverClock::stop() {
    if (timerId) TimerService::stop(this, timerId);
    timerId = 0;
    window = nullptr;
}

}  // namespace lh
