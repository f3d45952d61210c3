/*
 * Sets up the photo list and supplies an empty OrderAsset for each new item.
 */
#include "shared/order/OrderAssets.h"

namespace lh {

OrderAssets::OrderAssets() : SOAPParamArray("orderAssets", "orderAssets", "", nullptr) {
    setIsSet(true);
}

std::unique_ptr<SOAPParamBase> OrderAssets::newItem() {
    return std::make_unique<OrderAsset>();
}

}  // namespace lh
