/*
 * Arranges three buttons in a one-row grid of three columns, with home in the first and a stack of
 * slide show and options in the second. Each button carries the owner pane's command handler, so
 * the panel has no click code of its own.
 */
#include "app/ProjectsPanel.h"

#include "platform/qt/Color.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"
#include "ui/StackPanel.h"

namespace lh {

namespace {

constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);
constexpr int32_t kMargin = 8;

}  // namespace

ProjectsPanel::ProjectsPanel(CommandHandler* ownerPane) : SidePanel(ownerPane) {
    grid_ = makeRef<GridLayout>(1, 3, true);
    grid_->setAlignment(kAlignStretch, kAlignStretch);
    grid_->setRowSize(0, GridLayout::kAuto);
    grid_->setColumnSize(0, GridLayout::kFitChild);
    grid_->setColumnSize(1, GridLayout::kAuto);
    addChild(grid_.get());

    home_ = makeRef<ImageButton>(kHomeButton, kHomeBitmap, commandHandler(), 0, 3, kMask);
    home_->setMargin(kMargin, kSideLeft | kSideTop | kSideRight);
    home_->setTooltipFromResource(kHomeButton);
    grid_->addChildAt(home_.get(), 0, 0);

    stack_ = makeRef<StackPanel>(true);
    stack_->setAlignment(kAlignCenter, kAlignCenter);
    // One number serves as both the command id and the bitmap here, while the other two buttons
    // have a bitmap id of their own.
    slideshow_ =
        makeRef<ImageButton>(kSlideshowButton, kSlideshowButton, commandHandler(), 0, 3, kMask);
    slideshow_->setMargin(kMargin, kSideLeft | kSideTop | kSideRight);
    slideshow_->setTooltipFromResource(kSlideshowButton);
    stack_->addChild(slideshow_.get());
    options_ = makeRef<ImageButton>(kOptionsButton, kOptionsBitmap, commandHandler(), 0, 3, kMask);
    options_->setMargin(kMargin, kSideLeft | kSideTop | kSideRight);
    options_->setTooltipFromResource(kOptionsButton);
    stack_->addChild(options_.get());
    grid_->addChildAt(stack_.get(), 0, 1);

    // As wide as the home button's column, so the stack sits in the middle.
    grid_->fitToContent();
    grid_->setColumnSize(2, static_cast<float>(grid_->columnWidth(0)));
}

// Gives null for an id that is none of the three.
ImageButton* ProjectsPanel::button(int32_t id) const {
    for (ImageButton* b : {home_.get(), slideshow_.get(), options_.get()})
        if (b->getId() == id) return b;
    return nullptr;
}

}  // namespace lh
