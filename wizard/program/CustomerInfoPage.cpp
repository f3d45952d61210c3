/*
 * Fills in the sender's page of the checkout and, on Finish, turns its fields into a completed
 * order. Activation loads the controls from the stored billing details, the configuration's
 * countries and the stored logon. Commands keep the state list in step with the country, and the
 * logon fields in step with the account choice. Finish validates first, storing fields in the
 * controller's billing info as they pass, then saves details, logon and settings, prepares
 * shipping and completes the checkout.
 */
#include "wizard/program/CustomerInfoPage.h"

#include "core/TextHelpers.h"
#include "ordering/CustomerInfo.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/WizardSheet.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/FieldValidator.h"
#include "shared/crypto/UserConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "wizard/OrderPricing.h"
#include "wizard/OrderTransaction.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/CheckoutFields.h"
#include "wizard/program/OrderCompletionController.h"

namespace lh {

using namespace checkout;

CustomerInfoPage::CustomerInfoPage(CheckoutSheet& owner)
    : CheckoutPage(owner, kDialogId, kWizFinish, 1103) {}

void CustomerInfoPage::onInit(Dialog& dialog) {
    setLimits(dialog, {917, 919, 921, 922, 923}, kNameLimit);
    dialog.setEditLimit(kState, kStateLimit);
    dialog.setEditLimit(928, kPhoneLimit);
    setLimits(dialog, {kEmail, kEmailAgain}, 128);
    dialog.setEditLimit(kLogonName, 256);
    dialog.setEditLimit(kPassword, 64);
    OrderCompletionController& c = controller();
    c.billingInfo().loadBilling(nullptr, c.services().credentialPath, c.services().cipherSetup());
}

void CustomerInfoPage::onActivate(Dialog& dialog) {
    OrderCompletionController& c = controller();
    CustomerInfo& bill = c.billingInfo();
    bill.loadBilling(nullptr, c.services().credentialPath, c.services().cipherSetup());
    SettingsAccess& settings = controller().services().settingsAccess();
    const bool storeUserInfo = settings.readBool("StoreUserInfo");
    dialog.setChecked(kKeepDetails, storeUserInfo);

    const ApplicationConfig& config = configOf(c);
    addCountries(dialog, kCountry, config);
    // The stored country comes first, then the configuration's default; when neither is in the
    // list, chosen stays negative and item 0 is selected.
    int32_t chosen = findComboText(dialog, kCountry, bill.country());
    if (chosen < 0) chosen = findComboText(dialog, kCountry, config.defaultCountryName());
    dialog.comboSelect(kCountry, chosen >= 0 ? chosen : 0);
    // Read back from the combo box, not from the billing info, because a fallback may have picked
    // another country. The state list below and the change test in onCommand both rely on what is
    // really selected.
    country_ = comboCurrentText(dialog, kCountry);
    fillStates(dialog, kState, config, country_, bill.state());
    const int32_t state = findComboText(dialog, kState, bill.state());
    dialog.comboSelect(kState, state >= 0 ? state : 0);

    showAddress(dialog, AddressSide::kBilling, bill);
    dialog.setControlText(kEmail, bill.email());
    dialog.setControlText(kEmailAgain, bill.email());

    const UserConfig& stored = c.storedCredentials();
    if (!stored.logonName.empty() && storeUserInfo) {
        dialog.setControlText(kLogonName, stored.logonName);
        // This range holds kAccount (961) alone, so kNoAccount (949) has to be cleared separately.
        dialog.checkRadio(kAccount, kAccount, kAccount);
        dialog.setChecked(kNoAccount, false);
        onAccountChoice(dialog, kAccount);
        if (!stored.logonPassword.empty()) dialog.setControlText(kPassword, stored.logonPassword);
    } else if (!dialog.isChecked(kAccount)) {
        dialog.setChecked(kNoAccount, true);
        dialog.setChecked(kAccount, false);
        onAccountChoice(dialog, kNoAccount);
    }
}

// Enables the logon fields and the keep-details box for an account and disables them otherwise.
// Choosing the account also replaces whatever stands in both logon fields with the stored
// credentials, while choosing no account leaves their text in place.
void CustomerInfoPage::onAccountChoice(Dialog& dialog, int32_t button) {
    const bool account = button == kAccount;
    for (int32_t control : {kLogonName, kPassword, kKeepDetails})
        dialog.enableControl(control, account);
    if (account) {
        const UserConfig& stored = controller().storedCredentials();
        dialog.setControlText(kLogonName, stored.logonName);
        dialog.setControlText(kPassword, stored.logonPassword);
    }
}

void CustomerInfoPage::onCommand(Dialog& dialog, int32_t control, int32_t notification) {
    if ((control == kAccount || control == kNoAccount) && notification == DialogMessage::kClicked) {
        onAccountChoice(dialog, control);
        return;
    }
    if (control == kCountry && notification == DialogMessage::kSelChange) {
        const std::string chosen = comboCurrentText(dialog, kCountry);
        // Picking the same country again leaves the state list, and the state chosen in it,
        // untouched.
        if (chosen == country_) return;
        country_ = chosen;
        fillStates(dialog, kState, configOf(controller()), chosen,
                   controller().billingInfo().state());
    }
}

// Changes the billing info even when it fails: checkAddress stores each field as it passes, so a
// refusal further down leaves the earlier ones stored. An empty e-mail address passes here and is
// refused by onWizardFinish.
bool CustomerInfoPage::validate(Dialog& dialog) {
    CustomerInfo& bill = controller().billingInfo();
    // Every field may stay empty; one that is filled must follow its rule.
    if (!checkAddress(dialog, AddressSide::kBilling, true, bill)) return false;
    std::string text = fieldText(dialog, kEmail, true);
    if (!text.empty() && !checkField(dialog, kEmail, true, kRuleEmail, text)) return false;
    bill.setEmail(text);
    controller().setRecipientSameAsCustomer(true);
    return true;
}

bool CustomerInfoPage::onWizardFinish(Sheet&) {
    Dialog* page = dialog();
    if (!page) return false;
    Dialog& d = *page;
    if (!validate(d)) return false;

    const std::string email = fieldText(d, kEmail, true);
    const std::string again = fieldText(d, kEmailAgain, false);
    if (email.empty()) {
        owner().message(kEmail);
        d.focusControl(kEmail);
        return false;
    }
    // The comparison ignores case, so the two entries may differ in capitals; the spelling from
    // kEmail is the one saved.
    if (!validateEmailAddress(email) || !equalsIgnoringCase(email, again)) {
        owner().message(kMismatchString);
        return false;
    }
    const bool account = d.isChecked(kAccount);
    const std::string name = d.controlText(kLogonName);
    const std::string password = d.controlText(kPassword);
    if (account && (name.empty() || password.empty())) {
        // With both empty the password's message is the one shown.
        const int32_t missing = password.empty() ? kPassword : kLogonName;
        owner().message(static_cast<uint32_t>(missing));
        d.focusControl(missing);
        return false;
    }

    OrderCompletionController& c = controller();
    c.billingInfo().setEmail(email);
    c.billingInfo().saveBilling();
    c.logon().logonName = name;
    c.logon().logonPassword = password;
    c.logon().useAccount = account;
    SettingsAccess& settings = controller().services().settingsAccess();
    const bool keep = d.isChecked(kKeepDetails);
    settings.writeBool("StoreUserInfo", keep);
    c.setStoreUserInfo(keep);
    settings.writeBool("ShowLogin", false);
    c.shippingInfo().loadShipping(nullptr, false);
    c.pricing().computeShippingOptions(c.shippingInfo());
    OrderTransaction& transaction = c.order().transaction();
    transaction.setHold(false);
    const int32_t done = c.completeCheckout();
    // A result of 1 finishes the page; 0 does so only when the transaction's cancel was requested.
    // Any other result answers false, as a refused field does.
    return done == 1 || (done == 0 && transaction.isCancelRequested());
}

}  // namespace lh
