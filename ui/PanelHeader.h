#pragma once

#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"

namespace lh {

// The heading row of a panel on white: the title image on the left, and on
// the right an optional button kExtraButton and the help button kHelpButton.
// Their commands go on to the owner pane's handler (kHelpButton is the help
// command).
class PanelHeader : public ContainerElement {
public:
    static constexpr int32_t kExtraButton = 639;
    static constexpr int32_t kHelpButton = 461;

    PanelHeader(CommandHandler* ownerPane, int32_t titleBitmapId, bool withButton);

    GridLayout* grid() const { return grid_.get(); }
    ImageElement* title() const { return title_.get(); }
    ImageButton* extraButton() const { return extra_.get(); }
    ImageButton* helpButton() const { return help_.get(); }
    CommandHandler* commandHandler() { return &handler_; }

private:
    CommandHandler handler_;
    RefPtr<GridLayout> grid_;
    RefPtr<ImageElement> title_;
    RefPtr<ImageButton> extra_;
    RefPtr<ImageButton> help_;
};

}  // namespace lh
