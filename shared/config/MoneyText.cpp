#include "shared/config/MoneyText.h"

#include <cmath>

#include "core/TextHelpers.h"

namespace lh {

std::string moneyText(double amount) {
    if (!std::isfinite(amount)) amount = 0;
    std::string digits = formatFixed(std::fabs(amount), 3);
    digits.pop_back();  // shown with two decimals, rounded at the third
    return "$" + digits;
}

}  // namespace lh
