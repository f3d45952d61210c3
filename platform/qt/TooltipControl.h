#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TimerClient.h"
#include "platform/qt/MessageRelay.h"
#include "platform/qt/Rect.h"

namespace lh {

class Window;

// Shows a tip for the tool under the pointer. A tool is a rectangle of one
// window with a number and a text. The control learns where the pointer is only
// from the messages relayed to it: when the pointer stays on one tool for the
// initial delay, that tool's tip appears; it goes when the pointer leaves the
// tool, a button is pressed, or the automatic pop delay runs out. Tools of a
// window that is destroyed are forgotten. Timers come from the TimerService.
class TooltipControl : public MessageRelay, public TimerClient {
public:
    static constexpr uint32_t kInitialDelayMs = 500;
    static constexpr uint32_t kAutoPopDelayMs = 5000;

    explicit TooltipControl(Window* owner);
    ~TooltipControl() override;
    TooltipControl(const TooltipControl&) = delete;
    TooltipControl& operator=(const TooltipControl&) = delete;

    Window* owner() const { return owner_; }
    void setMaxTipWidth(int32_t width);
    int32_t maxTipWidth() const { return maxWidth_; }
    void setAutoPopDelay(uint32_t ms);
    uint32_t autoPopDelay() const { return autoPopMs_; }

    // Adds or replaces tool `id` of `window`; a null rectangle means the window's
    // whole client area as it is now.
    void addTool(Window* window, uint32_t id, const Rect* rect, const std::string& text);
    void removeTool(Window* window, uint32_t id);
    bool hasTool(Window* window, uint32_t id) const;
    size_t toolCount() const { return tools_.size(); }
    // Drops every tool of `window`.
    void forgetWindow(Window* window);

    void relayEvent(const Message& message) override;
    void onTimer(uint32_t id) override;

    bool isShowing() const { return showing_; }
    // The tool whose tip is up; 0 and empty when none.
    uint32_t shownToolId() const;
    Window* shownWindow() const;
    std::string shownText() const;

private:
    struct Tool {
        Window* window;
        uint32_t id;
        Rect rect;
        std::string text;
    };
    struct Popup;

    const Tool* hitTest(Window* window, Point pos) const;
    void hide();
    void stopTimers();

    Window* owner_;
    int32_t maxWidth_ = -1;
    uint32_t autoPopMs_ = kAutoPopDelayMs;
    std::vector<Tool> tools_;
    // The tool under the pointer, by window and id (the entry may be replaced).
    Window* hotWindow_ = nullptr;
    uint32_t hotId_ = 0;
    bool hot_ = false;
    bool suppressed_ = false;  // a button went down on the hot tool
    bool showing_ = false;
    Point lastScreen_;
    uint32_t initialTimer_ = 0;
    uint32_t popTimer_ = 0;
    std::unique_ptr<Popup> popup_;
};

}  // namespace lh
