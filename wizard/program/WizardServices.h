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
class CdDriveSettings;
class Clock;
class ConnectionProbe;
class Dispatcher;
class FileSystem;
class MessageBus;
class QueuedOrder;
class ResourceLibrary;
class SettingsAccess;
class WizardBroadcast;

// Everything the wizard's objects take from their program: where its files
// are, how it reaches the other programs, the network, the file system, the
// settings and the resources, and the clock, the end of the main loop and the
// pauses, which tests replace. The start-up builds it once; the tray window
// holds it and hands it by reference to the processor, the checkout and its
// pages, the login and the CD writing, none of which outlives it. Null
// service members stand for the process's standard ones, which only the
// accessors below reach.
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
    FileSystem* fileSystem = nullptr;                 // null: the standard one
    SettingsAccess* settings = nullptr;               // null: the product key's store
    ResourceLibrary* resources = nullptr;             // null: the process's library
    const CdDriveSettings* cdDrives = nullptr;        // null: the settings store's writers

    FileSystem& files() const;
    SettingsAccess& settingsAccess() const;
    ResourceLibrary& resourceLibrary() const;
    ConnectionProbe& connectionProbe() const;
    const CdDriveSettings& cdDriveSettings() const;
    const Clock& clockInUse() const;
    // `cipher` reading and writing through `fileSystem` unless it names its own.
    CipherSetup cipherSetup() const;
};

}  // namespace lh
