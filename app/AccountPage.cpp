/*
 * Keeps the shipping address, billing address, card and express options as members, shows each as
 * a summary text and has a modal dialog edit each one in place. onInitDialog loads the members
 * from the settings, and refreshSummaries turns them into text. onCommand hands a dialog
 * references to the members, so edits are visible at once but unsaved. Only onApplyValues writes
 * them back. The summary functions work on plain data and the resource texts, so they need no open
 * page.
 */
#include "app/AccountPage.h"

#include "core/TextHelpers.h"
#include "core/Utf8.h"
#include "ordering/AppOrderConfig.h"
#include "platform/qt/Dialog.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr uint32_t kNoShippingString = 413;
constexpr uint32_t kNoBillingString = 414;
constexpr uint32_t kShippingString = 6007;
constexpr uint32_t kBillingString = 295;
constexpr uint32_t kCardString = 297;
constexpr uint32_t kExpressString = 311;

constexpr const char* kOrderSets = "OrderSets";
constexpr const char* kOrderPod = "OrderPOD";
constexpr const char* kLastShipCode = "LastShipCode";

// The second address line, the postal code and the country are not looked at, so a record that
// holds nothing but a country still counts as empty and gets the "none" text.
bool isEmptyAddress(const CustomerInfo& c) {
    return c.firstName().empty() && c.lastName().empty() && c.address1().empty() &&
           c.city().empty() && c.state().empty() && c.phone().empty();
}

std::string shortName(const CustomerInfo& c) {
    return cutToCharacters(c.firstName(), 25) + " " + cutToCharacters(c.lastName(), 25);
}

}  // namespace

std::string shippingSummary(const CustomerInfo& c, const ResourceLibrary& resources) {
    if (isEmptyAddress(c)) return resources.string(kNoShippingString);
    // The values fill the placeholders of the resource text by position, so their order here has
    // to match that text. The cuts keep long fields from swelling the summary.
    return formatText(
        resources.string(kShippingString),
        {shortName(c), cutToCharacters(c.address1(), 50), cutToCharacters(c.address2(), 50),
         cutToCharacters(c.city(), 50), c.state(), c.zip(), c.country()});
}

std::string billingSummary(const CustomerInfo& c, const ResourceLibrary& resources) {
    if (isEmptyAddress(c)) return resources.string(kNoBillingString);
    // Differs from the shipping text in two ways: the first address line goes in uncut, and the
    // phone number follows as an eighth value.
    return formatText(resources.string(kBillingString),
                      {shortName(c), c.address1(), cutToCharacters(c.address2(), 50),
                       cutToCharacters(c.city(), 50), c.state(), c.zip(), c.country(), c.phone()});
}

std::string cardSummary(const PaymentCard& card, const CustomerInfo& billing,
                        const ResourceLibrary& resources) {
    if (card.typeName().empty()) return {};
    // The number passes through maskCardNumber before it reaches the text. The e-mail address
    // comes from the billing record because the card dialog stores it there.
    return formatText(resources.string(kCardString),
                      {card.typeName(), maskCardNumber(card.number()),
                       card.expiryMonth() + "/" + card.expiryYear(), billing.email()});
}

std::string expressSummary(const ExpressOptions& options, const ApplicationConfig* config,
                           const ResourceLibrary& resources) {
    // The -1 for "never stored" is shown like zero: both give "No Full Sets", while 2 gives "2
    // Full Sets".
    const int32_t sets = options.sets == -1 ? 0 : options.sets;
    const std::string setsText =
        formatText("%s Full Sets", {sets == 0 ? std::string("No") : std::to_string(sets)});
    // The name is looked up only when there are both a code and a configuration. A code without a
    // configuration therefore shows an empty name, while "Not specified" is kept for an empty
    // code.
    const std::string shipName = options.shipCode.empty() || !config
                                     ? std::string()
                                     : config->shipMethodName(options.shipCode);
    return formatText(resources.string(kExpressString),
                      {setsText, options.pod ? "" : "do not",
                       options.shipCode.empty() ? std::string("Not specified") : shipName});
}

// card_ takes a raw pointer into orderConfig_, so orderConfig_ must stay declared before card_ in
// the class: members are built in that order and destroyed in reverse. Without a configuration the
// pointer is null.
AccountPage::AccountPage(const PreferencesServices& services)
    : PreferencesPage(kDialogId, kHelpTopic, services),
      orderConfig_(services.config ? std::make_unique<AppOrderConfig>(*services.config) : nullptr),
      card_(orderConfig_.get(), services.clock) {}

// Defined here because the header only forward-declares AppOrderConfig, and the unique_ptr needs
// the complete type to delete it.
AccountPage::~AccountPage() = default;

void AccountPage::onInitDialog() {
    shipping_.loadShipping();
    billing_.loadBilling();
    card_.load();
    SettingsAccess& settings = this->settings();
    // The existence check keeps "never stored" (-1) apart from a stored 0.
    express_.sets = settings.exists(kOrderSets) ? settings.readDword(kOrderSets) : -1;
    express_.pod = settings.readBool(kOrderPod);
    express_.shipCode = settings.readString(kLastShipCode);
    refreshSummaries();
}

void AccountPage::refreshSummaries() {
    // The dialog is dereferenced unchecked, so this may run only while the page's dialog exists,
    // as it does in onInitDialog and onCommand.
    Dialog& d = *dialog();
    d.setControlText(kShippingSummary, shippingSummary(shipping_, resources()));
    d.setControlText(kBillingSummary, billingSummary(billing_, resources()));
    d.setControlText(kCardSummary, cardSummary(card_, billing_, resources()));
    d.setControlText(kExpressSummary, expressSummary(express_, services().config, resources()));
}

bool AccountPage::onCommand(int32_t control, int32_t notification) {
    if (notification != DialogMessage::kClicked) return false;
    const ApplicationConfig* config = services().config;
    switch (control) {
        case kShippingButton:
            AddressDialog(shipping_, false, config, resources()).run(window());
            break;
        case kBillingButton:
            AddressDialog(billing_, true, config, resources()).run(window());
            break;
        case kCardButton:
            // The billing record goes along because the dialog stores the receipts' e-mail address
            // in it.
            PaymentCardDialog(card_, billing_, config, services().clock, resources()).run(window());
            break;
        case kExpressButton:
            // The dialog reads the page's own shipping record, so a country or state edited a
            // moment ago counts before anything has been saved.
            ExpressOptionsDialog(express_, shipping_, config).run(window());
            break;
        default:
            return false;
    }
    // Address fields that passed before a refused one stay even on Cancel.
    refreshSummaries();
    return true;
}

void AccountPage::onApplyValues() {
    shipping_.saveShipping();
    billing_.saveBilling();
    card_.save();
    SettingsAccess& settings = this->settings();
    settings.writeBool(kOrderPod, express_.pod);
    settings.writeString(kLastShipCode, express_.shipCode);
    settings.writeDword(kOrderSets, express_.sets);
}

}  // namespace lh
