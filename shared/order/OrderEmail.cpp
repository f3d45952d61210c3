/*
 * Registers the five e-mail fields in their written order and marks the group as set.
 */
#include "shared/order/OrderEmail.h"

namespace lh {

OrderEmail::OrderEmail() : SOAPParamStruct("Email", "Email", "", nullptr) {
    addChild(&subject_);
    addChild(&message_);
    addChild(&addresses_);
    addChild(&senderName_);
    addChild(&senderEmail_);
    setIsSet(true);
}

}  // namespace lh
