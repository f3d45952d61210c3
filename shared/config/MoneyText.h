#pragma once

#include <string>

namespace lh {

// "$" and the amount with two decimals of the value rounded to three (0.2949
// gives "$0.29", 0.2999 gives "$0.30"); no sign, no thousands separator.
// Amounts are never negative; a negative one shows its magnitude.
std::string moneyText(double amount);

}  // namespace lh
