#pragma once

#include <cstddef>
#include <vector>

#include "core/ListenerSet.h"
#include "platform/qt/Message.h"
#include "platform/qt/MessageRelay.h"
#include "ui/AppListener.h"

namespace lh {

// The process-wide list of windows that watch the main loop (tooltip
// controls) and of application listeners. Exists between startAppGlobals and
// stopAppGlobals. User-interface thread only.
class TopWindowRegistry {
public:
    TopWindowRegistry() = default;
    TopWindowRegistry(const TopWindowRegistry&) = delete;
    TopWindowRegistry& operator=(const TopWindowRegistry&) = delete;

    // The registry of the running program; null outside the app globals.
    static TopWindowRegistry* instance();
    static void setInstance(TopWindowRegistry* registry);

    void registerTopWindow(MessageRelay* window);
    void unregisterTopWindow(MessageRelay* window);
    size_t windowCount() const { return windows_.size(); }

    void addAppListener(AppListener* listener) { appListeners_.add(listener); }
    void removeAppListener(AppListener* listener) { appListeners_.remove(listener); }

    // Relays `message` to every registered window, then tells the application
    // listeners its code. Never takes the message: always false.
    bool broadcastAppEvent(const Message& message);

private:
    std::vector<MessageRelay*> windows_;
    ListenerSet<AppListener, AppListenerOrder> appListeners_;
};

}  // namespace lh
