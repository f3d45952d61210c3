#include "wizard/WizardPaymentCard.h"

#include <algorithm>

#include "shared/config/ApplicationConfig.h"
#include "shared/config/CardNumberRules.h"

namespace lh {

WizardPaymentCard::WizardPaymentCard(const OrderConfig* orderConfig,
                                     const ApplicationConfig* config, const Clock* clock)
    : PaymentCard(orderConfig, clock), rules_(config) {}

bool WizardPaymentCard::checkDigitMatches(const std::string& digits) {
    if (digits.empty()) return false;
    int sum = 0;
    int weight = 2;
    for (size_t i = digits.size() - 1; i-- > 0;) {
        int product = (digits[i] - '0') * weight;
        if (product > 9) product -= 9;
        sum += product;
        weight = weight == 2 ? 1 : 2;
    }
    return digits.back() - '0' == (10 - sum % 10) % 10;
}

bool WizardPaymentCard::acceptsDigits(const std::string& typeCode,
                                      const std::string& digits) const {
    CardNumberRules rules;
    if (!rules_ || !rules_->cardNumberRules(typeCode, rules)) return false;
    const int32_t lengthCount = std::clamp(rules.lengthCount, 0, 5);
    const int32_t length = static_cast<int32_t>(digits.size());
    if (std::find(rules.lengths, rules.lengths + lengthCount, length) ==
        rules.lengths + lengthCount)
        return false;
    const int32_t prefixCount = std::clamp(rules.prefixCount, 0, 5);
    for (int32_t r = 0; r < prefixCount; ++r) {
        const int64_t first = std::max<int64_t>(rules.prefixRanges[r][0], 0);
        const int64_t last = rules.prefixRanges[r][1];
        // Some number of the range is the beginning of the card number when
        // one of the number's beginnings, read as a number written without
        // leading zeros, lies inside the range. (Walking the range itself
        // could take billions of steps for a wide one.)
        int64_t beginning = 0;
        for (size_t length = 1; length <= digits.size() && length <= 10; ++length) {
            beginning = beginning * 10 + (digits[length - 1] - '0');
            if (length > 1 && digits[0] == '0') break;
            if (beginning >= first && beginning <= last) return true;
        }
    }
    return false;
}

bool WizardPaymentCard::checkDigitAccepted(const std::string& digits) const {
    return checkDigitMatches(digits);
}

}  // namespace lh
