#pragma once

#include "ui/UiElement.h"

namespace lh {

// An element without a window: it keeps its own rectangle (in its host's
// client coordinates) and visible flag, and its container paints it. Created
// empty and not visible; a container shows it when it adds it.
class WindowlessElement : public UiElement {
public:
    WindowlessElement(int32_t id, bool transparent);
    // Takes its tooltips out of the host's tooltip control.
    ~WindowlessElement() override;

    Rect getRect() const override { return rect_; }
    Rect getScreenRect() const override;
    Rect getClientRect() const override { return {0, 0, rect_.width(), rect_.height()}; }
    void setRect(const Rect& rect) override;
    void setScreenRect(const Rect& screen) override;
    void setSize(int32_t width, int32_t height) override;
    void moveTo(int32_t x, int32_t y) override;
    Window* getWindow() const override { return nullptr; }
    void show(bool shown) override;
    void hide() override { show(false); }
    bool isHidden() const override { return !visible_; }
    // Through the host, in its coordinates; nothing without a host.
    void redraw(bool buffered, const Rect* area) override;
    void invalidate(const Rect* area) override;

    void paintContent(Canvas& canvas) override = 0;

private:
    Rect inHost(const Rect* area) const;

    Rect rect_;
    bool visible_ = false;
};

}  // namespace lh
