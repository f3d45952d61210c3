/*
 * Creates one reply holder per OrderMethod value, so the enum's number is also the index, and
 * frees them last to first.
 */
#include "wizard/OrderResponseSet.h"

namespace lh {

OrderResponseSet::OrderResponseSet() {
    for (int i = 0; i < kOrderMethodCount; ++i)
        responses_[i] = std::make_unique<OrderResponse>(static_cast<OrderMethod>(i));
}

OrderResponseSet::~OrderResponseSet() {
    for (int i = kOrderMethodCount - 1; i >= 0; --i) responses_[i].reset();
}

void OrderResponseSet::resetModes() {
    for (auto& response : responses_) response->setResultMode(SOAPMethodResponse::ModeResult);
}

}  // namespace lh
