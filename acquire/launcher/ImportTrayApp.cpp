/*
 * Ties the launcher together: start() makes the frame, the watcher and the listener and connects
 * them, run() keeps the main loop going, and stop() takes them apart. Device events go from the
 * watcher to the listener, and relayed arrivals go from the frame to the watcher. The current
 * instance is kept at file level so that the static messageBox can find the frame's window.
 */
#include "acquire/launcher/ImportTrayApp.h"

#include "acquire/launcher/DeviceListener.h"
#include "acquire/launcher/DeviceWatcher.h"
#include "acquire/launcher/ImportMainFrame.h"
#include "acquire/launcher/LauncherStrings.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/UiApplication.h"
#include "ui/TrayAbsenceNotice.h"

namespace lh {

namespace {
ImportTrayApp* current = nullptr;
}

ImportTrayApp::ImportTrayApp(MessageBus& bus, SettingsStore& settings)
    : bus_(bus), settings_(settings) {
    current = this;
}

ImportTrayApp::~ImportTrayApp() {
    stop();
    // A newer instance may have taken the place; it must not be cleared by an older one.
    if (current == this) current = nullptr;
}

ImportTrayApp* ImportTrayApp::instance() {
    return current;
}

bool ImportTrayApp::messageBox(const std::string& text, bool confirm) {
    Window* owner = current && current->frame_ ? current->frame_->window() : nullptr;
    uint32_t flags = kMbTopmost | kMbTaskModal;
    // The second button, Cancel, is the default, so pressing Enter without reading does not
    // confirm.
    if (confirm) flags |= kMbOkCancel | kMbIconWarning | kMbDefButton2;
    return showMessageBox(owner, text, launcherString(kStrMessageCaption), flags) == kIdOk;
}

bool ImportTrayApp::start() {
    frame_ = std::make_unique<ImportMainFrame>(bus_);
    // The frame comes first, so a failure leaves no watcher or listener to undo.
    if (!frame_->create()) {
        frame_.reset();
        return false;
    }
    watcher_ = std::make_unique<DeviceWatcher>();
    listener_ = std::make_unique<DeviceListener>(settings_);
    watcher_->listeners().add(listener_.get());
    frame_->setWatcher(watcher_.get());
    tellOnceTrayIsMissing(settings_, kTrayMissingTold, launcherString(kStrNoTrayNotice),
                          launcherString(kStrMessageCaption));
    return true;
}

int ImportTrayApp::run() {
    // 0 means the start failed; a normal end through the frame's close() gives 1.
    if (!start()) return 0;
    // The frame is never shown: closing a message box or the prompt must not
    // end the program.
    setQuitWhenLastWindowCloses(false);
    const int code = runMainLoop();
    stop();
    return code;
}

void ImportTrayApp::stop() {
    // The frame and the listener set hold plain pointers, so each link is cut before its target is
    // destroyed. The null checks let the destructor call this again after run() has.
    if (frame_) frame_->setWatcher(nullptr);
    if (watcher_ && listener_) watcher_->listeners().remove(listener_.get());
    listener_.reset();
    watcher_.reset();
    frame_.reset();
}

}  // namespace lh
