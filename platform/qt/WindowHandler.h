#pragma once

#include "platform/qt/Message.h"

namespace lh {

class AccessSource;
class Canvas;

// What a Window tells its owner. Every call is made on the user-interface
// thread, synchronously, from inside the layer.
class WindowHandler {
public:
    virtual ~WindowHandler() = default;

    // Paint the part canvas.clipBox() of the client area.
    virtual void onWindowPaint(Canvas& canvas) = 0;
    // The window's position or size changed: raised by Window::setRect and its
    // kin at once, also while the window is hidden or parked (move before size).
    virtual void onWindowMoved() {}
    virtual void onWindowResized() {}
    // Mouse and key messages; true when taken.
    virtual bool onWindowMessage(const Message& message) {
        (void)message;
        return false;
    }
    // The pointer is over the window: call Window::setCursor and return true to
    // choose the cursor; false lets the parent window choose (then the arrow).
    virtual bool onWindowSetCursor() { return false; }
    virtual void onWindowFocus(bool gained) { (void)gained; }
    // A top-level window became the desktop's active window, or stopped being
    // it, whichever of its windows holds the keyboard focus.
    virtual void onWindowActivated(bool active) { (void)active; }
    // The window's own enable flag changed.
    virtual void onWindowEnabled(bool enabled) { (void)enabled; }
    // A top-level window is asked to close; false keeps it open.
    virtual bool onWindowClose() { return true; }
    // How screen readers learn of the window and what it paints; null: a
    // plain window whose child windows speak for themselves.
    virtual AccessSource* accessSource() { return nullptr; }
};

}  // namespace lh
