#pragma once

#include <cstdint>
#include <string>

#include "shared/order/AssetMetaData.h"
#include "shared/soap/SOAPParamStruct.h"

namespace lh {

// One product line of an order asset: <sku quantity=".." sku=".."
// MinimumResolutionOverrideEnabled="false"> with its own meta list.
class SkuItem : public SOAPParamStruct {
public:
    SkuItem();
    SkuItem(const SkuItem&) = delete;

    std::string sku() const { return getAttribute("sku"); }
    void setSku(const std::string& productId) { setAttribute("sku", productId, false); }
    int32_t quantity() const;
    void setQuantity(int32_t quantity);
    void setOverride(bool enabled);
    AssetMetaData& metaData() { return metaData_; }
    const AssetMetaData& metaData() const { return metaData_; }

private:
    AssetMetaData metaData_;
};

}  // namespace lh
