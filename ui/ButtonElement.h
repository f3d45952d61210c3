#pragma once

#include <cstdint>

#include "platform/TimerClient.h"
#include "ui/ContainerElement.h"

namespace lh {

class SettingsAccess;

// A container that behaves as a push button, toggle or auto-repeat button. It
// keeps a visual state driven by the mouse and an optional check state, and
// raises commands to its command listeners when clicked. It paints nothing
// itself: child elements make its face.
class ButtonElement : public ContainerElement, public TimerClient {
public:
    enum State : int32_t { kNormal = 0, kPressed = 1, kHot = 2, kDisabled = 3 };
    enum Style : int32_t {
        kFireOnPress = 1,
        kAutoRepeat = 2,
        kToggle = 4,
        kCheckShowsPressed = 8,
        kHotAlways = 16,
        kDoubleClickCode = 32,
        kCheckCommand = 64,
    };
    // The shortest period between repeats, however long the button is held.
    static constexpr int32_t kMinRepeatMs = 10;

    // Alignment centred; a non-null handler joins the command listeners.
    ButtonElement(int32_t id, CommandHandler* handler, int32_t style, bool transparent);
    ~ButtonElement() override;

    int32_t getState() const { return state_; }
    void setState(int32_t state);
    int32_t checkState() const { return checkValue_; }
    void setChecked(int32_t value);
    void setChecked(bool checked) { setChecked(checked ? 1 : 0); }
    int32_t getStyle() const { return style_; }
    void setStyle(int32_t style) { style_ = style; }
    void setRepeatInterval(int32_t ms) { repeatInterval_ = ms; }
    // Milliseconds taken off the interval for every second the button is held.
    void setRepeatAcceleration(int32_t msPerSecond) { repeatAcceleration_ = msPerSecond; }
    bool isRepeatFired() const { return repeatFired_; }
    bool isDelayTimerOn() const { return delayTimerOn_; }
    bool isRepeatTimerOn() const { return repeatTimerOn_; }
    void setDelayTimer(bool on);
    void setRepeatTimer(bool on);

    // (k + 1) x 250 ms with k the keyboard delay option (0 to 3, 1 when absent).
    static int32_t repeatDelayMs();
    // Where the keyboard delay option is read; null: the product's settings.
    static void setSettings(SettingsAccess* settings);

    virtual void onStateChanged() {}
    virtual void onCheckChanged() {}
    // Raises {1, or 2 after a double click with style 32; this button}.
    virtual void fireCommand();

    void onMouseState(int32_t code) override;
    void onClick(int32_t code) override;
    void onEnable(bool enabled) override;
    void onTimer(uint32_t id) override;
    void setTooltip(const std::string& text) override;
    // Does what a click does: a press and a release inside; `twice` goes on
    // to the second click of a double click.
    void click(bool twice = false);
    // Space and Return click a button that holds the keyboard focus.
    bool onMessage(const Message& message) override;
    // A button takes the keyboard focus and shows it with a dotted frame.
    bool acceptsFocus() const override { return true; }
    void onFocusChanged(bool gained) override;
    void paint(Canvas& canvas) override;

    // A push button, or a check box with the toggle style. Without a name of
    // its own the text of a label on its face names it.
    AccessRole accessRole() const override;
    std::string accessName() const override;
    uint32_t accessStates() const override;
    uint32_t accessActions() const override;
    bool accessDo(uint32_t action) override;
    void setTooltipFromResource(int32_t stringId = -1) override;
    bool isTooltipSet() const { return tooltipSet_; }

    // The period the repeat timer runs at now.
    int32_t currentRepeatPeriod() const;

protected:
    bool pointerInInner() const { return getInnerRect().contains(cursorPos()); }
    int32_t pressCode() const { return pressCode_; }

private:
    void restartRepeatTimer(int32_t period);

    int32_t state_ = kNormal;
    int32_t checkValue_ = 0;
    int32_t style_;
    bool delayTimerOn_ = false;
    bool repeatTimerOn_ = false;
    bool repeatFired_ = false;
    int32_t pressCode_ = 0;
    int32_t repeatInterval_ = 50;
    int32_t repeatAcceleration_ = 0;
    uint64_t repeatStart_ = 0;
    bool tooltipSet_ = false;
    uint32_t delayTimer_ = 0;
    uint32_t repeatTimer_ = 0;
};

}  // namespace lh
