/*
 * Links the product lines as a child and starts out set.
 */
#include "shared/order/OrderInfo.h"

namespace lh {

OrderInfo::OrderInfo() : SOAPParamStruct("orderInfo", "orderInfo", "", nullptr) {
    addChild(&skuArray_);
    setIsSet(true);
}

}  // namespace lh
