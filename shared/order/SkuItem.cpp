/*
 * Keeps a product line's fields as attribute text, converting the number and the flag where they
 * pass through.
 */
#include "shared/order/SkuItem.h"

#include "core/TextHelpers.h"

namespace lh {

SkuItem::SkuItem() : SOAPParamStruct("sku", "sku", "", nullptr) {
    addAttributeNs("quantity", "");
    addAttributeNs("sku", "");
    // Reads "false" until setOverride changes it, whereas quantity and sku start empty.
    addAttributeNs("MinimumResolutionOverrideEnabled", "false");
    addChild(&metaData_);
}

int32_t SkuItem::quantity() const {
    return parseInt32(getAttribute("quantity"));
}

void SkuItem::setQuantity(int32_t quantity) {
    setAttribute("quantity", std::to_string(quantity), false);
}

void SkuItem::setOverride(bool enabled) {
    setAttribute("MinimumResolutionOverrideEnabled", enabled ? "true" : "false", false);
}

}  // namespace lh
