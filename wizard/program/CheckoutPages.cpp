/*
 * Collects what an order needs before it is completed: addresses, ship method, payment card and
 * account logon. The pages hand data on through the objects of the shared controller, mainly
 * billing and shipping CustomerInfo, OrderPricing, PaymentCard and the stored credentials. The
 * address page loads and checks the addresses, the review page prices the order from them, and the
 * payment page checks the card and finishes. CustomerInfoPage is a shorter way that takes only the
 * customer's details and finishes by itself. Both Finish handlers save their input first and then
 * call completeCheckout, whose result decides whether the page closes.
 */
#include "wizard/program/CheckoutPages.h"

#include <chrono>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/Clock.h"
#include "platform/LocalTime.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/WaitCursor.h"
#include "platform/qt/WizardSheet.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"
#include "shared/config/FieldValidator.h"
#include "shared/crypto/UserConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/soap/SOAPParamBool.h"
#include "wizard/OrderPricing.h"
#include "wizard/OrderTransaction.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/OrderTrayWindow.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh {
namespace {

constexpr int32_t kNameLimit = 64;
constexpr int32_t kPhoneLimit = 36;
constexpr int32_t kStateLimit = 2;

// These names are keys into the configuration's field rules and are passed on as text, so their
// spelling must match the configuration.
const char* const kRuleNamePart = "NamePartData";
const char* const kRulePostalLine = "PostalLineData";
const char* const kRuleNotEmpty = "NotEmptyData";
const char* const kRuleTelephone = "TelephoneNumberData";
const char* const kRuleEmail = "EmailAddressData";
const char* const kRuleCardNumber = "CreditCardNumberData";
const char* const kRuleFullName = "FullNameData";

// Every country whose code is not "CA" gets the US rule. Callers store the chosen country first,
// since the answer depends on it.
const char* postalRuleFor(const ApplicationConfig& config, const std::string& country) {
    return config.countryCodeForName(country) == "CA" ? "PostalCanadianCodeData"
                                                      : "PostalUSCodeData";
}

// The services must hold a configuration by the time a page is used; the pointer is not tested.
const ApplicationConfig& configOf(OrderCompletionController& controller) {
    return *controller.services().config;
}

// Every country of the configuration into `combo`.
void addCountries(Dialog& dialog, int32_t combo, const ApplicationConfig& config) {
    dialog.comboClear(combo);
    std::vector<std::string> names;
    config.listCountryNames(names);
    for (const std::string& name : names) dialog.comboAdd(combo, name);
}

// The comparison is exact, including case. The lowest matching index wins, and -1 means not found,
// which callers replace by a choice of their own.
int32_t findComboText(const Dialog& dialog, int32_t combo, const std::string& text) {
    for (int32_t i = 0; i < dialog.comboCount(combo); ++i)
        if (dialog.comboText(combo, i) == text) return i;
    return -1;
}

// The state list of `country`: limited to two characters, every subdivision
// code, and `state` selected when the list holds it, else the first code.
void fillStates(Dialog& dialog, int32_t combo, const ApplicationConfig& config,
                const std::string& country, const std::string& state) {
    dialog.setEditLimit(combo, kStateLimit);
    dialog.comboClear(combo);
    std::vector<std::string> codes;
    std::string name = country;
    config.listSubdivisionCodes(codes, name);
    for (const std::string& code : codes) dialog.comboAdd(combo, code);
    // The state is looked up only after the list was rebuilt, so a state left over from another
    // country is not found and the first code is taken.
    const int32_t found = findComboText(dialog, combo, state);
    dialog.comboSelect(combo, found >= 0 ? found : 0);
}

// The local calendar date of the clock (null: the system's).
CalendarTime today(const Clock* clock) {
    const Clock& source = clock ? *clock : Clock::system();
    // Whole seconds since the epoch go into the conversion, so the result is the local day, which
    // near midnight can differ from the UTC day.
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(source.now().time_since_epoch()).count();
    return LocalTime::toLocal(seconds);
}

void setLimits(Dialog& dialog, std::initializer_list<int32_t> controls, int32_t limit) {
    for (int32_t control : controls) dialog.setEditLimit(control, limit);
}

}  // namespace

// The parts are sized to fit the 64 characters of the name edit on the payment page: 31 for the
// first name, one blank and 32 for the last name make exactly 64. Without a first name there is no
// leading blank.
std::string defaultNameOnCard(const CustomerInfo& billing) {
    const std::string first = cutToCharacters(billing.firstName(), 31);
    std::string name = first;
    if (!first.empty()) name += " ";
    name += cutToCharacters(billing.lastName(), 32);
    return cutToCharacters(name, 64);
}

// ---- BillingShippingPage

BillingShippingPage::BillingShippingPage(CheckoutSheet& owner)
    : CheckoutPage(owner, kDialogId, kWizNext, 1100) {}

