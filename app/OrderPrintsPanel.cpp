/*
 * Builds the order panel as a single column of rows, from the home button at the top to the
 * place-order button at the bottom. Two facts settled at construction decide which rows appear:
 * whether a photo-CD product exists and how many CD writers are found. Every clickable widget is
 * also kept in buttons_, the list that button() searches and enableAll() walks. The panel does no
 * ordering itself: clicks go to the command handler, and the code outside sets the state that is
 * shown.
 */
#include "app/OrderPrintsPanel.h"

#include "core/TextHelpers.h"
#include "platform/qt/Color.h"
#include "resources/ResourceLibrary.h"
#include "shared/cdwrite/CDWriteIface.h"
#include "shared/cdwrite/SettingsCdDriveSettings.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "ui/FontTable.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "ui/SelectionGroup.h"
#include "ui/Side.h"
#include "ui/TextLabel.h"
#include "ui/ToggleImageButton.h"

namespace lh {

namespace {

const int32_t kMask = static_cast<int32_t>(kMaskKey);
constexpr int32_t kLabelStyle = 18;
constexpr int32_t kButtonTextStyle = 11;
constexpr int32_t kRowHeight = 32;
constexpr int32_t kSeparatorHeight = 11;
// Without a writer the radio row keeps a little room of its own.
constexpr int32_t kNoWriterHeight = 8;
constexpr int32_t kRadioRowsHeight = 52;
constexpr Color kSeparatorColour = rgb(190, 190, 190);
constexpr uint32_t kMoreName = 6031;
constexpr uint32_t kFewerName = 6032;

// Makes a label in the panel's text style; when that style has no font, the label keeps its own
// font and colour. The captions beside the radio buttons pass id 0.
RefPtr<TextLabel> label(int32_t id, const std::string& caption) {
    auto text = makeRef<TextLabel>(caption, true);
    text->setId(id);
    auto [font, colour] = FontTable::appStyle(kLabelStyle);
    if (!font.isNull()) text->setFont(font, static_cast<Color>(colour));
    text->setAlignment(kAlignLeft, kAlignCenter);
    return text;
}

// The line is the bottom border of an otherwise empty container, inset by 8 on both sides; the
// height of its row sets the space above it.
RefPtr<ContainerElement> separator(int32_t id) {
    auto line = makeRef<ContainerElement>(id, true);
    line->setBorder(1, kSeparatorColour, kSideBottom);
    line->setMargin(8, kSideLeft | kSideRight);
    line->setAlignment(kAlignStretch, kAlignStretch);
    return line;
}

}  // namespace

// The drive settings and the session live only for this call, so nothing of the search remains but
// the count.
int OrderPrintsPanel::countWriters(SettingsStore* store) {
    SettingsStore* settings = store ? store : openSettingsStore();
    SettingsCdDriveSettings drives(*settings);
    CDWriteIface session(drives);
    return session.findWriters();
}

OrderPrintsPanel::OrderPrintsPanel(CommandHandler* ownerPane, const ResourceLibrary& resources,
                                   bool hasPhotoCD, bool expressBuy, SettingsStore* store)
    : SidePanel(ownerPane), resources_(resources) {
    setLayoutBusy(true);
    // Counted once, before any row is built, because the count decides whether the radio buttons
    // exist. A writer that turns up later does not change this panel.
    writers_ = countWriters(store);

    grid_ = makeRef<GridLayout>(0, 1, true);
    grid_->setAlignment(kAlignStretch, kAlignStretch);
    grid_->setColumnSize(0, GridLayout::kAuto);
    // Appends one row and places the child in it. A null child leaves an empty gap of that height.
    // Rows appear in the order of the calls, so moving a call moves its widget.
    auto row = [this](UiElement* child, float height) {
        const int32_t at = grid_->addRow();
        grid_->setRowSize(at, height);
        if (child) grid_->addChildAt(child, at, 0);
    };

    auto home = makeButton(kHomeCommand, kHomeBitmap);
    home->setAlignment(kAlignLeft, kAlignCenter);
    home->setMargin(8, kSideLeft);
    home->setTooltipFromResource(kHomeCommand);
    row(home.get(), kRowHeight);
    row(separator(kSeparatorTop).get(), kSeparatorHeight);

    // Check buttons: a click does not flip them; the pane shows their state.
    const int32_t checkStyle = ButtonElement::kCheckShowsPressed;
    auto caption = [this](ImageButton& button, uint32_t textId) {
        button.setText(resources_.caption(textId), 1);
        button.setFont(kButtonTextStyle);
    };
    twoOfEach_ = makeButton(kTwoOfEachCommand, kTwoOfEachBitmap, checkStyle);
    caption(*twoOfEach_, kTwoOfEachText);
    row(twoOfEach_.get(), kRowHeight);
    oneOfEach_ = makeButton(kOneOfEachCommand, kOneOfEachBitmap, checkStyle);
    caption(*oneOfEach_, kOneOfEachText);
    row(oneOfEach_.get(), kRowHeight);
    // Without the product no row is added and photoOnCD_ stays null, so users of photoOnCD() have
    // to test it.
    if (hasPhotoCD) {
        photoOnCD_ = makeButton(kPhotoOnCDCommand, kPhotoOnCDBitmap, checkStyle);
        caption(*photoOnCD_, kPhotoOnCDText);
        row(photoOnCD_.get(), kRowHeight);
    }
    express_ = makeRef<ToggleImageButton>(kExpressBuyCommand, kExpressOffBitmap, kExpressOnBitmap,
                                          commandHandler(), 0, 3, kMask);
    // Toggle buttons are not made by makeButton, so they have to be added to the list by hand;
    // otherwise button() would not find them and enableAll() would skip them.
    buttons_.push_back(express_);
    // Needs express_ to be set already, as showExpressBuy uses it without a test.
    showExpressBuy(expressBuy);
    row(express_.get(), kRowHeight);
    row(separator(kSeparatorSizes).get(), kSeparatorHeight);

    // The second number is used twice in sizeRow: 480, for example, is both the string id of the
    // size caption and the id given to the badge image.
    row(sizeRow(kLabel4x6, 480, kMore4x6, kLess4x6).get(), kRowHeight);
    row(sizeRow(kLabel5x7, 481, kMore5x7, kLess5x7).get(), kRowHeight);
    row(sizeRow(kLabel8x10, 482, kMore8x10, kLess8x10).get(), kRowHeight);

    if (writers_ > 0) {
        auto radios = makeRef<GridLayout>(2, 2, true);
        radios->setColumnSize(0, 28);
        radios->setColumnSize(1, GridLayout::kAuto);
        radios->setAlignment(kAlignStretch, kAlignStretch);
        radios_ = makeRef<SelectionGroup>();
        int32_t at = 0;
        // Upload takes row 0 and write-to-CD row 1. Each command id is also the string id of the
        // caption beside its button, so 484 and 479 must exist as strings too.
        for (int32_t id : {kUploadCommand, kWriteCDCommand}) {
            auto radio = makeRef<ToggleImageButton>(id, kRadioOffBitmap, kRadioOnBitmap,
                                                    commandHandler(), 0, 3, kMask);
            radio->setMargin(8, kSideLeft);
            buttons_.push_back(radio);
            radios_->add(radio.get());
            radios->addChildAt(radio.get(), at, 0);
            radios->addChildAt(label(0, resources_.caption(uint32_t(id))).get(), at, 1);
            (id == kUploadCommand ? upload_ : writeCD_) = radio;
            ++at;
        }
        // The choice starts on upload. Without a writer this whole branch is skipped, and upload_,
        // writeCD_ and radios_ stay null.
        upload_->setChecked(true);
        row(radios.get(), kRadioRowsHeight);
    } else {
        row(nullptr, kNoWriterHeight);
    }

    // The command id 497 is passed as the bitmap id as well.
    auto place = makeButton(kPlaceOrderCommand, kPlaceOrderCommand);
    row(place.get(), 44);
    // This empty last row takes the height left over, which keeps the fixed rows together at the
    // top.
    row(nullptr, GridLayout::kAuto);
    addChild(grid_.get());
    setLayoutBusy(false);
}

OrderPrintsPanel::~OrderPrintsPanel() = default;

// Creates a button that reports to the panel's command handler and registers it in buttons_, so
// callers only have to place it. A style of 0 gives a plain button.
RefPtr<ImageButton> OrderPrintsPanel::makeButton(int32_t id, int32_t bitmapId, int32_t style) {
    auto button = makeRef<ImageButton>(id, bitmapId, commandHandler(), style, 3, kMask);
    buttons_.push_back(button);
    return button;
}

// Builds one size row with four columns: caption, badge, more and less. The first two have fixed
// widths of 70 and 40, and the two buttons share the rest.
RefPtr<GridLayout> OrderPrintsPanel::sizeRow(int32_t labelId, int32_t badgeId, int32_t more,
                                             int32_t less) {
    auto grid = makeRef<GridLayout>(1, 4, true);
    grid->setAlignment(kAlignStretch, kAlignStretch);
    grid->setColumnSize(0, 70);
    grid->setColumnSize(1, 40);
    grid->setColumnSize(2, GridLayout::kAuto);
    grid->setColumnSize(3, GridLayout::kAuto);
    // Pictures only: screen readers name them for the size they change.
    const std::string size = resources_.caption(uint32_t(badgeId));
    auto text = label(labelId, size);
    text->setMargin(12, kSideLeft);
    grid->addChildAt(text.get(), 0, 0);
    auto badge = makeRef<ImageElement>(badgeId, 1, kMask, ImageElement::kNatural);
    badge->setAlignment(kAlignCenter, kAlignCenter);
    grid->addChildAt(badge.get(), 0, 1);
    auto moreButton = makeButton(more, kMoreBitmap);
    // The size caption is put into the name pattern, so the buttons of the three rows, which share
    // the same two pictures, get different spoken names.
    moreButton->setAccessName(formatText(resources_.string(kMoreName), {size}));
    grid->addChildAt(moreButton.get(), 0, 2);
    auto lessButton = makeButton(less, kLessBitmap);
    lessButton->setAccessName(formatText(resources_.string(kFewerName), {size}));
    grid->addChildAt(lessButton.get(), 0, 3);
    return grid;
}

// Returns null when no button has the id, for example 496 without a photo-CD product or 484
// without a CD writer. The pointer is borrowed; the panel keeps its own reference.
ImageButton* OrderPrintsPanel::button(int32_t id) const {
    for (const RefPtr<ButtonElement>& b : buttons_)
        if (b->getId() == id) return static_cast<ImageButton*>(b.get());
    return nullptr;
}

// Changes only what the button shows; no setting is written here.
void OrderPrintsPanel::showExpressBuy(bool on) {
    express_->setChecked(on);
}

// Acts on the entries of buttons_ alone. Labels, badges and separators are not in that list, so
// they look the same either way.
void OrderPrintsPanel::enableAll(bool enabled) {
    for (const RefPtr<ButtonElement>& b : buttons_) b->enable(enabled);
}

}  // namespace lh
