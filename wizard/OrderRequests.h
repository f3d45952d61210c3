#pragma once

#include "wizard/OrderRequest.h"

namespace lh {

// The seven requests of the ordering service by name; each is an OrderRequest
// whose shape comes from the method table.
struct BeginTransactionCall : OrderRequest {
    BeginTransactionCall() : OrderRequest(OrderMethod::BeginTransaction) {}
};
struct CreateOrderCall : OrderRequest {
    CreateOrderCall() : OrderRequest(OrderMethod::CreateOrder) {}
};
struct CloseOrderCall : OrderRequest {
    CloseOrderCall() : OrderRequest(OrderMethod::CloseOrder) {}
};
struct EndTransactionCall : OrderRequest {
    EndTransactionCall() : OrderRequest(OrderMethod::EndTransaction) {}
};
struct GetAssetInfoCall : OrderRequest {
    GetAssetInfoCall() : OrderRequest(OrderMethod::GetAssetInfo) {}
};
struct RequestKeyCall : OrderRequest {
    RequestKeyCall() : OrderRequest(OrderMethod::RequestKey) {}
};
struct GetApplicationConfigCall : OrderRequest {
    GetApplicationConfigCall() : OrderRequest(OrderMethod::GetApplicationConfig) {}
};

}  // namespace lh
