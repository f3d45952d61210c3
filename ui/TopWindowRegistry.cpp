/*
 * Keeps a duplicate-free list of window pointers and passes an application message first to those
 * windows, then as a bare code to the listeners.
 */
#include "ui/TopWindowRegistry.h"

#include <algorithm>

namespace lh {

namespace {
TopWindowRegistry* current = nullptr;
}

TopWindowRegistry* TopWindowRegistry::instance() {
    return current;
}
void TopWindowRegistry::setInstance(TopWindowRegistry* registry) {
    // The pointer is only borrowed: replacing it or setting null deletes nothing.
    current = registry;
}

void TopWindowRegistry::registerTopWindow(MessageRelay* window) {
    // Null and repeated windows are ignored, so no window gets a message twice.
    if (window && std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(window);
}

void TopWindowRegistry::unregisterTopWindow(MessageRelay* window) {
    std::erase(windows_, window);
}

bool TopWindowRegistry::broadcastAppEvent(const Message& message) {
    // A relayed message may close a window: walk a copy, skip the departed.
    for (MessageRelay* window : std::vector<MessageRelay*>(windows_))
        if (std::find(windows_.begin(), windows_.end(), window) != windows_.end())
            window->relayEvent(message);
    appListeners_.notify(this, message.code);
    return false;
}

}  // namespace lh
