/*
 * Starts out set and makes its own product-line items.
 */
#include "shared/order/SkuArray.h"

namespace lh {

SkuArray::SkuArray() : SOAPParamArray("SKUarray", "SKUarray", "", nullptr) {
    setIsSet(true);
}

std::unique_ptr<SOAPParamBase> SkuArray::newItem() {
    return std::make_unique<SkuItem>();
}

// The cast relies on newItem making a SkuItem.
SkuItem* SkuArray::add() {
    return static_cast<SkuItem*>(addItem(newItem()));
}

}  // namespace lh
