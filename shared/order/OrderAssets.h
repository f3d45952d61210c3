#pragma once

#include <memory>

#include "shared/order/OrderAsset.h"
#include "shared/soap/SOAPParamArray.h"

namespace lh {

// The photos of an order ("orderAssets"); always written.
class OrderAssets : public SOAPParamArray {
public:
    OrderAssets();
    std::unique_ptr<SOAPParamBase> newItem() override;
    OrderAsset* assetAt(size_t index) const { return dynamic_cast<OrderAsset*>(itemAt(index)); }
};

}  // namespace lh
