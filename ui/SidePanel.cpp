/*
 * Tiles one image behind the panel's children and chains its command handler to the owner's.
 */
#include "ui/SidePanel.h"

namespace lh {

SidePanel::SidePanel(CommandHandler* ownerPane) : ContainerElement(0, true) {
    handler_.setNext(ownerPane);
    background_ = makeRef<ImageElement>(kBackgroundBitmap, 1, -1, ImageElement::kTile);
    addChild(background_.get());
}

}  // namespace lh
