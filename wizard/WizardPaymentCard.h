#pragma once

#include <string>

#include "ordering/PaymentCard.h"

namespace lh {

class ApplicationConfig;

// The payment card as the order wizard's checkout checks it: a card without
// an expiry month or year counts as expired, and the number must follow the
// configuration's rules for the card's type — one of the type's lengths, a
// beginning inside one of its prefix ranges (tried in order), and the
// weighted check digit over however many digits the type allows.
class WizardPaymentCard : public PaymentCard {
public:
    // `orderConfig` names the types (see PaymentCard); `config` gives their
    // number rules (null: no type has rules, so no number passes). None is owned.
    WizardPaymentCard(const OrderConfig* orderConfig, const ApplicationConfig* config,
                      const Clock* clock = nullptr);

    // The check digit test on any number of digits: the digits from the
    // second-last back to the first, weighted 2, 1, 2, ... (a product above 9
    // counts 9 less), and the last digit equal to (10 - sum mod 10) mod 10.
    static bool checkDigitMatches(const std::string& digits);

protected:
    bool emptyExpiryIsExpired() const override { return true; }
    bool acceptsDigits(const std::string& typeCode, const std::string& digits) const override;
    bool checkDigitAccepted(const std::string& digits) const override;

private:
    const ApplicationConfig* rules_;
};

}  // namespace lh
