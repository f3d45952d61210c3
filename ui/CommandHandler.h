#pragma once

#include <cstdint>
#include <vector>

#include "ui/CommandEvent.h"
#include "ui/WeakPtr.h"

namespace lh {

class InputElement;
class UiElement;

// A link in the chain that commands climb: panel, pane, pane navigator,
// application. Subscribed to the elements whose commands it wants
// (InputElement::addCommandHandler). Both links are plain pointers that clear
// themselves: when the next handler is destroyed the chain ends here, and a
// destroyed handler leaves every element it was subscribed to.
class CommandHandler : public Trackable {
public:
    CommandHandler() = default;
    CommandHandler(const CommandHandler&) = delete;
    CommandHandler& operator=(const CommandHandler&) = delete;
    ~CommandHandler() override;

    // Offers the event to handleCommand; when that does not take it, passes it to
    // the next handler. Returns whether some handler took it.
    virtual bool dispatch(UiElement* source, const CommandEvent* event);
    // True when the command was handled.
    virtual bool handleCommand(UiElement* sender, int32_t code);

    void setNext(CommandHandler* next) { next_ = next; }
    CommandHandler* next() const { return next_.get(); }

    // How listener sets call a handler.
    void onEvent(UiElement* source, const CommandEvent* event) { dispatch(source, event); }

private:
    friend class InputElement;
    WeakPtr<CommandHandler> next_;
    std::vector<WeakPtr<InputElement>> sources_;  // one entry per subscription
};

}  // namespace lh
