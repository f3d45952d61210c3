#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shared/crypto/CipherSetup.h"
#include "shared/net/InternetSettings.h"
#include "wizard/OrderDeadlines.h"
#include "wizard/program/OrderCheckout.h"

namespace lh {

class ApplicationConfig;
class Clock;
class ConnectionProbe;
class Dispatcher;
class MessageBus;
class QueuedOrder;
class WizardBroadcast;

// Everything the tray window takes from its program: where its files are,
// how it reaches the other programs and the network, and the clock, the end
// of the main loop and the pauses, which tests replace.
struct WizardServices {
    MessageBus* bus = nullptr;                        // null: no endpoint
    Dispatcher* dispatcher = nullptr;                 // the user-interface thread's; required
    WizardBroadcast* broadcast = nullptr;             // null: to every endpoint of `bus`
    ApplicationConfig* config = nullptr;              // the configuration store; required
    const Clock* clock = nullptr;                     // null: the system's
    std::function<void(int)> quit;                    // null: quitMainLoop
    std::function<void(uint32_t)> pause;              // null: a real wait
    std::string configPath;                           // the configuration file
    std::string orderFolder;                          // where the main program writes orders
    std::string orderBaseName;                        // what an order file's path holds ("order")
    std::string credentialPath;                       // the credential store
    CipherSetup cipher;                               // of order files and the credential store
    InternetSettings internet;                        // web site, service host, trust anchors
    ConnectionProbe* probe = nullptr;                 // null: the standard probe
    OrderDeadlines deadlines;                         // of every step of an order run
    OrderCheckoutFactory checkout;                    // none: new orders wait
    std::function<bool(QueuedOrder&)> burnOrderToCd;  // none: the processor's own
};

}  // namespace lh
