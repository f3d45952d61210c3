#pragma once

#include "shared/SOAPParamStruct.h"
#include "shared/SkuArray.h"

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
