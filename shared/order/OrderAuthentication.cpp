/*
 * Assembles the login fields of an order and tells whether they hold anything confidential.
 */
#include "shared/order/OrderAuthentication.h"

namespace lh {

OrderAuthentication::OrderAuthentication()
    : SOAPParamStruct("authentication", "authentication", "", nullptr) {
    addChild(&authenticationKey_);
    addChild(&login_);
    addChild(&password_);
    addChild(&verified_);
    verified_.setIsSet(true);
    setIsSet(true);
}

// One filled field is enough, so a login without a password counts; verified_ has no influence.
bool OrderAuthentication::carriesCredentials() const {
    return !authenticationKey_.value().empty() || !login_.value().empty() ||
           !password_.value().empty();
}

}  // namespace lh