void BillingShippingPage::onInit(Dialog& dialog) {
    // 917 to 923 are the billing names, address lines and city, and 933 to 940 are their shipping
    // counterparts.
    setLimits(dialog, {917, 919, 921, 922, 923, 933, 935, 936, 938, 940}, kNameLimit);
    setLimits(dialog, {kBillState, kShipState}, kStateLimit);
    dialog.setEditLimit(928, kPhoneLimit);
    // The stored data is loaded once, when the dialog is set up. Later activations show the
    // controller's objects again, including what validate has put into them since.
    OrderCompletionController& c = controller();
    c.billingInfo().loadBilling(nullptr, c.services().credentialPath, c.services().cipher);
    // The order wizard keeps no e-mail address with the shipping address.
    c.shippingInfo().loadShipping(nullptr, false);
    // The card is loaded here although this page does not show it: PaymentPage::fill displays it
    // without loading it.
    c.paymentCard().load(c.services().credentialPath, c.services().cipher);
}

void BillingShippingPage::onActivate(Dialog& dialog) {
    // Rebuilding at each activation replaces typed text that validate has not yet stored.
    fill(dialog);
}

void BillingShippingPage::fillCountries(Dialog& dialog) {
    const ApplicationConfig& config = configOf(controller());
    const std::string preferred = config.defaultCountryName();
    for (int32_t combo : {kBillCountry, kShipCountry}) {
        addCountries(dialog, combo, config);
        // Without a default country, or with one the list does not hold, the first row is chosen;
        // fill then selects a stored country over it.
        const int32_t found = preferred.empty() ? -1 : findComboText(dialog, combo, preferred);
        dialog.comboSelect(combo, found >= 0 ? found : 0);
    }
}

void BillingShippingPage::fill(Dialog& dialog) {
    fillCountries(dialog);
    const CustomerInfo& bill = controller().billingInfo();
    const CustomerInfo& ship = controller().shippingInfo();
    dialog.setControlText(917, bill.firstName());
    dialog.setControlText(919, bill.lastName());
    dialog.setControlText(921, bill.address1());
    dialog.setControlText(922, bill.address2());
    dialog.setControlText(923, bill.city());
    dialog.setControlText(926, bill.zip());
    dialog.setControlText(928, bill.phone());
    dialog.setControlText(933, ship.firstName());
    dialog.setControlText(935, ship.lastName());
    dialog.setControlText(936, ship.address1());
    dialog.setControlText(938, ship.address2());
    dialog.setControlText(940, ship.city());
    dialog.setControlText(942, ship.zip());

    // billCountry_ and shipCountry_ name the countries the state lists are built for. onCommand
    // compares against them to tell whether a list has to be rebuilt.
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
    // The states come after the countries, because each list is built from the country remembered
    // just above.
    fillStates(dialog, kBillState, config, billCountry_, bill.state());
    selectComboText(dialog, kBillState, bill.state());
    fillStates(dialog, kShipState, config, shipCountry_, bill.state());
    selectComboText(dialog, kShipState, ship.state());

    SettingsAccess settings;
    // The box is set before the call because applySameAsBilling reads the choice back from the
    // control.
    dialog.setChecked(kSameAsBilling, settings.readBool("ShipSameAsBill"));
    applySameAsBilling(dialog);
}

// Copies from control to control and leaves the CustomerInfo objects alone; validate stores the
// result later. With the box clear it only enables the shipping side again, and text copied
// earlier stays there to be edited.
void BillingShippingPage::applySameAsBilling(Dialog& dialog) {
    const bool same = dialog.isChecked(kSameAsBilling);
    if (same) {
        for (auto [from, to] :
             {std::pair{917, 933}, {919, 935}, {921, 936}, {922, 938}, {923, 940}})
            dialog.setControlText(to, dialog.controlText(from));
        const std::string billCountry(trimWhiteSpace(comboCurrentText(dialog, kBillCountry)));
        const std::string shipCountry(trimWhiteSpace(comboCurrentText(dialog, kShipCountry)));
        const std::string billState = comboCurrentText(dialog, kBillState);
        // The shipping states are rebuilt only for a different country. With the same country the
        // list is kept, and selecting the billing state below is enough.
        if (billCountry != shipCountry) {
            fillStates(dialog, kShipState, configOf(controller()), billCountry, billState);
            shipCountry_ = billCountry;
        }
        selectComboText(dialog, kShipCountry, comboCurrentText(dialog, kBillCountry));
        // This selection has to follow the rebuild above, or the billing state would be looked up
        // in the former country's list.
        selectComboText(dialog, kShipState, billState);
        dialog.setControlText(942, dialog.controlText(926));
    }
    // A disabled control keeps its text, and validate reads it just like typed text.
    for (int32_t control : {933, 935, 936, 938, 940, 941, 1036, 942})
        dialog.enableControl(control, !same);
}

void BillingShippingPage::onCommand(Dialog& dialog, int32_t control, int32_t notification) {
    if (control == kSameAsBilling && notification == DialogMessage::kClicked) {
        applySameAsBilling(dialog);
        return;
    }
    if (notification != DialogMessage::kSelChange) return;
    if (control != kBillCountry && control != kShipCountry) return;
    const bool billing = control == kBillCountry;
    // The reference lets one piece of code serve both sides: it updates the remembered country of
    // the side whose combo box changed.
    std::string& remembered = billing ? billCountry_ : shipCountry_;
    const std::string chosen = comboCurrentText(dialog, control);
    // Choosing the same country again must not rebuild the list, as that would throw away a state
    // the user has picked.
    if (chosen == remembered) return;
    remembered = chosen;
    fillStates(dialog, billing ? kBillState : kShipState, configOf(controller()), chosen,
               controller().billingInfo().state());
}

