#pragma once

#include <memory>
#include <string>

namespace lh {

class DeviceListener;
class DeviceWatcher;
class ImportMainFrame;
class MessageBus;
class SettingsStore;

// The launcher's program object: one per process. It makes the hidden frame
// with the tray icon, the device watcher and the listener that offers new
// media, and runs the main loop until the launcher is stopped.
class ImportTrayApp {
public:
    // The setting that remembers the user was told the desktop has no
    // notification area.
    static constexpr const char* kTrayMissingTold = "TrayMissingToldAcquire";

    ImportTrayApp(MessageBus& bus, SettingsStore& settings);
    ~ImportTrayApp();
    ImportTrayApp(const ImportTrayApp&) = delete;
    ImportTrayApp& operator=(const ImportTrayApp&) = delete;

    // The program object of the process; null when there is none.
    static ImportTrayApp* instance();

    // A message box under kStrMessageCaption. Plain: OK only, above other windows.
    // Confirm: OK and Cancel with a warning, Cancel the default. True when
    // the user chose OK. Works without a program object too.
    static bool messageBox(const std::string& text, bool confirm);

    // Makes the frame, the watcher and the listener, and on a desktop without
    // a notification area says once that the launcher runs unseen. False when
    // the frame cannot be made; then nothing runs.
    bool start();
    // start(), then the main loop; the exit code: 1 after a normal stop, 0
    // when the frame could not be made.
    int run();
    // Lets go of the listener and the watcher, then the frame.
    void stop();

    ImportMainFrame* frame() const { return frame_.get(); }
    DeviceWatcher* watcher() const { return watcher_.get(); }
    DeviceListener* listener() const { return listener_.get(); }

private:
    MessageBus& bus_;
    SettingsStore& settings_;
    std::unique_ptr<ImportMainFrame> frame_;
    std::unique_ptr<DeviceWatcher> watcher_;
    std::unique_ptr<DeviceListener> listener_;
};

}  // namespace lh
