/*
 * Shows a modal price list: product prices, postal shipping prices for the stored address, and the
 * discounts still open. run() keeps the Dialog on its stack and blocks in runModal(); the init
 * message reaches dialogProc(), which has onInitDialog() build the close button, style the
 * controls and fill them in. A click on that button comes back through handleCommand(), which ends
 * the dialog by way of dialog_. That pointer, the element host and the button live just as long as
 * the dialog is up, so run() clears them before it returns.
 */
#include "app/PriceInfoDialog.h"

#include "core/TextHelpers.h"
#include "ordering/CustomerInfo.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/PriceInfo.h"
#include "platform/qt/Color.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ContainerElement.h"
#include "ui/DialogElementHost.h"
#include "ui/FontTable.h"
#include "ui/ImageButton.h"

namespace lh {

namespace {

constexpr Color kWhite = rgb(255, 255, 255);
// The byte order is blue, green, red, so 0x009AFF is red 255, green 154, blue 0; read as RRGGBB it
// would come out blue.
constexpr Color kTitleColour = 0x009AFF;  // 0x00BBGGRR: orange
constexpr Color kTextColour = 0x309A30;   // green
constexpr Color kRowColour = 0x666666;    // grey

// A null font leaves the control with the font it has. The colour that comes with the style is not
// used: the caller's colour is set, on white to match the dialog's background.
void styleControl(Dialog& dialog, int32_t id, int32_t textStyle, Color colour) {
    const std::pair<Font, uint32_t> style = FontTable::appStyle(textStyle);
    if (!style.first.isNull()) dialog.setControlFont(id, style.first);
    dialog.setControlColors(id, colour, kWhite);
}

}  // namespace

// `settings` and `store` are kept as plain pointers and not owned, so when given they must stay
// valid for as long as the dialog is used.
PriceInfoDialog::PriceInfoDialog(const ApplicationConfig& config, const ResourceLibrary& resources,
                                 SettingsAccess* settings, SettingsStore* store)
    : config_(config), resources_(resources), settings_(settings), store_(store) {}

// Defined here, where the element host and SettingsAccess are complete types; the header only
// declares them, and unique_ptr cannot delete an incomplete type.
PriceInfoDialog::~PriceInfoDialog() = default;

// The caller's settings win. Without them an own SettingsAccess is made on first use and kept, so
// later calls return the same object.
SettingsAccess& PriceInfoDialog::settings() {
    if (settings_) return *settings_;
    if (!ownSettings_) ownSettings_ = std::make_unique<SettingsAccess>();
    return *ownSettings_;
}

int32_t PriceInfoDialog::run(Window* owner) {
    Dialog dialog(this, kDialog, owner);
    dialog_ = &dialog;
    const int32_t result = dialog.runModal();
    // The element host must go before the dialog it lies in.
    host_.reset();
    // The host was built on a plain pointer to closeHost_, so these references are dropped after
    // it. From here closeButton() gives null again, and a late command finds no dialog_ to end.
    close_ = nullptr;
    closeHost_ = nullptr;
    dialog_ = nullptr;
    return result;
}

bool PriceInfoDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog_ = &dialog;
            onInitDialog(dialog);
            return true;
        case DialogMessage::kClose:
            dialog.end(Dialog::kCancel);
            return true;
        // Resetting here takes the host down while the dialog is still being destroyed; the reset
        // in run() then finds it empty, which does no harm. False leaves the message to the
        // default handling.
        case DialogMessage::kDestroy:
            host_.reset();
            return false;
        default:
            return false;
    }
}

bool PriceInfoDialog::handleCommand(UiElement* sender, int32_t) {
    // Returning false passes on commands that are not from the close button, and those that come
    // when no dialog is up.
    if (!sender || sender->getId() != kCloseButton || !dialog_) return false;
    dialog_->end(1);
    return true;
}

