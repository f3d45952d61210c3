#pragma once

#include <cstdint>

#include "platform/TimerClient.h"
#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/WeakPtr.h"

namespace lh {

class PaneNavigator;

// The base of every task pane the main window shows: a container whose
// command handler passes what the pane does not take on to the navigator's,
// with the hooks the navigator and the main frame call.
//
// A pane may be released while its own code runs: a command can switch panes,
// and the new pane's activation may process events in which the navigator's
// release timer fires. So the pane holds a count on itself for the whole of
// each command dispatch and each timer callback, and the navigator holds it
// around every call it makes into it; a released pane goes when the last of
// these ends.
class PaneBase : public ContainerElement, public TimerClient {
public:
    // Id 0, not transparent. The activation-notify flag starts set.
    explicit PaneBase(PaneNavigator* navigator);
    ~PaneBase() override;

    // Null once the navigator is gone.
    PaneNavigator* navigator() const { return navigator_.get(); }
    // What the pane's own elements report to; its next handler is the navigator's.
    CommandHandler* commandHandler() { return &handler_; }

    // Whether the navigator calls onActivate and onDeactivate.
    void setActivationNotify(bool notify) { activationNotify_ = notify; }
    bool activationNotify() const { return activationNotify_; }

    virtual void onActivate() {}
    virtual void onDeactivate() {}
    // A key pressed in the main window (`key` a VirtualKey code); true when
    // the pane took it. The default takes F1 and shows help topic 0, and Tab
    // and Shift+Tab, which move the focus through every control of the pane.
    virtual bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus);
    // The main frame applied an order-completion report.
    virtual void onOrderCompleted() {}
    // The navigator's order hook (notifyOrderPane), for the panes that place orders.
    virtual void onOrderEvent(int32_t code) { (void)code; }

    // The pane's own share of its commands; false passes the command on to
    // the navigator.
    virtual bool handleCommand(UiElement* sender, int32_t code);

    // Timers of the pane arrive here, with the pane held.
    virtual void onPaneTimer(uint32_t id) { (void)id; }
    void onTimer(uint32_t id) final;

private:
    class Handler : public CommandHandler {
    public:
        explicit Handler(PaneBase* owner) : owner_(owner) {}
        bool dispatch(UiElement* source, const CommandEvent* event) override;
        bool handleCommand(UiElement* sender, int32_t code) override;

    private:
        PaneBase* owner_;
    };

    Handler handler_{this};
    WeakPtr<PaneNavigator> navigator_;
    bool activationNotify_ = true;
};

}  // namespace lh
