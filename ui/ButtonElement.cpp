/*
 * Turns mouse, keyboard and accessibility input into a button's visual state, check value and
 * commands. Keys and accessibility actions go through click(), which replays the press and release
 * that the mouse delivers to onClick(), so they follow the same style rules. Holding an
 * auto-repeat button runs two timers in turn: a one-shot delay, then a repeat whose period shrinks
 * the longer it runs. Both the timers and the release consult repeatFired_, so a press that has
 * repeated does not fire again on release.
 */
#include "ui/ButtonElement.h"

#include <algorithm>

#include "platform/TimerService.h"
#include "platform/qt/Keys.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/TextLabel.h"

namespace lh {

namespace {
// Borrowed and shared by all buttons; while null, repeatDelayMs() reads through a
// default-constructed SettingsAccess.
SettingsAccess* gSettings = nullptr;
constexpr const char* kKeyboardDelayOption = "KeyboardDelay";
}  // namespace

ButtonElement::ButtonElement(int32_t id, CommandHandler* handler, int32_t style, bool transparent)
    : ContainerElement(id, transparent), style_(style) {
    setAlignment(kAlignCenter, kAlignCenter);
    if (handler) addCommandHandler(handler);
}

// The timers are registered with this object as their target, so none may outlive it.
ButtonElement::~ButtonElement() {
    TimerService::stopAll(this);
}

void ButtonElement::setSettings(SettingsAccess* settings) {
    gSettings = settings;
}

// Maps the setting 0 to 3 onto 250 to 1000 ms: 3 gives 1000, while 7 falls back to 1 and gives
// 500.
int32_t ButtonElement::repeatDelayMs() {
    SettingsAccess fallback;
    SettingsAccess& settings = gSettings ? *gSettings : fallback;
    int32_t k = settings.readDword(kKeyboardDelayOption);
    if (k < 0 || k > 3) k = 1;  // absent (-1) or out of the desktop's range
    return (k + 1) * 250;
}

void ButtonElement::setState(int32_t state) {
    if (state == state_) return;
    state_ = state;
    onStateChanged();
}

// The new value is stored before anyone is notified, so handlers read the current value and a
// nested call with the same value returns at once.
void ButtonElement::setChecked(int32_t value) {
    if (value == checkValue_) return;
    checkValue_ = value;
    if (style_ & kCheckShowsPressed) setState(value ? kPressed : kNormal);
    onCheckChanged();
    if (style_ & kCheckCommand) raiseCommand(kCmdCheckChanged, this);
}

void ButtonElement::fireCommand() {
    raiseCommand(pressCode_ == kClickLeftDown ? kCmdClicked : kCmdDoubleClicked, this);
}

// Dragging off a captured button drops the pressed state, which makes a release out there fire
// nothing; dragging back restores it and resumes repeating, without a second delay if the repeat
// had already begun.
void ButtonElement::onMouseState(int32_t code) {
    if (!isEnabled()) return;
    if (code == kMouseMoved) {
        if (!pointerInInner()) return;
        if (hasCapture()) {
            setState(kPressed);
            if (repeatFired_)
                setRepeatTimer(true);
            else if (style_ & kAutoRepeat)
                setDelayTimer(true);
        } else if ((style_ & kHotAlways) || state_ == kNormal) {
            setState(kHot);
        }
    } else if (code == kMouseLeft) {
        // An uncaptured checked button goes back to its pressed look rather than to normal.
        bool showCheck = !hasCapture() && (style_ & kCheckShowsPressed) && checkValue_ == 1;
        setState(showCheck ? kPressed : kNormal);
        setRepeatTimer(false);
    }
}

void ButtonElement::onClick(int32_t code) {
    if (!isEnabled()) return;
    if (code == kClickLeftDown || code == kClickLeftDouble) {
        setState(kPressed);
        if (style_ & kAutoRepeat) setDelayTimer(true);
        // Recorded before any firing because fireCommand() picks the command from it; without
        // kDoubleClickCode a double click counts as another plain click.
        pressCode_ = (style_ & kDoubleClickCode) ? code : kClickLeftDown;
        if (style_ & kFireOnPress) fireCommand();
    } else if (code == kClickLeftUp) {
        RefPtr<ButtonElement> keep;  // a command may drop the last hold on the button
        if (refCount() > 0) keep = this;
        // Read first, since the toggle and the reset below both change state_.
        bool wasPressed = state_ == kPressed;
        if (wasPressed) {
            if (style_ & kToggle) {
                setChecked(checkValue_ == 1 ? 0 : 1);
                // With kCheckShowsPressed, setChecked() has already chosen the look, and resetting
                // here would erase it.
                if (!(style_ & kCheckShowsPressed)) setState(kNormal);
            } else {
                setState(kNormal);
            }
        }
        setDelayTimer(false);
        if (repeatFired_) {
            setRepeatTimer(false);
            repeatFired_ = false;
        } else if (!(style_ & kFireOnPress) && wasPressed) {
            fireCommand();
        }
    }
}

void ButtonElement::onEnable(bool enabled) {
    setState(enabled ? kNormal : kDisabled);
}

// The early return lets onMouseState() ask for the timer on every move without restarting a delay
// already running.
void ButtonElement::setDelayTimer(bool on) {
    if (on == delayTimerOn_) return;
    delayTimerOn_ = on;
    if (on) {
        delayTimer_ = TimerService::start(this, static_cast<uint32_t>(repeatDelayMs()));
    } else {
        TimerService::stop(this, delayTimer_);
        delayTimer_ = 0;
    }
}

// Sets the start time that currentRepeatPeriod() measures from; restartRepeatTimer() leaves it
// alone, so acceleration builds up over the whole run.
void ButtonElement::setRepeatTimer(bool on) {
    if (on == repeatTimerOn_) return;
    repeatTimerOn_ = on;
    repeatStart_ = TimerService::tickCount();
    if (on) {
        restartRepeatTimer(std::max(repeatInterval_, kMinRepeatMs));
    } else {
        TimerService::stop(this, repeatTimer_);
        repeatTimer_ = 0;
    }
}

void ButtonElement::restartRepeatTimer(int32_t period) {
    if (repeatTimer_) TimerService::stop(this, repeatTimer_);
    repeatTimer_ = TimerService::start(this, static_cast<uint32_t>(period));
}

// The acceleration is in milliseconds taken off per second held: interval 200, acceleration 50 and
// 2000 ms held give 200 - 100 = 100, if kMinRepeatMs is no larger.
int32_t ButtonElement::currentRepeatPeriod() const {
    uint64_t held = TimerService::tickCount() - repeatStart_;
    int64_t period = repeatInterval_ -
                     static_cast<int64_t>(static_cast<double>(held) * 0.001 * repeatAcceleration_);
    // Held long enough, the accelerated period would reach 0 and go negative.
    return static_cast<int32_t>(std::max<int64_t>(period, kMinRepeatMs));
}

void ButtonElement::onTimer(uint32_t id) {
    RefPtr<ButtonElement> keep;
    if (refCount() > 0) keep = this;
    // An id of 0 marks a stopped timer, so it must not match a cleared field.
    if (id != 0 && id == delayTimer_) {
        if (!delayTimerOn_) return;
        // The delay is one-shot: it is stopped and cleared before the command runs, then the
        // repeat takes over.
        TimerService::stop(this, delayTimer_);
        delayTimer_ = 0;
        delayTimerOn_ = false;
        repeatFired_ = true;
        fireCommand();
        setRepeatTimer(true);
    } else if (id != 0 && id == repeatTimer_) {
        if (repeatTimerOn_) fireCommand();
        // The command may have stopped the repeat; only a running repeat is re-timed.
        if (repeatTimerOn_ && repeatTimer_ == id) restartRepeatTimer(currentRepeatPeriod());
    }
}

void ButtonElement::setTooltip(const std::string& text) {
    tooltipSet_ = true;
    ContainerElement::setTooltip(text);
}

void ButtonElement::setTooltipFromResource(int32_t stringId) {
    tooltipSet_ = true;
    ContainerElement::setTooltipFromResource(stringId);
}

// Runs whole press and release pairs, so toggling and kFireOnPress act as with the mouse; twice
// adds a second pair that begins with the double-click code.
void ButtonElement::click(bool twice) {
    if (!isEnabled() || !getWindow()->acceptsInput()) return;
    RefPtr<ButtonElement> keep;  // a command may drop the last hold on the button
    if (refCount() > 0) keep = this;
    onClick(kClickLeftDown);
    onClick(kClickLeftUp);
    if (!twice) return;
    onClick(kClickLeftDouble);
    onClick(kClickLeftUp);
}

bool ButtonElement::onMessage(const Message& message) {
    if (message.code == kMsgKeyDown && (message.wParam == kVkSpace || message.wParam == kVkReturn) &&
        acceptsFocus()) {
        click();
        return true;
    }
    return ContainerElement::onMessage(message);
}

// paint() draws the focus mark only while focused, so either change needs a repaint.
void ButtonElement::onFocusChanged(bool gained) {
    invalidate(nullptr);
    ContainerElement::onFocusChanged(gained);
}

void ButtonElement::paint(Canvas& canvas) {
    ContainerElement::paint(canvas);
    if (!hasFocus()) return;
    // Inset by one pixel on each side: an 80 by 24 client area gets a 78 by 22 mark, and one two
    // pixels wide gets none.
    Rect mark = getClientRect();
    mark = {mark.left + 1, mark.top + 1, mark.right - 1, mark.bottom - 1};
    if (!mark.isEmpty()) canvas.drawFocusRect(mark);
}

AccessRole ButtonElement::accessRole() const {
    return (style_ & kToggle) ? AccessRole::kCheckBox : AccessRole::kPushButton;
}

// Falls back to the first non-empty text among direct TextLabel children; labels nested deeper are
// not searched.
std::string ButtonElement::accessName() const {
    std::string name = ContainerElement::accessName();
    for (int32_t i = 0; name.empty() && i < childCount(); ++i)
        if (auto* label = dynamic_cast<TextLabel*>(childAt(i))) name = label->getText();
    return name;
}

uint32_t ButtonElement::accessStates() const {
    uint32_t states = ContainerElement::accessStates();
    if (style_ & kToggle) states |= kAccessCheckable;
    // Only the value 1 counts as checked, matching the toggle in onClick(), which turns any other
    // value into 1.
    if (checkValue_ == 1) states |= kAccessChecked;
    return states;
}

uint32_t ButtonElement::accessActions() const {
    uint32_t actions = (style_ & kToggle) ? kAccessToggle : kAccessPress;
    if (style_ & kDoubleClickCode) actions |= kAccessOpen;
    return actions;
}

// Only an action equal to kAccessOpen clicks twice; any other accepted mask clicks once. True
// means the action is offered, even if click() then ignores it because the button is disabled.
bool ButtonElement::accessDo(uint32_t action) {
    if (!(accessActions() & action)) return false;
    click(action == kAccessOpen);
    return true;
}

}  // namespace lh
