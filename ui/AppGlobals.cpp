#include "ui/AppGlobals.h"

#include <memory>

#include "platform/qt/DialogLayouts.h"
#include "platform/qt/MessageFilter.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "ui/ResourceDialogLayouts.h"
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
    // Dialogs built by number take their layouts from the resource library,
    // unless a test installed its own.
    if (!DialogLayouts::installed()) DialogLayouts::install(&ResourceDialogLayouts::instance());
}

void stopAppGlobals() {
    if (DialogLayouts::installed() == &ResourceDialogLayouts::instance())
        DialogLayouts::install(nullptr);
    if (MouseInput::filter() == &relay) MouseInput::setFilter(nullptr);
    Window::destroyParkingWindow();
    TopWindowRegistry::setInstance(nullptr);
    registry.reset();
}

}  // namespace lh
