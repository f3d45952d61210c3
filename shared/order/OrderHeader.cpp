/*
 * Declares the header's two attributes empty and links its members as children in a fixed order.
 */
#include "shared/order/OrderHeader.h"

namespace lh {

OrderHeader::OrderHeader() : SOAPParamStruct("orderHeader", "orderHeader", "", nullptr) {
    addAttributeNs("ordertype", "");
    addAttributeNs("CollectionTitle", "");
    addChild(&pod_);
    addChild(&schedule_);
    addChild(&cdDevice_);
    addChild(&expressBuy_);
    addChild(&authentication_);
    // Both flags count as set from the start, without any caller assigning them.
    pod_.setIsSet(true);
    expressBuy_.setIsSet(true);
}

}  // namespace lh