// Checks billing first, then shipping, and reuses `text` for each field, so every value must be
// stored before the next check overwrites it. After a refusal the fields already passed stay
// stored.
bool BillingShippingPage::validate(Dialog& dialog) {
    const ApplicationConfig& config = configOf(controller());
    CustomerInfo& bill = controller().billingInfo();
    CustomerInfo& ship = controller().shippingInfo();
    std::string text;
    // Each field is stored as soon as it passes; a refused one ends the check.
    if (!checkField(dialog, 917, true, kRuleNamePart, text)) return false;
    bill.setFirstName(text);
    if (!checkField(dialog, 919, true, kRuleNamePart, text)) return false;
    bill.setLastName(text);
    if (!checkField(dialog, 921, true, kRulePostalLine, text)) return false;
    bill.setAddress1(text);
    // The second address line has no rule; it still goes through checkField to be read and
    // trimmed.
    if (!checkField(dialog, 922, true, nullptr, text)) return false;
    bill.setAddress2(text);
    if (!checkField(dialog, 923, false, kRulePostalLine, text)) return false;
    bill.setCity(text);
    if (!checkField(dialog, kBillState, false, kRuleNotEmpty, text)) return false;
    bill.setState(text);
    if (!checkField(dialog, kBillCountry, true, kRuleNotEmpty, text)) return false;
    // The country must be stored at this point, because the next check picks its postal rule from
    // bill.country().
    bill.setCountry(text);
    if (!checkField(dialog, 926, true, postalRuleFor(config, bill.country()), text)) return false;
    bill.setZip(text);
    if (!checkField(dialog, 928, true, kRuleTelephone, text)) return false;
    bill.setPhone(text);

    // The shipping fields are checked even when the box is ticked; they then hold the copied
    // billing text.
    if (!checkField(dialog, 933, true, kRuleNamePart, text)) return false;
    ship.setFirstName(text);
    if (!checkField(dialog, 935, true, kRuleNamePart, text)) return false;
    ship.setLastName(text);
    if (!checkField(dialog, 936, true, kRulePostalLine, text)) return false;
    ship.setAddress1(text);
    if (!checkField(dialog, 938, true, nullptr, text)) return false;
    ship.setAddress2(text);
    if (!checkField(dialog, 940, true, kRulePostalLine, text)) return false;
    ship.setCity(text);
    if (!checkField(dialog, kShipState, true, kRuleNotEmpty, text)) return false;
    ship.setState(text);
    if (!checkField(dialog, kShipCountry, true, kRuleNotEmpty, text)) return false;
    // As with billing, the rule for the shipping postal code depends on this value, and the two
    // countries may differ.
    ship.setCountry(text);
    if (!checkField(dialog, 942, true, postalRuleFor(config, ship.country()), text)) return false;
    ship.setZip(text);
    return true;
}

bool BillingShippingPage::onWizardNext(Sheet&) {
    Dialog* page = dialog();
    // Without a dialog there is nothing to check, so the page refuses to move on.
    if (!page) return false;
    // Billing fields edited after the box was ticked have not reached the shipping side yet, so
    // the copy is made once more before checking.
    applySameAsBilling(*page);
    if (!validate(*page)) return false;
    const bool same = page->isChecked(kSameAsBilling);
    // The choice is recorded once all fields have passed, but before the completeness test. It is
    // therefore kept even if an incomplete address holds the page.
    controller().setRecipientSameAsCustomer(same);
    SettingsAccess settings;
    settings.writeBool("ShipSameAsBill", same);
    if (!controller().billingInfo().isAddressComplete() ||
        !controller().shippingInfo().isAddressComplete()) {
        owner().message(kIncompleteString);
        return false;
    }
    return true;
}

// ---- CustomerInfoPage

CustomerInfoPage::CustomerInfoPage(CheckoutSheet& owner)
    : CheckoutPage(owner, kDialogId, kWizFinish, 1103) {}

// The page has one address and uses the control numbers of the billing side for it.
void CustomerInfoPage::onInit(Dialog& dialog) {
    setLimits(dialog, {917, 919, 921, 922, 923}, kNameLimit);
    dialog.setEditLimit(kState, kStateLimit);
    dialog.setEditLimit(928, kPhoneLimit);
    setLimits(dialog, {kEmail, kEmailAgain}, 128);
    dialog.setEditLimit(kLogonName, 256);
    dialog.setEditLimit(kPassword, 64);
    OrderCompletionController& c = controller();
    c.billingInfo().loadBilling(nullptr, c.services().credentialPath, c.services().cipher);
}

