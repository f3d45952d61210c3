#pragma once

namespace lh {

// The methods of the ordering service, in the order their replies are built.
enum class OrderMethod {
    RequestKey,
    BeginTransaction,
    CreateOrder,
    CloseOrder,
    EndTransaction,
    GetApplicationConfig,
    GetAssetInfo,
};

constexpr int kOrderMethodCount = 7;

// The method's name as the service spells it.
const char* orderMethodName(OrderMethod method);

}  // namespace lh
