/*
 * Fills AppServices with the process-wide resource library, file system and launcher, plus message
 * boxes that belong to the main frame.
 */
#include "app/AppServices.h"

#include "app/AppFrame.h"
#include "app/Application.h"
#include "platform/FileSystem.h"
#include "platform/Launcher.h"
#include "platform/qt/MessageBoxService.h"
#include "resources/ResourceLibrary.h"

namespace lh {
namespace {

// The boxes of the running program: over the main frame while it exists,
// task-modal and brought to the front.
class FrameUi : public AppUi {
public:
    explicit FrameUi(const ResourceLibrary& resources) : resources_(resources) {}

    Window* mainWindow() override {
        // Asked for on each call rather than kept, so boxes follow a frame that is created later
        // and have no owner once it is gone.
        AppFrame* frame = Application::getMainFrame();
        return frame ? frame->window() : nullptr;
    }

    bool messageBox(const std::string& text, bool confirm) override {
        uint32_t flags = kMbSetForeground | kMbTaskModal;
        // The second button, Cancel, is the default, so pressing Enter straight away does not
        // confirm.
        if (confirm) flags |= kMbOkCancel | kMbIconWarning | kMbDefButton2;
        return showMessageBox(mainWindow(), text, resources_.string(Application::kCaptionString),
                              flags) == kIdOk;
    }

    bool messageBoxId(uint32_t stringId, bool confirm) override {
        return messageBox(resources_.string(stringId), confirm);
    }

private:
    const ResourceLibrary& resources_;
};

}  // namespace

AppServices AppServices::standard() {
    // Built on the first call and shared by every struct returned, so the ui pointer stays valid
    // after this function ends.
    static FrameUi ui(ResourceLibrary::instance());
    AppServices services;
    services.resources = &ResourceLibrary::instance();
    services.fileSystem = &FileSystem::standard();
    services.launcher = &Launcher::standard();
    services.ui = &ui;
    return services;
}

}  // namespace lh
