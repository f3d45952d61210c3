#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/LocalTime.h"

namespace lh {

class ApplicationConfig;
class Clock;
class CustomerInfo;
class Dialog;
class OrderCompletionController;

namespace checkout {

constexpr int32_t kNameLimit = 64;
constexpr int32_t kPhoneLimit = 36;
constexpr int32_t kStateLimit = 2;

// The field rules of the application configuration.
inline constexpr const char* kRuleNamePart = "NamePartData";
inline constexpr const char* kRulePostalLine = "PostalLineData";
inline constexpr const char* kRuleNotEmpty = "NotEmptyData";
inline constexpr const char* kRuleTelephone = "TelephoneNumberData";
inline constexpr const char* kRuleEmail = "EmailAddressData";
inline constexpr const char* kRuleCardNumber = "CreditCardNumberData";
inline constexpr const char* kRuleFullName = "FullNameData";
// Stands for the postal code rule of the address's country (postalRuleFor).
inline constexpr const char* kRulePostalCode = "";

// Which address a page types: the billing side of the address page (the
// sender page types the same fields with the same controls), or its
// shipping side.
enum class AddressSide { kBilling, kShipping };

// One field of an address as the checkout's pages type and check it, in the
// order they are checked. A shipping control of 0: the shipping side has
// none.
struct AddressField {
    int32_t billing;   // the control on the billing side
    int32_t shipping;  // the control on the shipping side
    bool trimBilling;  // whether the typed text is trimmed, per side
    bool trimShipping;
    const char* rule;  // null: none
    bool list;         // a combo box, filled apart; else an edit
    const std::string& (CustomerInfo::*read)() const;
    void (CustomerInfo::*store)(std::string);
};
extern const AddressField kAddressFields[9];

inline int32_t controlOf(const AddressField& field, AddressSide side) {
    return side == AddressSide::kBilling ? field.billing : field.shipping;
}

// The postal code rule of `country`: Canadian or, for every other, US.
const char* postalRuleFor(const ApplicationConfig& config, const std::string& country);
const ApplicationConfig& configOf(OrderCompletionController& controller);
// Every country of the configuration into `combo`.
void addCountries(Dialog& dialog, int32_t combo, const ApplicationConfig& config);
int32_t findComboText(const Dialog& dialog, int32_t combo, const std::string& text);
// The state list of `country`: limited to two characters, every subdivision
// code, and `state` selected when the list holds it, else the first code.
void fillStates(Dialog& dialog, int32_t combo, const ApplicationConfig& config,
                const std::string& country, const std::string& state);
// The local calendar date of the clock (null: the system's).
CalendarTime today(const Clock* clock);
void setLimits(Dialog& dialog, std::initializer_list<int32_t> controls, int32_t limit);
// The edits of `side` showing `info`.
void showAddress(Dialog& dialog, AddressSide side, const CustomerInfo& info);

}  // namespace checkout
}  // namespace lh
