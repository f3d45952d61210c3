/*
 * Lays out the title row in the constructor: a grid of one row and three columns with the home
 * button on the left, an inner grid with the label, title box and captions button in the middle,
 * and the publish button on the right. The controls that act get the handler from
 * commandHandler(), so their commands bypass this class. Afterwards the panel only reads and sets
 * the title box's text.
 */
#include "app/AlbumTitlePanel.h"

#include "app/Application.h"
#include "platform/qt/Color.h"
#include "shared/config/ApplicationConfig.h"
#include "ui/EditBox.h"
#include "ui/FontTable.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "ui/Side.h"

namespace lh {
namespace {

constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);
constexpr Color kTitleBorder = rgb(93, 93, 93);
// Every side and both gaps.
constexpr int32_t kTitleBorderSides = 63;

}  // namespace

AlbumTitlePanel::AlbumTitlePanel(CommandHandler* ownerPane) : SidePanel(ownerPane) {
    CommandHandler* handler = commandHandler();
    grid_ = makeRef<GridLayout>(1, 3);
    grid_->setMargin(10, kSideLeft | kSideRight);
    grid_->setMargin(15, kSideTop | kSideBottom);
    // The two outer columns are sized to their buttons; the middle one gets no size here.
    grid_->setColumnSize(0, GridLayout::kFitChild);
    grid_->setColumnSize(2, GridLayout::kFitChild);
    addChild(grid_.get());

    auto home = makeRef<ImageButton>(kHomeButton, kHomeBitmap, handler, 0, 3, kMask);
    home->setAlignment(kAlignLeft, kAlignCenter);
    home->setMargin(8, kSideLeft | kSideTop);
    home->setTooltipFromResource(kHomeButton);
    grid_->addChildAt(home.get(), 0, 0);

    // Two rows by two columns: the label at 0,0, the title box below it at 1,0 and the captions
    // button beside the box at 1,1. Cell 0,1 stays empty.
    auto inner = makeRef<GridLayout>(2, 2);
    inner->setAlignment(kAlignLeft, kAlignKeep);
    inner->setRowSize(0, GridLayout::kFitChild);
    inner->setAllColumnSizes(GridLayout::kFitChild);
    auto label = makeRef<ImageElement>(kTitleLabel, 1, kMask, ImageElement::kNatural);
    label->setAlignment(kAlignLeft, kAlignCenter);
    label->setMargin(8, kSideLeft);
    inner->addChildAt(label.get(), 0, 0);

    title_ = makeRef<EditBox>(handler, 0, 0);
    title_->setId(kTitleEdit);
    title_->setRect({0, 0, kTitleWidth, kTitleHeight});
    title_->setAlignment(kAlignLeft, kAlignTop);
    title_->setMargin(10, kSideLeft | kSideTop);
    auto [font, colour] = FontTable::appStyle(kTextStyle);
    // The qualified name calls UiElement's own setFont, which takes the colour too, whatever
    // EditBox declares under that name.
    title_->UiElement::setFont(font, static_cast<Color>(colour));
    title_->setBorder(1, kTitleBorder, kTitleBorderSides);
    title_->setTooltipFromResource(kTitleEdit);
    // Without an application, or with a configured length of 0 or less, no limit is set on the
    // box.
    if (Application* app = getApp()) {
        const int32_t limit = app->getAppConfig().albumTitleMaxLength();
        if (limit > 0) title_->setTextLimit(limit);
    }
    inner->addChildAt(title_.get(), 1, 0);

    // One number serves as both command id and bitmap here and for the publish button; the home
    // button has a separate bitmap number.
    captions_ = makeRef<ImageButton>(kCaptionsButton, kCaptionsButton, handler, 0, 3, kMask);
    captions_->setAlignment(kAlignLeft, kAlignTop);
    captions_->setMargin(8, kSideLeft | kSideTop);
    captions_->setTooltipFromResource(kCaptionsButton);
    inner->addChildAt(captions_.get(), 1, 1);
    grid_->addChildAt(inner.get(), 0, 1);

    publish_ = makeRef<ImageButton>(kPublishButton, kPublishButton, handler, 0, 3, kMask);
    publish_->setAlignment(kAlignRight, kAlignCenter);
    publish_->setMargin(8, kSideTop | kSideRight);
    publish_->setTooltipFromResource(kPublishButton);
    grid_->addChildAt(publish_.get(), 0, 2);
}

// Defined where EditBox and ImageButton are complete types, since the members release them here.
AlbumTitlePanel::~AlbumTitlePanel() = default;

std::string AlbumTitlePanel::title() const {
    // title_ is set in the constructor and not replaced later, so it needs no null check.
    return title_->getText();
}

void AlbumTitlePanel::setTitle(const std::string& text) {
    title_->setText(text);
}

}  // namespace lh
