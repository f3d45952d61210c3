#pragma once

#include <memory>
#include <string>

#include "acquire/launcher/TrayIcon.h"
#include "acquire/launcher/TrayMenu.h"
#include "core/Counted.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/qt/WindowHandler.h"
#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"

namespace lh {

class DeviceWatcher;
class Launcher;
class MessageBus;
class Window;

// The launcher's main window: never shown, it holds the tray icon and its
// menu and owns the launcher's endpoint on the message bus, where later
// starts hand over, relayed media arrive and other programs ask it to close.
class ImportMainFrame : public WindowHandler, public BusHandler, public CommandHandler {
public:
    static constexpr int32_t kCmdLaunch = 1162;
    static constexpr int32_t kCmdStop = 1153;
    static constexpr const char* kLaunchText = "Launch Lumenhaven Image Companion";
    static constexpr const char* kStopText = "Stop Lumenhaven Acquire";
    // The main program's file in the launcher's folder.
    static constexpr const char* kMainProgramName = "Lumenhaven";
    static constexpr const char* kImportSwitch = "/import:";

    explicit ImportMainFrame(MessageBus& bus);
    ~ImportMainFrame() override;
    ImportMainFrame(const ImportMainFrame&) = delete;
    ImportMainFrame& operator=(const ImportMainFrame&) = delete;

    // Makes the window, its content, the tray icon (shown) and the endpoint.
    // False when the window or the endpoint cannot be made.
    bool create();
    // Takes the icon out of the area and ends the main loop with 1: the
    // launcher's normal end.
    void close();
    bool isClosed() const { return closed_; }

    // Where relayed arrivals go; null: nowhere.
    void setWatcher(DeviceWatcher* watcher) { watcher_ = watcher; }

    Window* window() const { return window_.get(); }
    TrayIcon* trayIcon() const { return trayIcon_.get(); }
    const TrayMenu& trayMenu() const { return menu_; }
    ContainerElement* root() const { return root_.get(); }
    const BusEndpoint* endpoint() const { return endpoint_.get(); }

    // Starts the main program from the launcher's folder, with "/import:" and
    // `root` as its one argument when a root is given; tells the user when
    // the program is missing.
    static void launchMainProgram(const std::string& root = {});
    // Tests start programs through their own launcher and folder (null and
    // empty: the system's launcher, the launcher's own folder).
    static void setLauncher(Launcher* launcher);
    static void setProgramFolder(const std::string& folder);
    static std::string mainProgramPath();

    bool handleCommand(UiElement* sender, int32_t code) override;

    void onWindowPaint(Canvas& canvas) override;
    bool onWindowClose() override;

    uint32_t onBusCopyData(const BusCopyData& record) override;
    void onBusClose() override;

private:
    MessageBus& bus_;
    std::unique_ptr<Window> window_;
    RefPtr<ContainerElement> root_;
    TrayMenu menu_;
    RefPtr<TrayIcon> trayIcon_;
    std::unique_ptr<BusEndpoint> endpoint_;
    DeviceWatcher* watcher_ = nullptr;
    bool closed_ = false;
};

}  // namespace lh
