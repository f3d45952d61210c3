/*
 * Fills and runs the checkout's modal price window. run keeps the Dialog on its stack and waits
 * until dialogProc or handleCommand ends it. On kInit, onInitDialog builds the button's elements,
 * styles the controls and has showPrices and showShipping fill the rows from the configuration.
 * dialog_ points at that stack object and host_ is built on it, so both are cleared when the
 * dialog goes.
 */
#include "wizard/program/WizardPriceDialog.h"

#include <string>
#include <vector>

#include "ordering/CustomerInfo.h"
#include "ordering/PriceInfo.h"
#include "platform/qt/Window.h"
#include "shared/config/ApplicationConfig.h"
#include "ui/ContainerElement.h"
#include "ui/DialogElementHost.h"
#include "ui/ImageButton.h"
#include "ui/Side.h"
#include "wizard/program/CheckoutSheet.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/OrderTrayWindow.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

const int32_t kMask = static_cast<int32_t>(kMaskKey);
constexpr Color kGreen = rgb(48, 154, 48);
constexpr Color kGrey = rgb(102, 102, 102);

// A style without a font leaves the control's own font in place; the colours are set either way.
void styleControl(Dialog& dialog, int32_t control, int32_t textStyle, Color text) {
    const WizardTextStyle style = wizardTextStyle(textStyle);
    if (!style.font.isNull()) dialog.setControlFont(control, style.font);
    dialog.setControlColors(control, text, kCheckoutWhite);
}

}  // namespace

WizardPriceDialog::WizardPriceDialog(OrderCompletionController& controller)
    : controller_(controller) {}

WizardPriceDialog::~WizardPriceDialog() {
    // The host was given root_ as a bare pointer, so it goes before the references that keep the
    // elements alive.
    host_.reset();
}

int32_t WizardPriceDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    const int32_t result = dialog.runModal();
    // The dialog ends with this scope, so nothing may refer to it afterwards. If kDestroy has
    // already cleared both, doing it again changes nothing.
    host_.reset();
    dialog_ = nullptr;
    return result;
}

bool WizardPriceDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            onInitDialog(dialog);
            return true;
        case DialogMessage::kClose:
            dialog.end(Dialog::kCancel);
            return true;
        case DialogMessage::kDestroy:
            host_.reset();
            dialog_ = nullptr;
            // The message is used only for clearing up and is still reported as unhandled.
            return false;
        default:
            return false;
    }
}

bool WizardPriceDialog::handleCommand(UiElement* sender, int32_t) {
    // A null dialog_ means that no dialog is open, so there is nothing to end and the command is
    // refused.
    if (!sender || sender->getId() != kOkButton || !dialog_) return false;
    dialog_->end(Dialog::kOk);
    return true;
}