void CustomerInfoPage::onActivate(Dialog& dialog) {
    OrderCompletionController& c = controller();
    CustomerInfo& bill = c.billingInfo();
    // Loading again at each activation shows the stored details, not values that a refused Finish
    // left in the object.
    bill.loadBilling(nullptr, c.services().credentialPath, c.services().cipher);
    SettingsAccess settings;
    const bool storeUserInfo = settings.readBool("StoreUserInfo");
    dialog.setChecked(kKeepDetails, storeUserInfo);

    const ApplicationConfig& config = configOf(c);
    addCountries(dialog, kCountry, config);
    // The stored country comes first, then the configuration's default, and the first row when
    // neither is in the list.
    int32_t chosen = findComboText(dialog, kCountry, bill.country());
    if (chosen < 0) chosen = findComboText(dialog, kCountry, config.defaultCountryName());
    dialog.comboSelect(kCountry, chosen >= 0 ? chosen : 0);
    // The name is read back from the combo box, so the state list built next belongs to the
    // country actually shown.
    country_ = comboCurrentText(dialog, kCountry);
    fillStates(dialog, kState, config, country_, bill.state());
    const int32_t state = findComboText(dialog, kState, bill.state());
    dialog.comboSelect(kState, state >= 0 ? state : 0);

    dialog.setControlText(917, bill.firstName());
    dialog.setControlText(919, bill.lastName());
    dialog.setControlText(921, bill.address1());
    dialog.setControlText(922, bill.address2());
    dialog.setControlText(923, bill.city());
    dialog.setControlText(926, bill.zip());
    dialog.setControlText(928, bill.phone());
    dialog.setControlText(kEmail, bill.email());
    dialog.setControlText(kEmailAgain, bill.email());

    const UserConfig& stored = c.storedCredentials();
    // A stored logon is offered only while "StoreUserInfo" is set. Otherwise an account choice
    // already made on the page is kept, and without one the page falls back to no account.
    if (!stored.logonName.empty() && storeUserInfo) {
        dialog.setControlText(kLogonName, stored.logonName);
        // The range given here holds kAccount alone, so kNoAccount has to be cleared separately.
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

// Enables the logon controls for an account and disables them without one. Choosing the account
// puts the stored name and password back over anything typed; choosing no account leaves the texts
// in the disabled controls.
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
        // The same country chosen again keeps the state list and the state selected in it.
        if (chosen == country_) return;
        country_ = chosen;
        fillStates(dialog, kState, configOf(controller()), chosen,
                   controller().billingInfo().state());
    }
}

bool CustomerInfoPage::validate(Dialog& dialog) {
    const ApplicationConfig& config = configOf(controller());
    CustomerInfo& bill = controller().billingInfo();
    // Every field may stay empty; one that is filled must follow its rule.
    auto optional = [&](int32_t control, bool trim, const char* rule, std::string& text) {
        // The caller's `text` is set even when the field is empty, so clearing a field on the page
        // also clears the stored value.
        text = fieldText(dialog, control, trim);
        if (text.empty()) return true;
        return checkField(dialog, control, trim, rule, text);
    };
    std::string text;
    if (!optional(917, true, kRuleNamePart, text)) return false;
    bill.setFirstName(text);
    if (!optional(919, true, kRuleNamePart, text)) return false;
    bill.setLastName(text);
    if (!optional(921, true, kRulePostalLine, text)) return false;
    bill.setAddress1(text);
    if (!optional(922, true, nullptr, text)) return false;
    bill.setAddress2(text);
    if (!optional(923, false, kRulePostalLine, text)) return false;
    bill.setCity(text);
    if (!optional(kState, false, kRuleNotEmpty, text)) return false;
    // The state is the exception: an empty one leaves the stored state as it is.
    if (!text.empty()) bill.setState(text);
    if (!optional(kCountry, true, kRuleNotEmpty, text)) return false;
    // Stored before the next check, which chooses the postal rule from this country.
    bill.setCountry(text);
    if (!optional(926, true, postalRuleFor(config, bill.country()), text)) return false;
    bill.setZip(text);
    if (!optional(928, true, kRuleTelephone, text)) return false;
    bill.setPhone(text);
    if (!optional(kEmail, true, kRuleEmail, text)) return false;
    bill.setEmail(text);
    // The page asks for no recipient, so the customer is recorded as the recipient.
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
    // validate lets an empty e-mail address through because each of its fields is optional;
    // finishing the order requires one.
    if (email.empty()) {
        // kEmail is both the number of the control and the number of the message about it.
        owner().message(kEmail);
        d.focusControl(kEmail);
        return false;
    }
    if (!validateEmailAddress(email) || !equalsIgnoringCase(email, again)) {
        owner().message(kMismatchString);
        return false;
    }
    const bool account = d.isChecked(kAccount);
    const std::string name = d.controlText(kLogonName);
    const std::string password = d.controlText(kPassword);
    // A name and a password are demanded only when the account is chosen.
    if (account && (name.empty() || password.empty())) {
        // With both empty the password's message is the one shown.
        const int32_t missing = password.empty() ? kPassword : kLogonName;
        owner().message(static_cast<uint32_t>(missing));
        d.focusControl(missing);
        return false;
    }

    // The input has passed its checks here. The values are saved before the order is completed, so
    // they remain stored if completeCheckout does not succeed.
    OrderCompletionController& c = controller();
    c.billingInfo().setEmail(email);
    c.billingInfo().saveBilling();
    // Name and password are handed over either way; useAccount records whether the user chose the
    // account.
    c.logon().logonName = name;
    c.logon().logonPassword = password;
    c.logon().useAccount = account;
    SettingsAccess settings;
    const bool keep = d.isChecked(kKeepDetails);
    settings.writeBool("StoreUserInfo", keep);
    c.setStoreUserInfo(keep);
    settings.writeBool("ShowLogin", false);
    // The page has no shipping fields, so the stored shipping address is loaded now. It must be
    // there before the next call works out the ship options from it.
    c.shippingInfo().loadShipping(nullptr, false);
    c.pricing().computeShippingOptions(c.shippingInfo());
    OrderTransaction& transaction = c.order().transaction();
    transaction.setHold(false);
    const int32_t done = c.completeCheckout();
    // A result of 1 lets the page finish. With 0 it finishes only if a cancel was requested on the
    // transaction, and any other result keeps the page open.
    return done == 1 || (done == 0 && transaction.isCancelRequested());
}

