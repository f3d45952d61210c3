#pragma once

#include <array>
#include <memory>

#include "wizard/OrderResponse.h"

namespace lh {

// The seven reply holders of one order transaction, built in method order.
class OrderResponseSet {
public:
    OrderResponseSet();
    ~OrderResponseSet();

    OrderResponse& operator[](OrderMethod method) { return *responses_[static_cast<int>(method)]; }
    // Every result mode back to ModeResult, as before a run.
    void resetModes();

private:
    std::array<std::unique_ptr<OrderResponse>, kOrderMethodCount> responses_;
};

}  // namespace lh
