/*
 * Handles address entry from one table, so that the billing and the shipping side share the same
 * code. kAddressFields ties each part of an address to its controls, its rule and the CustomerInfo
 * accessors; showAddress walks it to display an address and CheckoutPage::checkAddress walks it to
 * check and store one. The combo boxes are filled apart, by addCountries and then fillStates,
 * which needs the country's name.
 */
#include "wizard/program/CheckoutFields.h"

#include <chrono>
#include <vector>

#include "ordering/CustomerInfo.h"
#include "platform/Clock.h"
#include "platform/qt/Dialog.h"
#include "shared/config/ApplicationConfig.h"
#include "wizard/program/CheckoutSheet.h"
#include "wizard/program/OrderCompletionController.h"

namespace lh {
namespace checkout {

// The row order is the checking order, and the country must stay ahead of the postal code, whose
// rule depends on the country just stored. City and state are trimmed on the shipping side only,
// and the telephone has no shipping control.
const AddressField kAddressFields[9] = {
    {917, 933, true, true, kRuleNamePart, false, &CustomerInfo::firstName,
     &CustomerInfo::setFirstName},
    {919, 935, true, true, kRuleNamePart, false, &CustomerInfo::lastName,
     &CustomerInfo::setLastName},
    {921, 936, true, true, kRulePostalLine, false, &CustomerInfo::address1,
     &CustomerInfo::setAddress1},
    {922, 938, true, true, nullptr, false, &CustomerInfo::address2, &CustomerInfo::setAddress2},
    {923, 940, false, true, kRulePostalLine, false, &CustomerInfo::city, &CustomerInfo::setCity},
    {924, 941, false, true, kRuleNotEmpty, true, &CustomerInfo::state, &CustomerInfo::setState},
    {946, 1036, true, true, kRuleNotEmpty, true, &CustomerInfo::country, &CustomerInfo::setCountry},
    {926, 942, true, true, kRulePostalCode, false, &CustomerInfo::zip, &CustomerInfo::setZip},
    {928, 0, true, true, kRuleTelephone, false, &CustomerInfo::phone, &CustomerInfo::setPhone},
};

const char* postalRuleFor(const ApplicationConfig& config, const std::string& country) {
    return config.countryCodeForName(country) == "CA" ? "PostalCanadianCodeData"
                                                      : "PostalUSCodeData";
}

// The services must already hold a configuration, since the pointer is dereferenced without a
// test.
const ApplicationConfig& configOf(OrderCompletionController& controller) {
    return *controller.services().config;
}

void addCountries(Dialog& dialog, int32_t combo, const ApplicationConfig& config) {
    dialog.comboClear(combo);
    std::vector<std::string> names;
    config.listCountryNames(names);
    for (const std::string& name : names) dialog.comboAdd(combo, name);
}

// The comparison is exact, including case. The lowest matching index wins, and -1 means the text
// is not in the list.
int32_t findComboText(const Dialog& dialog, int32_t combo, const std::string& text) {
    for (int32_t i = 0; i < dialog.comboCount(combo); ++i)
        if (dialog.comboText(combo, i) == text) return i;
    return -1;
}

void fillStates(Dialog& dialog, int32_t combo, const ApplicationConfig& config,
                const std::string& country, const std::string& state) {
    dialog.setEditLimit(combo, kStateLimit);
    dialog.comboClear(combo);
    std::vector<std::string> codes;
    std::string name = country;
    config.listSubdivisionCodes(codes, name);
    for (const std::string& code : codes) dialog.comboAdd(combo, code);
    const int32_t found = findComboText(dialog, combo, state);
    dialog.comboSelect(combo, found >= 0 ? found : 0);
}

CalendarTime today(const Clock* clock) {
    const Clock& source = clock ? *clock : Clock::system();
    // Fractions of a second are dropped, and the conversion to local time decides which calendar
    // day it is.
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(source.now().time_since_epoch()).count();
    return LocalTime::toLocal(seconds);
}

void setLimits(Dialog& dialog, std::initializer_list<int32_t> controls, int32_t limit) {
    for (int32_t control : controls) dialog.setEditLimit(control, limit);
}

void showAddress(Dialog& dialog, AddressSide side, const CustomerInfo& info) {
    for (const AddressField& field : kAddressFields) {
        const int32_t control = controlOf(field, side);
        // Combo boxes are passed over because their value has to be selected from a list that is
        // filled elsewhere.
        if (control != 0 && !field.list) dialog.setControlText(control, (info.*field.read)());
    }
}

}  // namespace checkout

// Checks one side of an address in table order and writes it to `into`. On false, `into` is partly
// updated: the fields before the refused one hold the new text, the later ones still hold the old.
bool CheckoutPage::checkAddress(Dialog& dialog, checkout::AddressSide side, bool optional,
                                CustomerInfo& into) {
    using namespace checkout;
    const ApplicationConfig& config = configOf(controller());
    std::string text;
    for (const AddressField& field : kAddressFields) {
        const int32_t control = controlOf(field, side);
        // The side has no such field, so the stored value, such as the shipping telephone, is left
        // alone.
        if (control == 0) continue;
        const bool trim = side == AddressSide::kBilling ? field.trimBilling : field.trimShipping;
        // The country is stored before the postal code is checked.
        const char* rule =
            field.rule && !*field.rule ? postalRuleFor(config, into.country()) : field.rule;
        if (optional) {
            // The field may stay empty; filled, it must follow its rule.
            text = fieldText(dialog, control, trim);
            if (!text.empty() && !checkField(dialog, control, trim, rule, text)) return false;
            // An empty state keeps the one stored.
            if (text.empty() && field.store == &CustomerInfo::setState) continue;
        } else if (!checkField(dialog, control, trim, rule, text)) {
            return false;  // each field is stored as soon as it passes
        }
        (into.*field.store)(text);
    }
    // With `optional`, an address whose fields are all empty gets here too; whether it is complete
    // is for the caller to ask.
    return true;
}

}  // namespace lh