// ---- OrderReviewPage

const OrderReviewPage::Row OrderReviewPage::kRows[4] = {
    {973, 980, 976, 983}, {974, 981, 978, 985}, {975, 982, 979, 986}, {1004, 994, 998, 996}};

OrderReviewPage::OrderReviewPage(CheckoutSheet& owner)
    : CheckoutPage(owner, kDialogId, kWizBack | kWizNext, 1101) {}

OrderReviewPage::~OrderReviewPage() {
    // Only a page that registered itself in onInit may clear the receiver; one whose dialog was
    // not set up must leave the current receiver alone. Once registered, the page has to sign off,
    // or reports would go to a destroyed object.
    if (receiving_) controller().services().ui->setProgressReceiver(nullptr);
}

void OrderReviewPage::onInit(Dialog& dialog) {
    const WizardTextStyle style = wizardTextStyle(10);
    // Without a usable font the three controls keep the one they have.
    for (int32_t control : {kTotalLabel, kGrandTotal, kDiscountLine})
        if (!style.font.isNull()) dialog.setControlFont(control, style.font);
    dialog.setControlColors(kDiscountLine, kCheckoutOrange, kCheckoutWhite);
    // The page hears the transaction's connection reports until a run shows
    // its own progress window.
    controller().services().ui->setProgressReceiver(this);
    receiving_ = true;
}

void OrderReviewPage::onActivate(Dialog& dialog) {
    const std::string& shipState = controller().shippingInfo().state();
    const std::string& billState = controller().billingInfo().state();
    // Pricing is repeated only when one of the two states differs from the one last shown.
    // Returning with a changed street or name keeps the prices and the chosen ship method.
    if (!filled_ || shipState != shownShipState_ || billState != shownBillState_) {
        fillPrices(dialog);
        filled_ = true;
    }
    // This runs each time, since names and streets may have changed without a new state. It also
    // records the states shown, so it has to follow the comparison above.
    fillAddresses(dialog);
}

void OrderReviewPage::fillShipMethods(Dialog& dialog) {
    OrderPricing& pricing = controller().pricing();
    dialog.comboClear(kShipMethod);
    for (const OrderPricing::ShipOptionEntry& option : pricing.shipOptions())
        dialog.comboAdd(kShipMethod, option.displayName);
    // The option held by the pricing decides the row. If there is none, or its name is not in the
    // list, the first row is shown.
    const OrderPricing::ShipOptionEntry* selected = pricing.selectedOption();
    const int32_t found = selected ? findComboText(dialog, kShipMethod, selected->displayName) : -1;
    dialog.comboSelect(kShipMethod, found >= 0 ? found : 0);
}

// Prices the whole page: ship options first, then the product rows, then the adjustments.
// applyShipMethod comes last and adds shipping, tax and totals.
void OrderReviewPage::fillPrices(Dialog& dialog) {
    ++pricingCount_;
    OrderCompletionController& c = controller();
    OrderPricing& pricing = c.pricing();
    const ApplicationConfig& config = configOf(c);
    // This must precede fillShipMethods, which lists the options worked out here.
    pricing.computeShippingOptions(c.shippingInfo());
    fillShipMethods(dialog);

    struct Product {
        OrderPricing::Kind kind;
        bool present;
        std::string name;
    };
    // The order must match kRows, because product i is shown in row i.
    const Product products[4] = {
        {OrderPricing::k4x6, config.product4x6() != nullptr, config.name4x6()},
        {OrderPricing::k5x7, config.product5x7() != nullptr, config.name5x7()},
        {OrderPricing::k8x10, config.product8x10() != nullptr, config.name8x10()},
        {OrderPricing::kPhotoCd, config.productPhotoCD() != nullptr, config.namePhotoCD()},
    };
    for (int i = 0; i < 4; ++i) {
        const Row& row = kRows[i];
        const Product& product = products[i];
        // A product missing from the configuration has all four controls of its row hidden; they
        // are shown again if it is present at a later pricing.
        for (int32_t control : {row.name, row.unitPrice, row.quantity, row.amount})
            dialog.showControl(control, product.present);
        if (!product.present) continue;
        int32_t quantity = pricing.quantity(product.kind);
        // The photo CD is a yes or no in the order's header, so its quantity is shown as 1 or 0
        // and not taken from the pricing.
        if (product.kind == OrderPricing::kPhotoCd)
            quantity = c.order().document().header().pod().value() ? 1 : 0;
        dialog.setControlText(row.name, product.name);
        dialog.setControlText(row.unitPrice, wizardMoneyText(pricing.unitPrice(product.kind)));
        dialog.setControlText(row.quantity, std::to_string(quantity));
        dialog.setControlText(row.amount, wizardMoneyText(pricing.amount(product.kind)));
    }
    // onActivate sets filled_ after the first fill has returned, so this step runs only when the
    // page is priced again.
    if (filled_) pricing.computeAmounts();
    pricing.recomputeAdjustments(c.billingInfo(), c.shippingInfo());
    applyShipMethod(dialog);
}

