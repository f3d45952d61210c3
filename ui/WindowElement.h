#pragma once

#include <memory>

#include "platform/qt/Message.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "ui/UiElement.h"

namespace lh {

// An element with a child window of its own. The window keeps the element's
// position, clips its painting and brings it paint, size, move, cursor, focus
// and input messages. Until a container takes the element its window waits
// under the parking window. Every element that takes input or holds children
// is one of these.
class WindowElement : public UiElement, protected WindowHandler, protected AccessSource {
public:
    // A hidden window under the parking window.
    WindowElement(int32_t id, bool transparent);
    // The root element of a top-level window: id 0, not transparent, a child of `parent`.
    explicit WindowElement(Window* parent);
    ~WindowElement() override;

    Rect getRect() const override;
    Rect getScreenRect() const override;
    Rect getClientRect() const override;
    // Nothing when `rect` is the current rectangle; the size is clamped.
    void setRect(const Rect& rect) override;
    void setScreenRect(const Rect& screen) override;
    void setSize(int32_t width, int32_t height) override;
    void moveTo(int32_t x, int32_t y) override;
    Window* getWindow() const override { return window_.get(); }
    void show(bool shown) override;
    void hide() override;
    // True unless the window and all its parents are shown.
    bool isHidden() const override;
    // Paints at once, unless a paint of that area is already pending.
    void redraw(bool buffered, const Rect* area) override;
    void invalidate(const Rect* area) override;
    // Moves the window into the host's window, or back to the parking window.
    void setHost(ContainerElement* host) override;
    // A transparent element shows its host's painting underneath.
    void paintBackground(Canvas& canvas) override;

    // The element's own enable flag; a disabled parent blocks input but does not
    // change this flag.
    virtual void enable(bool enabled);
    virtual void disable() { enable(false); }
    virtual bool isEnabled() const;
    virtual void onFocusChanged(bool gained) { (void)gained; }
    // The enable flag changed.
    virtual void onEnable(bool enabled) { (void)enabled; }
    // Input messages; subclasses take what they handle and pass on the rest.
    virtual bool onMessage(const Message& message) {
        (void)message;
        return false;
    }
    // Sets currentCursor(), else the cursor field; false when neither is set.
    virtual bool onSetCursor();

    void setFocus();
    bool hasFocus() const;

    // Adds whether the element takes the focus, holds it and is disabled.
    uint32_t accessStates() const override;

protected:
    void onWindowPaint(Canvas& canvas) override { paint(canvas); }
    void onWindowMoved() override;
    void onWindowResized() override;
    bool onWindowMessage(const Message& message) override { return onMessage(message); }
    bool onWindowSetCursor() override { return onSetCursor(); }
    void onWindowFocus(bool gained) override { onFocusChanged(gained); }
    void onWindowEnabled(bool enabled) override { onEnable(enabled); }
    AccessSource* accessSource() override { return this; }

    // The element itself; no parts unless a subclass lists them.
    AccessPart accessSelf() override { return accessDescribe(); }
    int32_t accessPartCount() override { return 0; }
    AccessPart accessPart(int32_t index) override {
        (void)index;
        return {};
    }
    // Part -1 is the element itself.
    bool accessPerform(int32_t part, uint32_t action) override;

private:
    std::unique_ptr<Window> window_;
};

}  // namespace lh
