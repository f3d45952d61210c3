/*
 * Routes a mouse message from a screen point to the handler of one window, using the capture,
 * tracking, hover and filter state shared in windowSystem(). sendTo picks the target, settles
 * leave requests, the hover wait and the cursor, then passes the message to deliver, which asks
 * the filter before the handler. Handlers run at several points on the way and may destroy
 * windows, so liveness is checked again between these steps.
 */
#include "platform/qt/MouseInput.h"

#include <cstdlib>

#include "platform/qt/MessageFilter.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// The pointer may wander this far from where it came to rest before the hover
// wait starts again.
constexpr int32_t kHoverSlack = 2;

Window* topLevelOf(Window* w) {
    while (w && w->parent() && !w->isTopLevel()) w = w->parent();
    return w;
}

void sendLeave(Window* w) {
    // Cancelled before the message goes out, so a request the handler makes anew while handling
    // the leave is not wiped out.
    w->trackMouse(kTrackHover | kTrackLeave | kTrackCancel);
    MouseInput::deliver(Message{w, kMsgMouseLeave, 0, {0, 0}, windowSystem().messagePos});
}

// Answers leave requests of windows the pointer is no longer in. The capture
// holder keeps its request until the capture ends.
void checkLeaves(Window* target, Point screen) {
    WindowSystem& st = windowSystem();
    // Walks a copy, because sendLeave runs handlers that may change the list or destroy windows
    // still to come.
    for (Window* w : std::vector<Window*>(st.tracked)) {
        if (!st.isLive(w) || !(w->trackedFlags() & kTrackLeave) || w == st.capture) continue;
        bool inside = w == target && w->clientRect().contains(w->mapFromScreen(screen));
        if (!inside) sendLeave(w);
    }
}

void askCursor(Window* target) {
    WindowSystem& st = windowSystem();
    st.cursorTarget = target;
    // Climbs from the target to its top-level window, which is asked last, and stops at the first
    // handler that answers true. When none does, the arrow is set.
    for (Window* w = target; w && st.isLive(w); w = w->isTopLevel() ? nullptr : w->parent()) {
        if (w->handler() && w->handler()->onWindowSetCursor()) return;
    }
    Window::setCursor(Cursor::standard(CursorShape::Arrow));
}

}  // namespace

void MouseInput::send(uint32_t code, Point screen, uint32_t keys, int32_t wheelDelta) {
    sendTo(Window::fromPoint(screen), code, screen, keys, wheelDelta);
}

void MouseInput::sendTo(Window* target, uint32_t code, Point screen, uint32_t keys,
                        int32_t wheelDelta) {
    WindowSystem& st = windowSystem();
    st.messagePos = screen;
    if (st.isLive(st.capture)) target = st.capture;
    if (!st.isLive(target)) target = nullptr;
    if (target) st.lastActive = topLevelOf(target);

    checkLeaves(target, screen);
    // Tested again because a leave handler may just have destroyed the target.
    if (!target || !st.isLive(target)) return;

    if (code == kMsgMouseMove && (target->trackedFlags() & kTrackHover)) {
        Point origin = target->impl()->hoverOrigin;
        // With the origin at x = 100, a move to 102 lets the wait run on; a move to 103 restarts
        // it and becomes the new origin.
        if (std::abs(screen.x - origin.x) > kHoverSlack ||
            std::abs(screen.y - origin.y) > kHoverSlack) {
            target->impl()->hoverOrigin = screen;
            st.hover.restart(target);
        }
    }
    if (!st.capture && code != kMsgMouseWheel) {
        askCursor(target);
        if (!st.isLive(target)) return;
    }

    // Keys fill the low 16 bits and the wheel delta the high 16 as two's complement: -120 with no
    // keys gives 0xFF880000.
    uint32_t wParam = keys & 0xFFFF;
    if (code == kMsgMouseWheel)
        wParam |= static_cast<uint32_t>(static_cast<uint16_t>(wheelDelta)) << 16;
    deliver(Message{target, code, wParam, target->mapFromScreen(screen), screen});
}

void MouseInput::pointerGone() {
    WindowSystem& st = windowSystem();
    for (Window* w : std::vector<Window*>(st.tracked))
        if (st.isLive(w) && (w->trackedFlags() & kTrackLeave) && w != st.capture) sendLeave(w);
}

Point MouseInput::messagePos() {
    return windowSystem().messagePos;
}

bool MouseInput::deliver(const Message& message) {
    WindowSystem& st = windowSystem();
    // The liveness test follows the filter, which may itself have destroyed the window.
    if (st.filter && st.filter->preTranslate(message)) return true;
    Window* w = message.window;
    if (!st.isLive(w) || !w->handler()) return false;
    // Leaving is state bookkeeping, so it reaches disabled windows too.
    if (message.code != kMsgMouseLeave && !w->acceptsInput()) return false;
    return w->handler()->onWindowMessage(message);
}

void MouseInput::setFilter(MessageFilter* filter) {
    windowSystem().filter = filter;
}
MessageFilter* MouseInput::filter() {
    return windowSystem().filter;
}

}  // namespace lh
