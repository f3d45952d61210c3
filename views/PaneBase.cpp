#include "views/PaneBase.h"

#include "platform/qt/Keys.h"
#include "ui/FocusCycle.h"
#include "views/PaneNavigator.h"

namespace lh {

namespace {

// A count on `pane` for the length of a call; none for a pane nobody holds
// yet, which a count would destroy on release.
RefPtr<PaneBase> holdPane(PaneBase* pane) {
    return RefPtr<PaneBase>(pane->refCount() > 0 ? pane : nullptr);
}

}  // namespace

PaneBase::PaneBase(PaneNavigator* navigator) : ContainerElement(0, false), navigator_(navigator) {
    if (navigator) handler_.setNext(navigator);
}

PaneBase::~PaneBase() = default;

bool PaneBase::onKeyDown(uint32_t key, bool shift, bool, bool, bool) {
    if (key == kVkTab) {
        FocusCycle cycle;
        cycle.add(this);
        cycle.step(!shift);
        return true;
    }
    if (key != kVkF1) return false;
    if (PaneNavigator* n = navigator()) n->showHelp(0);
    return true;
}

bool PaneBase::handleCommand(UiElement*, int32_t) {
    return false;
}

void PaneBase::onTimer(uint32_t id) {
    RefPtr<PaneBase> hold = holdPane(this);
    onPaneTimer(id);
}

bool PaneBase::Handler::dispatch(UiElement* source, const CommandEvent* event) {
    // The pane, and with it this handler, stays until the dispatch is over.
    RefPtr<PaneBase> hold = holdPane(owner_);
    return CommandHandler::dispatch(source, event);
}

bool PaneBase::Handler::handleCommand(UiElement* sender, int32_t code) {
    return owner_->handleCommand(sender, code);
}

}  // namespace lh
