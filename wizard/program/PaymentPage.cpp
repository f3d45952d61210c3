/*
 * Fills the checkout's payment page from the controller's billing data, stored credentials and
 * card, and on Finish turns what was typed into a completed order. onInit sets limits and builds
 * the combo lists, which must exist before the first onActivate lets fill() select entries in
 * them. onWizardFinish then checks the e-mail and logon, has checkCard() test the card, writes the
 * storage choices and calls completeCheckout(). Typed values go into the controller's shared
 * objects while the checks run, so a refused Finish can leave some of them already updated.
 */
#include "wizard/program/PaymentPage.h"

#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/WaitCursor.h"
#include "platform/qt/WizardSheet.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"
#include "shared/config/FieldValidator.h"
#include "shared/crypto/UserConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "wizard/OrderTransaction.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/CheckoutFields.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/WizardText.h"

namespace lh {

using namespace checkout;

// The parts add up to the page's edit limit for the name: 31 + 1 + 32 = 64 characters. Without a
// first name the blank is left out too, so a lone "Lee" gives "Lee" and not " Lee".
std::string defaultNameOnCard(const CustomerInfo& billing) {
    const std::string first = cutToCharacters(billing.firstName(), 31);
    std::string name = first;
    if (!first.empty()) name += " ";
    name += cutToCharacters(billing.lastName(), 32);
    return cutToCharacters(name, 64);
}

PaymentPage::PaymentPage(CheckoutSheet& owner)
    : CheckoutPage(owner, kDialogId, kWizBack | kWizFinish, 1102) {}

void PaymentPage::onInit(Dialog& dialog) {
    OrderCompletionController& c = controller();
    SettingsAccess& settings = controller().services().settingsAccess();
    const UserConfig& stored = c.storedCredentials();
    // A stored logon name or card number ticks its box even when the setting is off. These ticks
    // last until the first onActivate, when fill() sets both boxes again.
    dialog.setChecked(kKeepDetails,
                      settings.readBool("StoreUserInfo") || !stored.logonName.empty());
    dialog.setChecked(kKeepCard, settings.readBool("StoreCCInfo") || !stored.cardNumber.empty());
    setLimits(dialog, {kEmail, kEmailAgain, kLogonName}, 256);
    dialog.setEditLimit(kPassword, 25);
    dialog.setEditLimit(kCardNumber, 128);
    dialog.setEditLimit(kNameOnCard, 64);
    dialog.setEditLimit(kMonth, 2);
    dialog.setEditLimit(kYear, 4);
    dialog.setControlText(kEmail, c.billingInfo().email());
    dialog.setControlText(kEmailAgain, c.billingInfo().email());
    fillCardLists(dialog);
}

void PaymentPage::fillCardLists(Dialog& dialog) {
    const ApplicationConfig& config = configOf(controller());
    ConfigArray& types = config.creditCardTypeArray();
    const size_t count = types.itemCount();
    // One slot for each possible DisplayIndex; an empty string marks a free slot. With four types
    // numbered 3, 1, 3 and 7, slots 2 and 0 are taken, the second 3 and the 7 are passed over, and
    // the combo gets two entries.
    std::vector<std::string> positions(count);
    // The value count is one past the last slot and means that no default has been found yet; the
    // first type marked as default keeps the place.
    size_t defaultPosition = count;
    for (size_t t = 0; t < count; ++t) {
        const ConfigElement* type = types.item(t);
        if (!type) continue;
        // The configuration numbers its types 1 to n; a number outside that
        // or taken already has no place in the list.
        const int32_t index = type->integer("DisplayIndex");
        // The test for less than 1 comes first, so a zero or negative number is dropped before the
        // cast to an unsigned type could make it huge.
        if (index < 1 || static_cast<size_t>(index) > count) continue;
        std::string& place = positions[static_cast<size_t>(index - 1)];
        if (!place.empty()) continue;
        place = type->text("DisplayName");
        if (type->boolean("IsDefaultEnabled") && defaultPosition == count)
            defaultPosition = static_cast<size_t>(index - 1);
    }
    dialog.comboClear(kCardType);
    defaultType_ = -1;
    for (size_t p = 0; p < count; ++p) {
        if (positions[p].empty()) continue;
        const int32_t item = dialog.comboAdd(kCardType, positions[p]);
        // Free slots are skipped, so a slot number and a combo item number can differ: with only
        // slots 0 and 2 taken, slot 2 becomes the second item. The number comboAdd returned is
        // therefore the one to keep.
        if (p == defaultPosition) defaultType_ = item;
    }
    SettingsAccess& settings = controller().services().settingsAccess();
    // The type used for the last accepted card, written by checkCard(), goes before the configured
    // default. The default also steps in when that name is no longer in the list; defaultType_ is
    // -1 if there is none.
    const std::string last = settings.readString("LastCreditCardType");
    if (last.empty() || !selectComboText(dialog, kCardType, last))
        dialog.comboSelect(kCardType, defaultType_);

    dialog.comboClear(kMonth);
    for (int month = 1; month <= 12; ++month) dialog.comboAdd(kMonth, formatTwoDigits(month));

    dialog.comboClear(kYear);
    // Ten years counting the current one: in 2030 the list runs from 2030 to 2039. The year comes
    // from the services' clock.
    const int32_t year = today(controller().services().clock).year;
    for (int32_t y = year; y < year + 10; ++y) dialog.comboAdd(kYear, std::to_string(y));
}

void PaymentPage::onActivate(Dialog& dialog) {
    // Filled on the first activation only, so coming back to the page does not overwrite what the
    // user has typed since.
    if (!filled_) {
        fill(dialog);
        filled_ = true;
    }
}

void PaymentPage::fill(Dialog& dialog) {
    OrderCompletionController& c = controller();
    SettingsAccess& settings = controller().services().settingsAccess();
    const bool storeUserInfo = settings.readBool("StoreUserInfo");
    dialog.setControlText(kEmail, c.billingInfo().email());
    dialog.setControlText(kEmailAgain, c.billingInfo().email());
    dialog.setChecked(kKeepDetails, storeUserInfo);
    dialog.setChecked(kKeepCard, settings.readBool("StoreCCInfo"));

    const UserConfig& stored = c.storedCredentials();
    // A stored logon selects the account choice. Otherwise the no-account choice is made, unless
    // the account button is already checked. onAccountChoice() is called directly so that the
    // dependent fields are enabled or disabled without waiting for a click.
    if (!stored.logonName.empty()) {
        dialog.setControlText(kLogonName, stored.logonName);
        dialog.setChecked(kAccount, true);
        dialog.setChecked(kNoAccount, false);
        onAccountChoice(dialog, kAccount);
        if (!stored.logonPassword.empty() && storeUserInfo)
            dialog.setControlText(kPassword, stored.logonPassword);
    } else if (!dialog.isChecked(kAccount)) {
        dialog.setChecked(kNoAccount, true);
        dialog.setChecked(kAccount, false);
        onAccountChoice(dialog, kNoAccount);
    }

    PaymentCard& card = c.paymentCard();
    // The card's own name comes first, then text already in the field, and only an empty field
    // gets the name proposed from the billing data.
    if (!card.nameOnCard().empty())
        dialog.setControlText(kNameOnCard, card.nameOnCard());
    else if (dialog.controlText(kNameOnCard).empty())
        dialog.setControlText(kNameOnCard, defaultNameOnCard(c.billingInfo()));
    // The field shows the masked number; checkCard() recognizes it by its '*' and keeps the number
    // the card already has.
    dialog.setControlText(kCardNumber, maskCardNumber(card.number()));
    if (!card.typeCode().empty())
        selectComboText(dialog, kCardType, configOf(c).cardTypeName(card.typeCode()));
    // A card without a stored expiry starts at this month: the first of the
    // lists would be a date already past.
    const CalendarTime now = today(c.services().clock);
    // Month and year fall back separately, each when the card's value matches no entry in its
    // list.
    if (!selectComboText(dialog, kMonth, card.expiryMonth()))
        selectComboText(dialog, kMonth, formatTwoDigits(now.month));
    if (!selectComboText(dialog, kYear, card.expiryYear()))
        selectComboText(dialog, kYear, std::to_string(now.year));
}

void PaymentPage::onAccountChoice(Dialog& dialog, int32_t button) {
    const bool account = button == kAccount;
    for (int32_t control : {kLogonName, kPassword, kKeepDetails})
        dialog.enableControl(control, account);
    // Without an account the fields are only disabled; their text stays and is there again if the
    // user switches back. Choosing the account replaces that text when a logon is stored.
    if (!account) return;
    dialog.setChecked(kKeepDetails, true);
    const UserConfig& stored = controller().storedCredentials();
    if (!stored.logonName.empty()) {
        dialog.setControlText(kLogonName, stored.logonName);
        dialog.setControlText(kPassword, stored.logonPassword);
    }
}

void PaymentPage::onCommand(Dialog& dialog, int32_t control, int32_t notification) {
    if ((control == kAccount || control == kNoAccount) && notification == DialogMessage::kClicked)
        onAccountChoice(dialog, control);
}

bool PaymentPage::onWizardBack(Sheet&) {
    if (Dialog* page = dialog())
        for (int32_t control :
             {kEmail, kEmailAgain, kLogonName, kPassword, kCardType, kCardNumber, kNameOnCard})
            fieldText(*page, control, true);
    // Back is allowed whether or not the dialog exists, and nothing typed is validated on the way.
    return true;
}

// Works on the controller's card itself, field by field: a refusal at the name leaves the new type
// and number already set. The field rules come first, so the card's own validity test sees the
// complete entry.
bool PaymentPage::checkCard(Dialog& dialog) {
    OrderCompletionController& c = controller();
    PaymentCard& card = c.paymentCard();
    const FieldValidator& validator = c.validator();

    const std::string type = fieldText(dialog, kCardType, false);
    // With no type text the card keeps the type name and code it had.
    if (!type.empty()) {
        card.setTypeName(type);
        card.setTypeCode(configOf(c).cardTypeCode(type));
    }
    const std::string number = fieldText(dialog, kCardNumber, false);
    // The masked stored number stands for the stored card.
    if (number.find('*') == std::string::npos) {
        if (!validator.validateField(kRuleCardNumber, number)) {
            owner().message(kShortNumberString);
            dialog.focusControl(kCardNumber);
            return false;
        }
        card.setNumber(number);
    }
    const std::string name = fieldText(dialog, kNameOnCard, false);
    if (!validator.validateField(kRuleFullName, name)) {
        owner().message(kNoNameString);
        dialog.focusControl(kNameOnCard);
        return false;
    }
    card.setNameOnCard(name);
    card.setExpiryMonth(comboCurrentText(dialog, kMonth));
    card.setExpiryYear(comboCurrentText(dialog, kYear));

    // The settings are written only for an accepted card, so a refused one does not become the
    // preselected type of the next checkout.
    if (card.isValid() && !card.nameOnCard().empty()) {
        SettingsAccess& settings = controller().services().settingsAccess();
        settings.writeString("LastCreditCardType", card.typeName());
        settings.writeBool("StoreUserInfo", dialog.isChecked(kKeepDetails));
        settings.writeBool("StoreCCInfo", dialog.isChecked(kKeepCard));
        return true;
    }
    // Expiry has its own message and puts the focus on the month; other failures get the general
    // message and leave the focus alone.
    if (card.isExpired()) {
        owner().message(kExpiredString);
        dialog.focusControl(kMonth);
    } else {
        owner().message(kBadCardString);
    }
    return false;
}

void PaymentPage::storeCard(Dialog& dialog) {
    OrderCompletionController& c = controller();
    SettingsAccess& settings = controller().services().settingsAccess();
    if (dialog.isChecked(kKeepCard)) {
        settings.writeBool("StoreCCInfo", true);
        // Puts the card into the controller's stored credentials, the same object fill() and
        // onAccountChoice() read the logon from.
        c.paymentCard().saveInto(c.storedCredentials());
        return;
    }
    settings.writeBool("StoreCCInfo", false);
    // The card goes; the account's logon values in the same file stay.
    UserConfig record(c.services().credentialPath, c.services().cipherSetup());
    // The load must come before the clearing and the save: an unloaded record would be saved
    // without the logon values it should keep.
    record.load();
    record.cardNumber.clear();
    record.cardExpiry.clear();
    record.cardType.clear();
    record.save();
}

bool PaymentPage::onWizardFinish(Sheet&) {
    Dialog* page = dialog();
    if (!page) return false;
    Dialog& d = *page;
    OrderCompletionController& c = controller();

    const std::string email = d.controlText(kEmail);
    const std::string again = d.controlText(kEmailAgain);
    // Zero means no error; any other value is the number handed to owner().message(). The control
    // numbers kEmail, kLogonName and kPassword serve as message numbers here.
    uint32_t error = 0;
    if (email.empty() || !validateEmailAddress(email))
        error = kEmail;
    else if (!equalsIgnoringCase(email, again))
        error = kMismatchString;
    if (error == 0) {
        c.billingInfo().setEmail(email);
        const bool account = d.isChecked(kAccount);
        if (account) {
            const std::string name = d.controlText(kLogonName);
            const std::string password = d.controlText(kPassword);
            if (name.empty()) error = kLogonName;
            // This test runs second, so when name and password are both blank the message is the
            // password's.
            if (password.empty()) error = kPassword;
            c.logon().logonName = name;
            c.logon().logonPassword = password;
        }
        // Set for both choices: without an account a name and password from an earlier attempt
        // stay in the logon, and this flag tells that they are not to be used.
        c.logon().useAccount = account;
    }
    if (error != 0) {
        owner().message(error);
        return false;
    }

    // Runs after setEmail() so that the billing data saved includes the new address, and before
    // the card check, so a refused card does not undo these saves.
    c.shippingInfo().saveShipping(nullptr, false);
    c.billingInfo().saveBilling();
    // checkCard() has already shown its message, so nothing more is reported here.
    if (!checkCard(d)) return false;

    SettingsAccess& settings = controller().services().settingsAccess();
    const bool keep = d.isChecked(kKeepDetails);
    settings.writeBool("StoreUserInfo", keep);
    c.setStoreUserInfo(keep);
    storeCard(d);
    settings.writeBool("ShowLogin", false);

    int32_t done = 0;
    {
        WaitCursor wait;
        done = c.completeCheckout();
    }
    // A result of 1 accepts Finish; 0 does so only when the user asked to cancel the transaction.
    // With any other result the method returns false.
    return done == 1 || (done == 0 && c.order().transaction().isCancelRequested());
}

}  // namespace lh