// Makes the method shown in the combo box the one in force and recalculates what depends on it. It
// serves both the first filling and a change made by the user.
void OrderReviewPage::applyShipMethod(Dialog& dialog) {
    OrderCompletionController& c = controller();
    OrderPricing& pricing = c.pricing();
    // The option is found by its display name; if two share a name, the first is taken.
    const std::string chosen = comboCurrentText(dialog, kShipMethod);
    const auto& options = pricing.shipOptions();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].displayName == chosen) {
            pricing.selectShipOption(static_cast<int>(i));
            break;
        }
    // The combo box is set from the pricing's own selection, so it shows the option in force even
    // if no name matched.
    if (const OrderPricing::ShipOptionEntry* selected = pricing.selectedOption())
        selectComboText(dialog, kShipMethod, selected->displayName);
    // Shipping is applied first, then tax and adjustments are calculated, and showTotals adds
    // everything up at the end.
    pricing.applySelectedShipping();
    pricing.computeTax(c.billingInfo(), c.shippingInfo());
    pricing.recomputeAdjustments(c.billingInfo(), c.shippingInfo());
    showTax(dialog);
    showTotals(dialog);
}

void OrderReviewPage::showTax(Dialog& dialog) {
    OrderPricing& pricing = controller().pricing();
    if (pricing.taxNote().empty()) {
        dialog.showControl(kTax, true);
        dialog.setControlText(kTax, pricing.taxText());
    } else {
        // The note replaces the amount; none of the page's controls shows it.
        dialog.showControl(kTax, false);
    }
    // The label stays visible in both cases, also when the amount is hidden.
    dialog.showControl(kTaxLabel, true);
}

void OrderReviewPage::showTotals(Dialog& dialog) {
    OrderPricing& pricing = controller().pricing();
    // The totals are calculated before any are read, so the controls below show figures for the
    // current ship method.
    pricing.computeTotals();
    dialog.setControlText(kShipping, wizardMoneyText(pricing.shipping()));
    dialog.setControlText(kGrandTotal, wizardMoneyText(pricing.grandTotal()));
    // Each discount is taken off its own part: shipping 5 less 1 and a subtotal of 20 less 2 give
    // 22 before tax, and the discounts control then shows 3.
    dialog.setControlText(kTotalBeforeTax,
                          wizardMoneyText((pricing.shipping() - pricing.shippingDiscount()) +
                                          (pricing.subtotal() - pricing.orderDiscount())));
    dialog.setControlText(kDiscounts,
                          wizardMoneyText(pricing.shippingDiscount() + pricing.orderDiscount()));
    dialog.setControlText(kDiscountLine,
                          fillText(wizardString(kDiscountLineString),
                                   {pricing.orderDiscountText(), pricing.shippingDiscountText()}));
}

void OrderReviewPage::fillAddresses(Dialog& dialog) {
    // The parts given, in order, each empty one left out with its separator:
    // no double blanks and no empty lines.
    auto joined = [](std::initializer_list<std::string> parts, const char* separator) {
        std::string text;
        for (const std::string& part : parts) {
            if (part.empty()) continue;
            // The separator is added only between two parts that exist: an empty state turns city,
            // state and postal code into "Springfield 12345", without a stray comma.
            if (!text.empty()) text += separator;
            text += part;
        }
        return text;
    };
    // The telephone goes in as an empty part when it is not wanted, and so its line disappears.
    // Only the billing summary asks for it.
    auto summary = [&joined](const CustomerInfo& who, bool phone) {
        return joined(
            {joined({who.firstName(), who.lastName()}, " "), who.address1(), who.address2(),
             joined({joined({who.city(), who.state()}, ", "), who.zip()}, " "),
             phone ? who.phone() : std::string(), who.country()},
            "\n");
    };
    const CustomerInfo& bill = controller().billingInfo();
    const CustomerInfo& ship = controller().shippingInfo();
    dialog.setControlText(kBillingSummary, summary(bill, true));
    dialog.setControlText(kShippingSummary, summary(ship, false));
    // onActivate compares these with the current states the next time the page is shown.
    shownShipState_ = ship.state();
    shownBillState_ = bill.state();
}

