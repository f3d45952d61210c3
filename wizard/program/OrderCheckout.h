#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shared/crypto/CipherSetup.h"
#include "shared/net/InternetSettings.h"

namespace lh {

class ApplicationConfig;
class ApplicationProperties;
class Clock;
class ConnectionProbe;
class QueuedOrder;
class WizardUi;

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

// What a checkout reaches the user, the configuration and the service through:
// the processor's own services.
struct CheckoutServices {
    WizardUi* ui = nullptr;
    ApplicationConfig* config = nullptr;
    const Clock* clock = nullptr;      // null: the system's
    InternetSettings internet;         // the web site of the connection checks
    ConnectionProbe* probe = nullptr;  // null: the standard probe
    std::string credentialPath;        // the credential store
    CipherSetup cipher;                // of the credential store
};

// Makes the checkout of a new order; answering null leaves the order waiting,
// untouched, as when no checkout is installed.
using OrderCheckoutFactory = std::function<std::unique_ptr<OrderCheckout>(
    QueuedOrder&, const ApplicationProperties&, const CheckoutServices&)>;

}  // namespace lh
