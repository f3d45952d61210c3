#pragma once

#include <string>
#include <string_view>

namespace lh {

// The checks the e-mail pane makes on the recipients the user typed.
enum class AddressCheck {
    kFine,     // every address is well formed (also a text of separators only)
    kEmpty,    // nothing typed
    kInvalid,  // some address is not well formed
};

// One address: not empty, none of the characters backslash, '<', '>', ';',
// space, '\'' and '"', at most one '@', and the e-mail pattern of the field
// rules.
bool isValidEmailAddress(std::string_view address);

// The whole text: split at every ',' and ';', each piece trimmed of white
// space and checked; empty pieces are dropped. The order wizard gets the text
// as typed, so a text of separators only is let through.
AddressCheck checkEmailAddresses(std::string_view text);

}  // namespace lh
