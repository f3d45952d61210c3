/*
 * Runs the checkout page where the user enters the billing and shipping addresses. The addresses
 * are loaded into the controller's objects once at initialisation and shown again on each
 * activation. A check box makes the shipping side a disabled copy of the billing side. The page
 * remembers the country last chosen on each side, so that a state list is refilled only on a real
 * change. Going on copies the billing side once more if needed, validates both sides and then
 * tests that both addresses are complete.
 */
#include "wizard/program/BillingShippingPage.h"

#include "core/TextHelpers.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/WizardSheet.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "wizard/program/CheckoutFields.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/WizardText.h"

namespace lh {

using namespace checkout;

BillingShippingPage::BillingShippingPage(CheckoutSheet& owner)
    : CheckoutPage(owner, kDialogId, kWizNext, 1100) {}

void BillingShippingPage::onInit(Dialog& dialog) {
    setLimits(dialog, {917, 919, 921, 922, 923, 933, 935, 936, 938, 940}, kNameLimit);
    setLimits(dialog, {kBillState, kShipState}, kStateLimit);
    dialog.setEditLimit(928, kPhoneLimit);
    OrderCompletionController& c = controller();
    // The data goes into the controller's objects, not into the controls; fill() shows it when the
    // page is activated.
    c.billingInfo().loadBilling(nullptr, c.services().credentialPath, c.services().cipherSetup());
    // The order wizard keeps no e-mail address with the shipping address.
    c.shippingInfo().loadShipping(nullptr, false);
    c.paymentCard().load(c.services().credentialPath, c.services().cipherSetup());
}

void BillingShippingPage::onActivate(Dialog& dialog) {
    fill(dialog);
}

void BillingShippingPage::fillCountries(Dialog& dialog) {
    const ApplicationConfig& config = configOf(controller());
    const std::string preferred = config.defaultCountryName();
    for (int32_t combo : {kBillCountry, kShipCountry}) {
        addCountries(dialog, combo, config);
        // With no default country, or one that is not in the list, the first entry is selected.
        const int32_t found = preferred.empty() ? -1 : findComboText(dialog, combo, preferred);
        dialog.comboSelect(combo, found >= 0 ? found : 0);
    }
}

void BillingShippingPage::fill(Dialog& dialog) {
    // The country lists must be filled before an address country can be selected in them.
    fillCountries(dialog);
    const CustomerInfo& bill = controller().billingInfo();
    const CustomerInfo& ship = controller().shippingInfo();
    showAddress(dialog, AddressSide::kBilling, bill);
    showAddress(dialog, AddressSide::kShipping, ship);

    // The remembered country drives the state list below. An address without a country uses the
    // fallback text for that, while the combo box keeps the selection made by fillCountries.
    const std::string fallback = wizardString(kFallbackCountryString);
    if (!bill.country().empty()) {
        selectComboText(dialog, kBillCountry, bill.country());
        billCountry_ = bill.country();
    } else {
        billCountry_ = fallback;
    }
    if (!ship.country().empty()) {
        selectComboText(dialog, kShipCountry, ship.country());
        shipCountry_ = ship.country();
    } else {
        shipCountry_ = fallback;
    }
    const ApplicationConfig& config = configOf(controller());
    fillStates(dialog, kBillState, config, billCountry_, bill.state());
    selectComboText(dialog, kBillState, bill.state());
    fillStates(dialog, kShipState, config, shipCountry_, bill.state());
    selectComboText(dialog, kShipState, ship.state());

    SettingsAccess& settings = controller().services().settingsAccess();
    // applySameAsBilling reads the check box, so the saved choice must be set first.
    dialog.setChecked(kSameAsBilling, settings.readBool("ShipSameAsBill"));
    applySameAsBilling(dialog);
}

void BillingShippingPage::applySameAsBilling(Dialog& dialog) {
    const bool same = dialog.isChecked(kSameAsBilling);
    if (same) {
        // Each pair is a billing control and the shipping control that receives its text;
        // countries and states need the list handling below.
        for (auto [from, to] :
             {std::pair{917, 933}, {919, 935}, {921, 936}, {922, 938}, {923, 940}})
            dialog.setControlText(to, dialog.controlText(from));
        const std::string billCountry(trimWhiteSpace(comboCurrentText(dialog, kBillCountry)));
        const std::string shipCountry(trimWhiteSpace(comboCurrentText(dialog, kShipCountry)));
        const std::string billState = comboCurrentText(dialog, kBillState);
        // The shipping state list belongs to its country, so it is rebuilt when the countries
        // differ, and this must come before the state is selected in it. Equal countries keep the
        // list they have.
        if (billCountry != shipCountry) {
            fillStates(dialog, kShipState, configOf(controller()), billCountry, billState);
            shipCountry_ = billCountry;
        }
        selectComboText(dialog, kShipCountry, comboCurrentText(dialog, kBillCountry));
        selectComboText(dialog, kShipState, billState);
        dialog.setControlText(942, dialog.controlText(926));
    }
    // A field whose shipping number is 0 has no control on the shipping side. The others are
    // enabled again as soon as the box is cleared, and keep the copied text.
    for (const AddressField& field : kAddressFields)
        if (field.shipping != 0) dialog.enableControl(field.shipping, !same);
}

void BillingShippingPage::onCommand(Dialog& dialog, int32_t control, int32_t notification) {
    if (control == kSameAsBilling && notification == DialogMessage::kClicked) {
        applySameAsBilling(dialog);
        return;
    }
    if (notification != DialogMessage::kSelChange) return;
    if (control != kBillCountry && control != kShipCountry) return;
    const bool billing = control == kBillCountry;
    // A reference, so the assignment further down updates the member of the side that changed.
    std::string& remembered = billing ? billCountry_ : shipCountry_;
    const std::string chosen = comboCurrentText(dialog, control);
    // Picking the same country again must not rebuild the list, which would disturb the state
    // already chosen.
    if (chosen == remembered) return;
    remembered = chosen;
    fillStates(dialog, billing ? kBillState : kShipState, configOf(controller()), chosen,
               controller().billingInfo().state());
}

bool BillingShippingPage::validate(Dialog& dialog) {
    // Billing comes first, and shipping is not checked until billing has passed.
    return checkAddress(dialog, AddressSide::kBilling, false, controller().billingInfo()) &&
           checkAddress(dialog, AddressSide::kShipping, false, controller().shippingInfo());
}

bool BillingShippingPage::onWizardNext(Sheet&) {
    Dialog* page = dialog();
    if (!page) return false;
    // Ticking the box copies the texts only at that moment. Billing edits made afterwards reach
    // the shipping side here, before it is validated.
    applySameAsBilling(*page);
    if (!validate(*page)) return false;
    const bool same = page->isChecked(kSameAsBilling);
    controller().setRecipientSameAsCustomer(same);
    SettingsAccess& settings = controller().services().settingsAccess();
    // Saved before the completeness test, so the choice is kept even when the page then refuses to
    // go on.
    settings.writeBool("ShipSameAsBill", same);
    if (!controller().billingInfo().isAddressComplete() ||
        !controller().shippingInfo().isAddressComplete()) {
        owner().message(kIncompleteString);
        // Returning false keeps the user on this page.
        return false;
    }
    return true;
}

}  // namespace lh
