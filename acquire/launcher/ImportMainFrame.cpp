/*
 * Builds the launcher's hidden window with its tray icon, menu and bus endpoint, and turns tray
 * commands and bus records into actions. A confirmed stop command, a window close and a close
 * request from the bus all lead to close(), which ends the main loop. A relayed medium is unpacked
 * from its record and handed to the watcher, if one is set. Starting the main program is static
 * and uses the launcher and folder kept at file level, so the device listener can do it without
 * holding a frame.
 */
#include "acquire/launcher/ImportMainFrame.h"

#include <cstring>

#include "acquire/launcher/DeviceWatcher.h"
#include "acquire/launcher/ImportTrayApp.h"
#include "acquire/launcher/LauncherStrings.h"
#include "platform/Launcher.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramLocation.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "ui/ResourceImageList.h"
#include "ui/TextLabel.h"

namespace lh {

namespace {

// Not owned: a launcher set here must live until it is replaced or set back to null.
Launcher* startLauncher = nullptr;
std::string startFolder;

PixelImage programIcon() {
    try {
        if (auto icon = ResourceLibrary::instance().icon(kStrAcquireTitle))
            return toPixelImage(*icon);
    } catch (const std::exception&) {
        // A damaged icon leaves the tray with the area's own picture.
    }
    return {};
}

}  // namespace

ImportMainFrame::ImportMainFrame(MessageBus& bus) : bus_(bus) {}

// The endpoint goes first so that no bus call reaches a frame half taken down. The icon loses its
// handler before it is hidden, and the root element goes before the window it was made for.
ImportMainFrame::~ImportMainFrame() {
    endpoint_.reset();
    if (trayIcon_) {
        trayIcon_->removeCommandHandler(this);
        trayIcon_->hide();
    }
    trayIcon_ = nullptr;
    root_ = nullptr;
    window_.reset();
}

// The endpoint is bound before the tray icon is made, so a start that fails shows no icon.
bool ImportMainFrame::create() {
    const std::string title = launcherString(kStrAcquireTitle);
    window_ = Window::createTopLevel(this, title);
    if (!window_) return false;
    // Without its endpoint the launcher could be neither found nor stopped.
    endpoint_ = std::make_unique<BusEndpoint>(bus_, kAcquireFrameClass, this);
    if (!endpoint_->isBound()) return false;
    window_->setMinimumTrackSize({800, 575});
    const PixelImage icon = programIcon();
    // The window gets only a real icon, while the tray icon below is handed the image even when it
    // is null.
    if (!icon.isNull()) window_->setIcon(icon);

    root_ = makeRef<ContainerElement>(window_.get());
    root_->addChild(makeRef<TextLabel>(std::string("Welcome to Acquire.")).get());
    root_->setRect(window_->clientRect());

    menu_.addItem(makeRef<TrayMenuItem>(TrayMenuItem::kText, kLaunchText, kCmdLaunch));
    menu_.addItem(makeRef<TrayMenuItem>(TrayMenuItem::kText, kStopText, kCmdStop));
    menu_.setDefaultId(kCmdLaunch);
    // The icon keeps a pointer to menu_, which is declared before trayIcon_ and so outlives it.
    trayIcon_ = makeRef<TrayIcon>(icon, &menu_, title);
    trayIcon_->addCommandHandler(this);
    trayIcon_->show(true);
    root_->show(true);
    return true;
}

void ImportMainFrame::close() {
    // Several routes lead here, so a second call must not end the main loop again.
    if (closed_) return;
    closed_ = true;
    endpoint_.reset();  // the name is free for a new start at once
    if (trayIcon_) trayIcon_->hide();
    quitMainLoop(1);
}

void ImportMainFrame::setLauncher(Launcher* launcher) {
    startLauncher = launcher;
}

void ImportMainFrame::setProgramFolder(const std::string& folder) {
    startFolder = folder;
}

std::string ImportMainFrame::mainProgramPath() {
    std::string folder = startFolder.empty() ? ProgramLocation::folder() : startFolder;
    return joinPath(folder, kMainProgramName);
}

void ImportMainFrame::launchMainProgram(const std::string& root) {
    const std::string file = mainProgramPath();
    if (!fileExists(file)) {
        ImportTrayApp::messageBox("Error: Cannot find: " + file, false);
        return;
    }
    std::vector<std::string> arguments;
    // The root "/media/card" gives the single argument "/import:/media/card"; an empty root gives
    // no argument at all.
    if (!root.empty()) arguments.push_back(kImportSwitch + root);
    Launcher& launcher = startLauncher ? *startLauncher : Launcher::standard();
    launcher.start(file, arguments);
}

bool ImportMainFrame::handleCommand(UiElement* sender, int32_t code) {
    if (sender == nullptr || sender != trayIcon_.get() || code != TrayIcon::kCommandPicked)
        return false;
    // The sender is the tray icon, whose id at this moment is that of the picked menu item, 1162
    // or 1153.
    switch (sender->getId()) {
        case kCmdLaunch:
            launchMainProgram();
            return true;
        case kCmdStop:
            if (ImportTrayApp::messageBox(launcherString(kStrConfirmStop), true)) close();
            return true;
        default:
            return false;
    }
}

void ImportMainFrame::onWindowPaint(Canvas& canvas) {
    // root_ is null until create() has made it, and again in the destructor before the window
    // goes.
    if (root_) root_->paint(canvas);
}

bool ImportMainFrame::onWindowClose() {
    close();
    return true;
}

uint32_t ImportMainFrame::onBusCopyData(const BusCopyData& record) {
    if (record.tag == kNewDeviceMessage) {
        // wParam (32-bit, little-endian), then the medium's root.
        if (watcher_ && record.bytes.size() >= 4) {
            const auto* b = reinterpret_cast<const unsigned char*>(record.bytes.data());
            // The bytes 00 80 00 00 give 0x80 << 8 = 0x8000, whatever the byte order of the
            // machine. The top byte is made unsigned first so that its shift cannot run into a
            // sign bit.
            const uint32_t wParam = b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
            // With exactly four bytes this is an empty string, not an error.
            std::string root = record.bytes.substr(4);
            // Anything from the first zero byte on is cut, so a sender may include a terminator.
            if (size_t zero = root.find('\0'); zero != std::string::npos) root.resize(zero);
            watcher_->onNewDeviceMessage(wParam, root);
        }
        return 1;
    }
    // A later start handed over (or a record of another kind came): the frame
    // stays hidden, so nothing is to be seen.
    std::string text;
    readForwardedCommandLine(&record, text);
    return 1;
}

void ImportMainFrame::onBusClose() {
    close();
}

}  // namespace lh
