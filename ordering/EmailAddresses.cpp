/*
 * Checks typed recipient addresses, first with plain character tests and then with the shared
 * e-mail field rule; a list fails at its first bad address.
 */
#include "ordering/EmailAddresses.h"

#include "core/StringList.h"
#include "core/TextHelpers.h"
#include "shared/config/FieldValidator.h"

namespace lh {

bool isValidEmailAddress(std::string_view address) {
    if (address.empty()) return false;
    if (address.find_first_of("\\<>; '\"") != std::string_view::npos) return false;
    // The two positions also agree when there is no '@' at all; that case is left to the field
    // rule.
    if (address.find('@') != address.rfind('@')) return false;
    return FieldValidator::instance().validateField("EmailAddressData", address);
}

AddressCheck checkEmailAddresses(std::string_view text) {
    if (text.empty()) return AddressCheck::kEmpty;
    StringList tokens(text, ",;");
    for (size_t i = 0; i < tokens.count(); ++i) {
        const std::string token = tokens.at(i);
        if (!isValidEmailAddress(trimWhiteSpace(token))) return AddressCheck::kInvalid;
    }
    return AddressCheck::kFine;
}

}  // namespace lh
