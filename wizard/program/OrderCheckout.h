#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace lh {

class ApplicationProperties;
class QueuedOrder;
class WizardUi;
struct WizardServices;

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

// Makes the checkout of a new order, which reaches the user through the
// processor's WizardUi and the configuration, the service and the files
// through the program's services; answering null leaves the order waiting,
// untouched, as when no checkout is installed.
using OrderCheckoutFactory = std::function<std::unique_ptr<OrderCheckout>(
    QueuedOrder&, const ApplicationProperties&, WizardUi&, const WizardServices&)>;

}  // namespace lh
