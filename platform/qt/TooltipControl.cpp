/*
 * Decides from relayed mouse messages and two timers when a tool's tip appears and goes. A move
 * onto a new tool makes it the hot one and starts the initial timer; when that fires, the popup is
 * filled, placed below the last pointer position and given the pop timer. hide() is the common way
 * back: it stops both timers and takes the popup down, but leaves the hot tool alone, so callers
 * change that themselves. Controls also register in a shared list, through which the tools of a
 * window can be dropped everywhere.
 */
#include "platform/qt/TooltipControl.h"

#include <QLabel>

#include <algorithm>

#include "platform/TimerService.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// Holds plain pointers, valid because the constructor adds each control and the destructor removes
// it.
std::vector<TooltipControl*>& liveControls() {
    static std::vector<TooltipControl*> controls;
    return controls;
}

// Where the tip appears below the pointer.
constexpr int32_t kTipOffsetY = 20;

}  // namespace

// Asks every live control, since a control may hold tools of windows other than its owner.
void forgetToolsOf(Window* window) {
    for (TooltipControl* control : liveControls()) control->forgetWindow(window);
}

struct TooltipControl::Popup {
    QLabel label;
    Popup() : label(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
        label.setWordWrap(true);
        label.setTextFormat(Qt::PlainText);
        label.setMargin(2);
        label.setStyleSheet(QStringLiteral(
            "QLabel { background: #ffffe1; color: black; border: 1px solid black; }"));
    }
};

TooltipControl::TooltipControl(Window* owner) : owner_(owner) {
    liveControls().push_back(this);
}

TooltipControl::~TooltipControl() {
    std::erase(liveControls(), this);
    stopTimers();
}

void TooltipControl::setMaxTipWidth(int32_t width) {
    maxWidth_ = width;
}

void TooltipControl::setAutoPopDelay(uint32_t ms) {
    autoPopMs_ = ms;
}

void TooltipControl::addTool(Window* window, uint32_t id, const Rect* rect,
                             const std::string& text) {
    // The client area is copied, not followed: after the window is resized the tool must be added
    // again to cover the new area.
    Rect area = rect ? *rect : (window ? window->clientRect() : Rect{});
    for (Tool& tool : tools_)
        if (tool.window == window && tool.id == id) {
            // Replacing in place keeps the tool's position in the list, which decides between
            // overlapping tools in hitTest().
            tool.rect = area;
            tool.text = text;
            return;
        }
    tools_.push_back(Tool{window, id, area, text});
}

void TooltipControl::removeTool(Window* window, uint32_t id) {
    std::erase_if(tools_, [&](const Tool& t) { return t.window == window && t.id == id; });
    // Without this the pending timer or the visible tip would go on for a tool that is no longer
    // in the list.
    if (hot_ && hotWindow_ == window && hotId_ == id) {
        hot_ = false;
        hide();
    }
}

bool TooltipControl::hasTool(Window* window, uint32_t id) const {
    return std::any_of(tools_.begin(), tools_.end(),
                       [&](const Tool& t) { return t.window == window && t.id == id; });
}

void TooltipControl::forgetWindow(Window* window) {
    std::erase_if(tools_, [&](const Tool& t) { return t.window == window; });
    if (hot_ && hotWindow_ == window) {
        hot_ = false;
        // Cleared so that no pointer to the forgotten window stays behind.
        hotWindow_ = nullptr;
        hide();
    }
}

const TooltipControl::Tool* TooltipControl::hitTest(Window* window, Point pos) const {
    // Where tools overlap, the one added first wins.
    for (const Tool& tool : tools_)
        if (tool.window == window && tool.rect.contains(pos)) return &tool;
    return nullptr;
}

void TooltipControl::relayEvent(const Message& message) {
    switch (message.code) {
        case kMsgMouseMove: {
            lastScreen_ = message.screenPos;
            const Tool* tool = hitTest(message.window, message.pos);
            bool same = tool && hot_ && tool->window == hotWindow_ && tool->id == hotId_;
            // Moves within the hot tool neither restart the delay nor lift the suppression. The
            // 500 ms thus count from entering the tool: enter at 0, move at 300, and the tip still
            // comes at 500, at the newer position.
            if (same) return;
            hide();
            suppressed_ = false;
            hot_ = tool != nullptr;
            hotWindow_ = tool ? tool->window : nullptr;
            hotId_ = tool ? tool->id : 0;
            if (hot_) initialTimer_ = TimerService::start(this, kInitialDelayMs);
            break;
        }
        case kMsgLButtonDown:
        case kMsgRButtonDown:
        case kMsgMButtonDown:
        case kMsgMouseWheel:
            hide();
            // The tool stays hot, so further moves on it return early above and no tip comes until
            // the pointer has left it.
            suppressed_ = hot_;
            break;
        case kMsgMouseLeave:
            // A leave message from another window says nothing about the hot tool and is ignored.
            if (hot_ && message.window == hotWindow_) {
                hot_ = false;
                hide();
            }
            break;
        default:
            break;
    }
}

void TooltipControl::onTimer(uint32_t id) {
    if (id == initialTimer_) {
        // The timer serves once per entry, so it is stopped at its first firing.
        TimerService::stop(this, initialTimer_);
        initialTimer_ = 0;
        const Tool* tool = nullptr;
        // Looked up again by window and id, since the entry may have been replaced or moved within
        // the list during the delay.
        for (const Tool& t : tools_)
            if (hot_ && t.window == hotWindow_ && t.id == hotId_) tool = &t;
        if (!tool || suppressed_ || tool->text.empty()) return;
        showing_ = true;
        if (!popup_) popup_ = std::make_unique<Popup>();
        QLabel& label = popup_->label;
        // Zero or a negative width, such as the initial -1, means no limit.
        label.setMaximumWidth(maxWidth_ > 0 ? maxWidth_ : QWIDGETSIZE_MAX);
        label.setText(toQString(tool->text));
        label.adjustSize();
        label.move(lastScreen_.x, lastScreen_.y + kTipOffsetY);
        label.show();
        popTimer_ = TimerService::start(this, autoPopMs_);
    } else if (id == popTimer_) {
        hide();
        suppressed_ = true;  // not again until the pointer finds another tool
    }
}

uint32_t TooltipControl::shownToolId() const {
    return showing_ ? hotId_ : 0;
}
Window* TooltipControl::shownWindow() const {
    return showing_ ? hotWindow_ : nullptr;
}

std::string TooltipControl::shownText() const {
    if (!showing_) return {};
    for (const Tool& t : tools_)
        if (t.window == hotWindow_ && t.id == hotId_) return t.text;
    return {};
}

void TooltipControl::hide() {
    stopTimers();
    showing_ = false;
    if (popup_) popup_->label.hide();
}

void TooltipControl::stopTimers() {
    // An id of 0 stands for a timer that is not running.
    if (initialTimer_) TimerService::stop(this, initialTimer_);
    if (popTimer_) TimerService::stop(this, popTimer_);
    initialTimer_ = popTimer_ = 0;
}

}  // namespace lh
