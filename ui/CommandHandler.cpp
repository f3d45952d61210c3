/*
 * Passes a command along the chain of handlers until one takes it, and on destruction leaves the
 * subscribed elements, walking a copy of sources_ so that changes to it cannot upset the loop.
 */
#include "ui/CommandHandler.h"

#include "ui/InputElement.h"

namespace lh {

CommandHandler::~CommandHandler() {
    for (auto& source : std::vector<WeakPtr<InputElement>>(sources_))
        if (InputElement* element = source.get()) element->commandListeners_.remove(this);
}

bool CommandHandler::dispatch(UiElement* source, const CommandEvent* event) {
    if (handleCommand(event->sender, event->code)) return true;
    if (CommandHandler* next = next_.get()) return next->dispatch(source, event);
    return false;
}

bool CommandHandler::handleCommand(UiElement*, int32_t) {
    return false;
}

}  // namespace lh