void WizardPriceDialog::onInitDialog(Dialog& dialog) {
    dialog_ = &dialog;
    dialog.setBackgroundColor(kCheckoutWhite);
    // The button's host spans the bottom of the client area; the button sits
    // centred, its top kButtonRise pixels above the bottom.
    const Rect client = dialog.window() ? dialog.window()->clientRect() : Rect{};
    const Rect strip = dialog.controlRect(kHost);
    root_ = makeRef<ContainerElement>(kHost, false);
    root_->setBackgroundColor(kCheckoutWhite);
    // Passing this as the handler is what brings the button's click to handleCommand.
    ok_ = makeRef<ImageButton>(kOkButton, kOkButton, this, 0, 3, kMask);
    ok_->setAlignment(kAlignCenter, kAlignTop);
    // The margin counts from the host's top, not the client area's: with a client height of 400
    // and a host starting at 340, it is 400 - 50 - 340 = 10. A host that starts lower than the
    // button should gives a negative value, which becomes 0.
    const int32_t top = client.height() - kButtonRise - strip.top;
    ok_->setMargin(top > 0 ? top : 0, kSideTop);
    host_ = std::make_unique<DialogElementHost>(dialog, kHost, root_.get());
    root_->addChild(ok_.get());

    const ApplicationConfig& config = *controller_.services().config;
    styleControl(dialog, kTitle, 5, kCheckoutOrange);
    for (int32_t heading : {993, 995}) styleControl(dialog, heading, 8, kGreen);
    // These are the name and price controls that showPrices and showShipping fill, and the note; a
    // control added to either needs its number here to get the same look.
    for (int32_t control : {973, 980, 974, 981, 975, 982, 977, 984, 1010, 1011, 1012, 1013, 1014,
                            1015, 1016, 1017, kNote})
        styleControl(dialog, control, 9, kGrey);
    styleControl(dialog, kDiscountLabel, 7, kGrey);
    // Only the font is set for the discount notes; their colours stay as they are.
    const WizardTextStyle notes = wizardTextStyle(6);
    if (!notes.font.isNull()) dialog.setControlFont(kDiscountNotes, notes.font);

    dialog.setControlText(kTitle, config.resourceText15());
    dialog.setControlText(kNote, wizardString(kNoteString));
    // A note the text already holds is not repeated.
    const std::string text =
        PriceInfo::discountNote(config.resourceText17(), controller_.discounts());
    dialog.setControlText(kDiscountNotes, text);
    dialog.focusControl(kDiscountNotes);
    showPrices(dialog);
    showShipping(dialog);
    dialog.centerOverOwner();
}

void WizardPriceDialog::showPrices(Dialog& dialog) {
    const ApplicationConfig& config = *controller_.services().config;
    struct Row {
        int32_t name, price;
        bool present;
        std::string productName, priceText;
    };
    // The texts are fetched for all four products before present is tested, so the configuration's
    // getters are also called for a product it does not have.
    const Row rows[] = {
        {973, 980, config.product4x6() != nullptr, config.name4x6(), config.price4x6Text()},
        {974, 981, config.product5x7() != nullptr, config.name5x7(), config.price5x7Text()},
        {975, 982, config.product8x10() != nullptr, config.name8x10(), config.price8x10Text()},
        {977, 984, config.productPhotoCD() != nullptr, config.namePhotoCD(),
         config.pricePhotoCDText()},
    };
    for (const Row& row : rows) {
        dialog.showControl(row.name, row.present);
        dialog.showControl(row.price, row.present);
        // A missing product's two controls are already hidden, so their texts can stay as they
        // were.
        if (!row.present) continue;
        dialog.setControlText(row.name, row.productName);
        dialog.setControlText(row.price, row.priceText);
    }
}

void WizardPriceDialog::showShipping(Dialog& dialog) {
    const ApplicationConfig& config = *controller_.services().config;
    // A fresh read of the stored address, without the e-mail address.
    CustomerInfo shipping;
    shipping.loadShipping(nullptr, false);
    // Hiding all eight controls first leaves the unused rows hidden when fewer than four methods
    // come back.
    for (int32_t control = 1010; control <= 1017; ++control) dialog.showControl(control, false);
    const std::vector<PriceInfo::ShipRow> rows = PriceInfo::postalShipRows(config, shipping, 4);
    // The bound of 4 protects the numbering: names use 1010 to 1013 and prices 1014 to 1017, so k
    // = 2 fills 1012 and 1016, while a fifth name would land on the first price.
    for (size_t k = 0; k < rows.size() && k < 4; ++k) {
        const int32_t name = 1010 + static_cast<int32_t>(k);
        const int32_t price = 1014 + static_cast<int32_t>(k);
        dialog.setControlText(name, rows[k].name);
        // An option without a weight range has no price to show.
        dialog.setControlText(price, rows[k].hasPrice
                                         ? fillText(wizardString(kShipPriceString),
                                                    {PriceInfo::formatAmount(rows[k].amount)})
                                         : std::string());
        dialog.showControl(name, true);
        dialog.showControl(price, true);
    }
}

}  // namespace lh
