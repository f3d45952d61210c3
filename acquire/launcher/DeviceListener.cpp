#include "acquire/launcher/DeviceListener.h"

#include "acquire/launcher/ImportMainFrame.h"
#include "acquire/launcher/ImportPromptDialog.h"
#include "platform/qt/Window.h"
#include "shared/settings/SettingsStore.h"

namespace lh {

void DeviceListener::onDeviceEvent(DeviceWatcher* source, int32_t code) {
    if (code == DeviceWatcher::kArrived) {
        // An arrival while a prompt is open is ignored: the watcher's tick
        // does not run during the prompt, and offers the next medium after it.
        if (!busyPath_.empty()) return;
        busyPath_ = source->path();
        const std::string root = busyPath_;
        onDeviceArrived(root);
        busyPath_.clear();
    } else if (code == DeviceWatcher::kRemoved) {
        if (!busyPath_.empty() && source->path() == busyPath_) {
            busyPath_.clear();
            cancelPrompt();
        }
    }
}

void DeviceListener::onDeviceArrived(const std::string& root) {
    if (prompt_) return;
    // Absent counts as on. A relayed arrival passes the same test: the
    // listener cannot tell it apart.
    const bool relayed = false;
    if (settings_.exists("AutoStartWithCamera") && !settings_.readBool("AutoStartWithCamera") &&
        !relayed)
        return;
    int32_t answer = 0;
    {
        ImportPromptDialog prompt(settings_);
        prompt_ = &prompt;
        answer = prompt.run(Window::activeWindow());
        prompt_ = nullptr;
    }
    // A prompt cut short (the launcher is ending) answered nothing: the
    // stored answer is an earlier prompt's.
    if (answer != ImportPromptDialog::kOk && answer != ImportPromptDialog::kCancel) return;
    if (settings_.readString("MassStorage") == "View") ImportMainFrame::launchMainProgram(root);
}

void DeviceListener::cancelPrompt() {
    if (prompt_) prompt_->cancel();
}

}  // namespace lh