void OrderReviewPage::onCommand(Dialog& dialog, int32_t control, int32_t notification) {
    if (control != kShipMethod || notification != DialogMessage::kSelChange) return;
    // Choosing the option already in force changes nothing, so shipping and tax are not calculated
    // again.
    const OrderPricing::ShipOptionEntry* selected = controller().pricing().selectedOption();
    if (!selected || comboCurrentText(dialog, kShipMethod) != selected->displayName)
        applyShipMethod(dialog);
}

bool OrderReviewPage::onWizardNext(Sheet&) {
    OrderCompletionController& c = controller();
    // A disc written here ships nothing; any other order needs a ship method
    // for its address, or it could never be completed.
    if (c.order().orderType() != "CDBURN" && !c.pricing().selectedOption()) {
        owner().message(OrderCompletionController::kTextNoShipOption);
        return false;
    }
    return true;
}

// Only the progress flag is handled here, and 1 reports that; any other message is answered with
// 0.
uint32_t OrderReviewPage::onProgress(uint32_t message, uint32_t wParam, const std::string*) {
    if (message != kMsgProgressFlag) return 0;
    onProgressFlag(wParam);
    return 1;
}

void OrderReviewPage::onProgressFlag(uint32_t flag) {
    // A flag other than 0 announces that the connection is back, and 0 that it is lost. For a loss
    // the transaction's own fault text is preferred, with the general message used when that is
    // empty.
    if (flag != 0) {
        owner().message(kConnectionBackString, kConnectionCaption);
        return;
    }
    const std::string& fault = controller().order().transaction().lastFaultText();
    if (fault.empty())
        owner().message(kConnectionLostString);
    else
        owner().messageText(fault);
}

// ---- PaymentPage

PaymentPage::PaymentPage(CheckoutSheet& owner)
    : CheckoutPage(owner, kDialogId, kWizBack | kWizFinish, 1102) {}

void PaymentPage::onInit(Dialog& dialog) {
    OrderCompletionController& c = controller();
    SettingsAccess settings;
    const UserConfig& stored = c.storedCredentials();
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
    // The lists are filled here, ahead of the first activation, because fill only selects entries
    // in them.
    fillCardLists(dialog);
}

// Sorts the card types by their DisplayIndex before listing them. With three types numbered 3, 1
// and 3, the second type is listed first and the first type after it; the last is dropped because
// its place is taken, and the empty place 2 adds no row.
void PaymentPage::fillCardLists(Dialog& dialog) {
    const ApplicationConfig& config = configOf(controller());
    ConfigArray& types = config.creditCardTypeArray();
    const size_t count = types.itemCount();
    std::vector<std::string> positions(count);
    // The value `count` lies past the last position and stands for no default found yet.
    size_t defaultPosition = count;
    for (size_t t = 0; t < count; ++t) {
        const ConfigElement* type = types.item(t);
        if (!type) continue;
        // The configuration numbers its types 1 to n; a number outside that
        // or taken already has no place in the list.
        const int32_t index = type->integer("DisplayIndex");
        if (index < 1 || static_cast<size_t>(index) > count) continue;
        std::string& place = positions[static_cast<size_t>(index - 1)];
        if (!place.empty()) continue;
        place = type->text("DisplayName");
        // Only a type that got a place can become the default, and the first one marked so is
        // kept.
        if (type->boolean("IsDefaultEnabled") && defaultPosition == count)
            defaultPosition = static_cast<size_t>(index - 1);
    }
    dialog.comboClear(kCardType);
    defaultType_ = -1;
    for (size_t p = 0; p < count; ++p) {
        if (positions[p].empty()) continue;
        const int32_t item = dialog.comboAdd(kCardType, positions[p]);
        // Empty places are skipped, so a row number can be lower than the position. The default is
        // therefore remembered by the number comboAdd returned.
        if (p == defaultPosition) defaultType_ = item;
    }
    SettingsAccess settings;
    // The type used last goes before the configured default. The default steps in when nothing is
    // stored or the stored type is no longer listed.
    const std::string last = settings.readString("LastCreditCardType");
    if (last.empty() || !selectComboText(dialog, kCardType, last))
        dialog.comboSelect(kCardType, defaultType_);

    dialog.comboClear(kMonth);
    // The months are listed as "01" to "12", the same format fill uses when it looks for the
    // current month.
    for (int month = 1; month <= 12; ++month)
        dialog.comboAdd(kMonth, formatTwoDigits(month));

    dialog.comboClear(kYear);
    const int32_t year = today(controller().services().clock).year;
    // Ten years starting with the current one: 2030 gives 2030 to 2039. The current year, which
    // fill falls back to, is thus in the list.
    for (int32_t y = year; y < year + 10; ++y) dialog.comboAdd(kYear, std::to_string(y));
}

void PaymentPage::onActivate(Dialog& dialog) {
    // The page is filled on its first activation only, so typed card and logon data survive a
    // visit to the previous page.
    if (!filled_) {
        fill(dialog);
        filled_ = true;
    }
}

