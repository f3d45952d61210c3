#pragma once

#include <memory>

#include "shared/order/SkuItem.h"
#include "shared/soap/SOAPParamArray.h"

namespace lh {

// The product lines of an order asset ("SKUarray").
class SkuArray : public SOAPParamArray {
public:
    SkuArray();
    std::unique_ptr<SOAPParamBase> newItem() override;
    SkuItem* add();
    SkuItem* skuAt(size_t index) const { return dynamic_cast<SkuItem*>(itemAt(index)); }
};

}  // namespace lh
