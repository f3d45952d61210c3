#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace lh {

class ApplicationProperties;
class QueuedOrder;

// The checkout of a new order, made for one queued order and destroyed when
// the processor is done with it. The checkout engine provides it; until one
// is installed the processor leaves new orders alone.
class OrderCheckout {
public:
    static constexpr int32_t kDiscarded = 2;

    virtual ~OrderCheckout() = default;
    // An express-buy order, prepared without pages. True when it is ready to
    // run (status SCHEDULED).
    virtual bool prepareExpressOrder() = 0;
    // The checkout pages; kDiscarded when the order was thrown away (its file
    // deleted), else 1. A finished checkout leaves the status SCHEDULED.
    virtual int32_t runWizard() = 0;
};

using OrderCheckoutFactory =
    std::function<std::unique_ptr<OrderCheckout>(QueuedOrder&, const ApplicationProperties&)>;

}  // namespace lh