void PaymentPage::fill(Dialog& dialog) {
    OrderCompletionController& c = controller();
    SettingsAccess settings;
    const bool storeUserInfo = settings.readBool("StoreUserInfo");
    dialog.setControlText(kEmail, c.billingInfo().email());
    dialog.setControlText(kEmailAgain, c.billingInfo().email());
    dialog.setChecked(kKeepDetails, storeUserInfo);
    dialog.setChecked(kKeepCard, settings.readBool("StoreCCInfo"));

    const UserConfig& stored = c.storedCredentials();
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
    // The card's own name comes first, then a name already in the edit, and the billing name only
    // when both are empty.
    if (!card.nameOnCard().empty())
        dialog.setControlText(kNameOnCard, card.nameOnCard());
    else if (dialog.controlText(kNameOnCard).empty())
        dialog.setControlText(kNameOnCard, defaultNameOnCard(c.billingInfo()));
    // The edit shows the masked number, not the stored one. checkCard recognises the mask by its
    // asterisks and then keeps the number it has.
    dialog.setControlText(kCardNumber, maskCardNumber(card.number()));
    // The card carries the type as a code while the list shows names, so the configuration
    // translates it.
    if (!card.typeCode().empty())
        selectComboText(dialog, kCardType, configOf(c).cardTypeName(card.typeCode()));
    // A card without a stored expiry starts at this month: the first of the
    // lists would be a date already past.
    const CalendarTime now = today(c.services().clock);
    if (!selectComboText(dialog, kMonth, card.expiryMonth()))
        selectComboText(dialog, kMonth, formatTwoDigits(now.month));
    if (!selectComboText(dialog, kYear, card.expiryYear()))
        selectComboText(dialog, kYear, std::to_string(now.year));
}

// Works on the logon controls for a click and for fill alike. Choosing the account also ticks the
// box for keeping the details, and typed text is replaced only when a logon name is stored.
void PaymentPage::onAccountChoice(Dialog& dialog, int32_t button) {
    const bool account = button == kAccount;
    for (int32_t control : {kLogonName, kPassword, kKeepDetails})
        dialog.enableControl(control, account);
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
    // Going back is allowed whatever the fields hold; no message is shown and nothing is stored.
    return true;
}

// Moves the typed card into the controller's PaymentCard and then judges it as a whole. A number
// or name that breaks its rule stops the check before it is stored, but values accepted earlier
// stay in the card.
bool PaymentPage::checkCard(Dialog& dialog) {
    OrderCompletionController& c = controller();
    PaymentCard& card = c.paymentCard();
    const FieldValidator& validator = c.validator();

    const std::string type = fieldText(dialog, kCardType, false);
    // With no type selected, the card keeps the type it has.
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
    // Month and year have no rule of their own; isValid below judges them together with the rest
    // of the card.
    card.setExpiryMonth(comboCurrentText(dialog, kMonth));
    card.setExpiryYear(comboCurrentText(dialog, kYear));

    // The settings are written only for an accepted card, so a refused one does not become the
    // type preselected next time.
    if (card.isValid() && !card.nameOnCard().empty()) {
        SettingsAccess settings;
        settings.writeString("LastCreditCardType", card.typeName());
        settings.writeBool("StoreUserInfo", dialog.isChecked(kKeepDetails));
        settings.writeBool("StoreCCInfo", dialog.isChecked(kKeepCard));
        return true;
    }
    // An expired card gets its own message and the focus goes to the month. Any other failure
    // cannot be tied to one field and gets the general message.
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
    SettingsAccess settings;
    if (dialog.isChecked(kKeepCard)) {
        settings.writeBool("StoreCCInfo", true);
        // The card goes into the credentials record the controller already holds, not into a new
        // one.
        c.paymentCard().saveInto(c.storedCredentials());
        return;
    }
    settings.writeBool("StoreCCInfo", false);
    // The card goes; the account's logon values in the same file stay.
    UserConfig record(c.services().credentialPath, c.services().cipher);
    // The record is loaded first so that save writes the logon values back beside the emptied card
    // fields. The controller's PaymentCard is not touched and still serves the order being
    // completed.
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
    // Holds the number of the message to show, with 0 for none. For a missing entry that is the
    // number of its control.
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
            // Tested after the name, so when both are empty the message about the password is
            // shown.
            if (password.empty()) error = kPassword;
            c.logon().logonName = name;
            c.logon().logonPassword = password;
        }
        c.logon().useAccount = account;
    }
    if (error != 0) {
        owner().message(error);
        return false;
    }

    // The addresses are saved before the card is checked, so a refused card does not lose them.
    c.shippingInfo().saveShipping(nullptr, false);
    c.billingInfo().saveBilling();
    if (!checkCard(d)) return false;

    SettingsAccess settings;
    const bool keep = d.isChecked(kKeepDetails);
    settings.writeBool("StoreUserInfo", keep);
    c.setStoreUserInfo(keep);
    // By now checkCard has accepted the card, so an incomplete one is not kept.
    storeCard(d);
    settings.writeBool("ShowLogin", false);

    int32_t done = 0;
    {
        // The inner block ends the wait cursor as soon as completeCheckout returns.
        WaitCursor wait;
        done = c.completeCheckout();
    }
    // As on CustomerInfoPage, 1 finishes, 0 finishes only after a requested cancel, and anything
    // else keeps the page for another try.
    return done == 1 || (done == 0 && c.order().transaction().isCancelRequested());
}

}  // namespace lh
