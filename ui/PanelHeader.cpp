/*
 * Builds the heading as a grid of one row and four columns, with the title in column 0 and the
 * buttons in columns 2 and 3; column 1 gets neither a child nor a size. Both buttons report to
 * handler_, which is chained to the owner pane.
 */
#include "ui/PanelHeader.h"

namespace lh {

PanelHeader::PanelHeader(CommandHandler* ownerPane, int32_t titleBitmapId, bool withButton)
    : ContainerElement(0, false) {
    setBackgroundColor(rgb(255, 255, 255));
    handler_.setNext(ownerPane);
    grid_ = makeRef<GridLayout>(1, 4, true);
    title_ = makeRef<ImageElement>(titleBitmapId, 1, -1, ImageElement::kNatural);
    title_->setAlignment(kAlignLeft, kAlignKeep);
    title_->setMargin(16, kSideRight);
    grid_->setColumnSize(0, GridLayout::kFitChild);
    grid_->addChildAt(title_.get(), 0, 0);
    // Without the button, extra_ stays null and column 2 stays empty.
    if (withButton) {
        extra_ = makeRef<ImageButton>(kExtraButton, kExtraButton, &handler_, 0, 3,
                                      static_cast<int32_t>(kMaskKey));
        extra_->setMargin(9, kSideRight);
        grid_->setColumnSize(2, GridLayout::kFitChild);
        grid_->addChildAt(extra_.get(), 0, 2);
    }
    help_ = makeRef<ImageButton>(kHelpButton, kHelpButton, &handler_, 0, 3, -1);
    help_->setMargin(9, kSideRight);
    grid_->setColumnSize(3, GridLayout::kFitChild);
    grid_->addChildAt(help_.get(), 0, 3);
    addChild(grid_.get());
}

}  // namespace lh