void PriceInfoDialog::onInitDialog(Dialog& dialog) {
    dialog.setBackgroundColor(kWhite);

    // The close button: an element over the layout's placeholder.
    closeHost_ = makeRef<ContainerElement>(0, false);
    closeHost_->setBackgroundColor(kWhite);
    close_ = makeRef<ImageButton>(kCloseButton, kCloseBitmap, this, 0, 3, int32_t(kMaskKey));
    host_ = std::make_unique<DialogElementHost>(dialog, kCloseButton, closeHost_.get());
    closeHost_->addChild(close_.get());
    // The placeholder control and the image button share id 101. This hides the dialog's control,
    // while handleCommand() knows the element by the same number.
    dialog.showControl(kCloseButton, false);

    styleControl(dialog, kTitle, 20, kTitleColour);
    dialog.setControlText(kTitle, config_.resourceText15());
    for (int32_t id : {kPricesText, kDiscountsHeading}) styleControl(dialog, id, 23, kTextColour);
    for (int32_t id : {kName4x6, kPrice4x6, kName5x7, kPrice5x7, kName8x10, kPrice8x10,
                       kNamePhotoCD, kPricePhotoCD, kNote})
        styleControl(dialog, id, 24, kRowColour);
    for (int i = 0; i < 4; ++i) {
        styleControl(dialog, kShipNames[i], 24, kRowColour);
        styleControl(dialog, kShipPrices[i], 24, kRowColour);
    }
    styleControl(dialog, kShippingHeading, 24, kRowColour);
    styleControl(dialog, kShippingHeading, 22, kRowColour);
    dialog.setControlText(kNote, resources_.string(kNoteString));
    // The discount text gets a font but no colours, so styleControl(), which sets both, does not
    // fit here.
    const std::pair<Font, uint32_t> discountStyle = FontTable::appStyle(21);
    if (!discountStyle.first.isNull()) dialog.setControlFont(kDiscountText, discountStyle.first);
    dialog.setControlColors(Dialog::kOk, kColorDefault, kWhite);

    dialog.setControlText(kDiscountText, discountText(config_.resourceText17()));
    dialog.focusControl(kDiscountText);
    showPrices(dialog);
    dialog.centerOverOwner();
}

// The three print sizes are filled in without a condition. The photo CD line depends on the
// configuration having that product; otherwise both its controls are hidden and their texts left
// untouched.
void PriceInfoDialog::showPrices(Dialog& dialog) {
    dialog.setControlText(kName4x6, config_.name4x6());
    dialog.setControlText(kPrice4x6, config_.price4x6Text());
    dialog.setControlText(kName5x7, config_.name5x7());
    dialog.setControlText(kPrice5x7, config_.price5x7Text());
    dialog.setControlText(kName8x10, config_.name8x10());
    dialog.setControlText(kPrice8x10, config_.price8x10Text());
    const bool photoCD = config_.productPhotoCD() != nullptr;
    if (photoCD) {
        dialog.setControlText(kNamePhotoCD, config_.namePhotoCD());
        dialog.setControlText(kPricePhotoCD, config_.pricePhotoCDText());
    }
    dialog.showControl(kNamePhotoCD, photoCD);
    dialog.showControl(kPricePhotoCD, photoCD);
    showShipping(dialog);
}

void PriceInfoDialog::showShipping(Dialog& dialog) {
    CustomerInfo shipping;
    shipping.loadShipping(store_);
    // All four pairs are hidden first, so a row that is not filled below stays out of sight. With
    // two rows, pairs 0 and 1 can appear and pairs 2 and 3 stay hidden.
    for (int i = 0; i < 4; ++i) {
        dialog.showControl(kShipNames[i], false);
        dialog.showControl(kShipPrices[i], false);
    }
    const std::string format = resources_.string(kPriceFormat);
    const std::vector<PriceInfo::ShipRow> rows = PriceInfo::postalShipRows(config_, shipping, 4);
    // The row number indexes the four-entry control arrays directly, so the limit of 4 passed
    // above must not exceed their size.
    for (size_t i = 0; i < rows.size(); ++i) {
        dialog.setControlText(kShipNames[i], rows[i].name);
        dialog.showControl(kShipNames[i], true);
        // A row without a price shows its name alone; its price control stays hidden from the loop
        // above.
        if (rows[i].hasPrice) {
            dialog.setControlText(kShipPrices[i],
                                  formatText(format, {formatAmount(rows[i].amount)}));
            dialog.showControl(kShipPrices[i], true);
        }
    }
}

// The usage list is loaded anew on each call, through settings(), so a call may create the
// dialog's own SettingsAccess.
std::string PriceInfoDialog::discountText(const std::string& text) {
    DiscountUsageList usage;
    usage.load(settings(), config_);
    return PriceInfo::discountNote(text, usage);
}

std::string PriceInfoDialog::formatAmount(double amount) {
    return PriceInfo::formatAmount(amount);
}

}  // namespace lh
