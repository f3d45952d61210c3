#include "ui/AppGlobals.h"

#include <memory>

#include "platform/qt/MessageFilter.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "ui/TopWindowRegistry.h"

namespace lh {

namespace {

// What the main loop does with every message before dispatching it.
class RelayToRegistry : public MessageFilter {
public:
    bool preTranslate(const Message& message) override {
        TopWindowRegistry* registry = TopWindowRegistry::instance();
        return registry && registry->broadcastAppEvent(message);
    }
};

RelayToRegistry relay;
std::unique_ptr<TopWindowRegistry> registry;

}  // namespace

void startAppGlobals() {
    ensureApplication();
    registry = std::make_unique<TopWindowRegistry>();
    TopWindowRegistry::setInstance(registry.get());
    Window::parkingWindow();
    MouseInput::setFilter(&relay);
}

void stopAppGlobals() {
    if (MouseInput::filter() == &relay) MouseInput::setFilter(nullptr);
    Window::destroyParkingWindow();
    TopWindowRegistry::setInstance(nullptr);
    registry.reset();
}

}  // namespace lh
