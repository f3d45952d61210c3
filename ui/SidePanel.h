#pragma once

#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/ImageElement.h"

namespace lh {

// The base of the right-hand panels of the task panes: kBackgroundBitmap tiled
// behind everything, and a command handler that takes nothing itself, so every command
// of the panel's buttons goes on to the owner pane's handler.
class SidePanel : public ContainerElement {
public:
    static constexpr int32_t kBackgroundBitmap = 178;

    // `ownerPane`: the pane's handler; null for a panel without a pane.
    explicit SidePanel(CommandHandler* ownerPane);

    // What the panel's buttons report to; derived panels handle what they
    // want by subscribing a handler of their own in front of it.
    CommandHandler* commandHandler() { return &handler_; }
    ImageElement* background() const { return background_.get(); }

private:
    CommandHandler handler_;
    RefPtr<ImageElement> background_;
};

}  // namespace lh
