#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/Cursor.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/Rect.h"

namespace lh {

class WindowHandler;

// Requests of Window::trackMouse.
enum TrackFlags : uint32_t {
    kTrackHover = 0x1,
    kTrackLeave = 0x2,
    kTrackCancel = 0x80000000u,
};
// How long the pointer must rest for a hover message, in milliseconds.
constexpr uint32_t kHoverDefaultMs = 400;

// One window of the program: a top-level window or a child window inside
// another. Child windows are created hidden at 0, 0 without size; a child
// window without a parent lives under the parking window, a hidden top-level
// window that is never shown.
//
// Geometry is kept by the layer: setRect() tells the handler about the move and
// the resize before it returns, whether or not the window is shown. Visibility
// (isVisible) needs the window and all its parents shown. The enable flag is the
// window's own: disabling a window does not change its children's flags, but
// no input reaches a window while it or any parent is disabled.
//
// Destroying a window first moves the child windows of other owners to the
// parking window, so they outlive it. User-interface thread only.
class Window {
public:
    // A child of `parent`, or of the parking window when it is null.
    Window(WindowHandler* handler, Window* parent);
    // A top-level window titled `title`, hidden.
    static std::unique_ptr<Window> createTopLevel(WindowHandler* handler, const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowHandler* handler() const;
    bool isTopLevel() const;
    // The parent window; the parking window for a parked child; null for a top-level window.
    Window* parent() const;
    // Moves a child window under `parent` (null: the parking window), keeping
    // its position numbers and whether it is shown.
    void setParent(Window* parent);
    bool isParked() const;
    static Window* parkingWindow();
    // Destroys the parking window, parking nothing from then on until asked again.
    static void destroyParkingWindow();
    void setTitle(const std::string& title);

    // Top-level windows only (child windows ignore these). The states as the
    // desktop shows them: restore() brings back the normal state, shown.
    void showMaximized();
    void showMinimized();
    void restore();
    bool isMaximized() const;
    bool isMinimized() const;
    // The smallest size the user or setRect may give the window; {0, 0}: none.
    void setMinimumTrackSize(Size size);
    Size minimumTrackSize() const;
    // Holds the window at `rect` (full-screen mode): it can be neither moved nor
    // resized until this is called with null.
    void setFixedRect(const Rect* rect);
    // A window whose size only the program sets (a dialog laid out for one
    // size): the user cannot resize it, so the desktop gives it no resize
    // handle; setRect still sizes it.
    void setUserResizable(bool resizable);
    void setIcon(const PixelImage& icon);
    bool hasIcon() const;
    // Above the program's other windows (and those of other programs while topmost).
    void setTopmost(bool topmost);
    bool isTopmost() const;
    // Puts the window above the others and gives it the keyboard.
    void raiseAndActivate();
    // Centres the window over `owner` (null: over the screen), kept inside the
    // screen's work area.
    void centerOver(const Window* owner);
    // Owned in the desktop's sense (top-level windows): kept above `owner`
    // (null: none), without taking part in its lifetime.
    void setOwner(Window* owner);
    // A title bar with or without the system menu and the close box.
    void setCloseBox(bool shown);
    bool hasCloseBox() const;

    // The window in its parent's client coordinates (a top-level window: on the screen).
    Rect rect() const;
    Rect clientRect() const;
    Rect screenRect() const;
    Point mapToScreen(Point client) const;
    Point mapFromScreen(Point screen) const;
    void setRect(const Rect& rect);

    void show(bool shown);
    // Shown, and every parent too.
    bool isVisible() const;
    // Shown itself, whatever the parents.
    bool isShown() const;

    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Enabled, and every parent too.
    bool acceptsInput() const;

    // Paints `area` (null: all) at the next paint event.
    void update(const Rect* area = nullptr);
    // Paints `area` (null: all) before returning, when the window is visible.
    void repaint(const Rect* area = nullptr);
    // Whether part of `area` waits for a paint event.
    bool hasPendingUpdate(const Rect& area) const;
    // Moves the pixels inside `rect` by dx, dy and asks for a paint of the part
    // of `rect` they uncovered; pixels moved out of `rect` are dropped, and an
    // area already waiting for a paint moves with its pixels. The window must
    // paint every pixel of its own from then on (the desktop no longer clears
    // under it), as element windows do.
    void scroll(int32_t dx, int32_t dy, const Rect& rect);

    // Keyboard focus as the layer keeps it: the old window hears of the loss
    // before the new one hears of the gain.
    void setFocus();
    bool hasFocus() const;
    static Window* focusWindow();
    static void clearFocus();
    // The top-level window the user works in: the system's active window, else
    // the top-level window that took the last input.
    static Window* activeWindow();

    // While a window holds the capture, every mouse message goes to it.
    void setCapture();
    static void releaseCapture();
    bool hasCapture() const;
    static Window* captureWindow();

    // Asks for a kMsgMouseHover when the pointer rests in the window for
    // `hoverMs`, and for a kMsgMouseLeave when it leaves the client area or
    // moves onto another window (a child window included). Each request is
    // answered once. kTrackCancel withdraws the requests named with it.
    void trackMouse(uint32_t flags, uint32_t hoverMs = kHoverDefaultMs);
    uint32_t trackedFlags() const;

    // Shows `cursor` while the pointer is over the window of the message being handled.
    static void setCursor(const Cursor& cursor);
    static Cursor currentCursor();

    // Queues `message` for this window: it arrives through the layer's filter
    // after the work at hand, and is dropped when the window is gone by then.
    // Only numbers travel, never pointers, so nothing can dangle on the way.
    void post(uint32_t code, uint32_t wParam);

    // The window and its shown children as they paint now.
    PixelImage grab() const;

    // The deepest shown child window under a screen point, in the topmost shown
    // top-level window; null over none.
    static Window* fromPoint(Point screen);

    struct Impl;
    Impl* impl() const { return d_.get(); }

private:
    struct TopLevelTag {};
    Window(WindowHandler* handler, TopLevelTag);
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
