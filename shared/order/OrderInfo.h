#pragma once

#include "shared/order/SkuArray.h"
#include "shared/soap/SOAPParamStruct.h"

namespace lh {

// The "orderInfo" of an order asset: its product lines.
class OrderInfo : public SOAPParamStruct {
public:
    OrderInfo();
    OrderInfo(const OrderInfo&) = delete;
    SkuArray& skuArray() { return skuArray_; }
    const SkuArray& skuArray() const { return skuArray_; }

private:
    SkuArray skuArray_;
};

}  // namespace lh
