#pragma once

// The rig of the order journeys: the main program's frame and panes in this
// process, the real order wizard started as the program starts it (its
// windows answered by the process-test script), the stand-in ordering
// service with its FTP server, and the user's settings as a new user has
// them, plus the one the user made: the service's address.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/OrderFrontEnd.h"
#include "app/ProgramLibraryUi.h"
#include "app/ProgramPanes.h"
#include "library/ItemStore.h"
#include "library/PhotoLibrary.h"
#include "platform/Launcher.h"
#include "platform/Registry.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/EventLoop.h"
#include "testsupport/Files.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/StandInService.h"
#include "testsupport/TempDir.h"
#include "testsupport/TextCount.h"
#include "ui/AppGlobals.h"
#include "views/PaneNavigator.h"
#include "wizard/OrderService.h"

namespace lh::test {

// Generous: the wizard of the sanitizer build starts slowly on a busy machine.
constexpr int kJourneyLimitMs = 180000;

// Runs the event loop until `done` holds, looking at least every 20 ms (a
// process's end wakes no event loop).
inline bool pollUntil(const std::function<bool()>& done) {
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(20);
    return runUntil(done, kJourneyLimitMs);
}

// Starts programs as the system's launcher does, and keeps their process
// ids so the test sees them end; web addresses are only noted.
struct ProcessLauncher : Launcher {
    int start(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& workingFolder, pid_t*) override {
        pid_t pid = -1;
        const int result = Launcher::standard().start(program, arguments, workingFolder, &pid);
        if (result == 0) running.push_back(pid);
        return result;
    }
    int openUrl(const std::string& url, pid_t*) override {
        opened.push_back(url);
        return 0;
    }
    // Whether every program started has ended (those that have are reaped).
    bool allEnded() {
        for (auto it = running.begin(); it != running.end();)
            it = ::waitpid(*it, nullptr, WNOHANG) == *it ? running.erase(it) : it + 1;
        return running.empty();
    }
    // Waits, handling events meanwhile, until every program started has
    // ended; false when one is still running at the limit (it is killed).
    bool waitForAll() {
        const bool ended = pollUntil([&] { return allEnded(); });
        for (pid_t pid : running) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        running.clear();
        return ended;
    }
    std::vector<pid_t> running;
    std::vector<std::string> opened;
};

// The text inside the first element `name` (with its prefix) of `text`; the
// element may carry attributes.
inline std::string inner(const std::string& text, const std::string& name, size_t from = 0) {
    size_t open = text.find("<" + name + ">", from);
    if (open == std::string::npos) open = text.find("<" + name + " ", from);
    if (open == std::string::npos) return "<missing " + name + ">";
    const size_t start = text.find('>', open) + 1;
    return text.substr(start, text.find("</" + name + ">", start) - start);
}

class OrderJourney : public ::testing::Test {
public:
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        env.set("LH_TEST_SCRIPT", scriptPath().c_str());
        startAppGlobals();
        SettingsStore* store = openSettingsStore();
        // A new user: nothing stored but the address of the service to use.
        Registry::shared().deleteKey(RegRoot::CurrentUser, store->keyPath());
        Registry::shared().createKey(RegRoot::CurrentUser, store->keyPath());
        settings.writeString(OrderService::kEndpointSetting, endpoint());
        createApp(ui, test::servicesWith(launcher), OrderFolder::standard());
        getApp()->getOrderFrontEnd().context().programFolder = std::string(LH_BINARY_DIR) + "/bin/";
        frame = std::make_unique<MainFrame>(bus, getApp()->services(), createProgramPane);
        ui.setFrame(frame.get());
        frame->window()->setRect(Rect::fromSize(0, 0, 1000, 700));
        frame->window()->show(true);
    }
    void TearDown() override {
        EXPECT_TRUE(launcher.waitForAll()) << "the wizard ends once its orders are done";
        ui.setFrame(nullptr);
        frame.reset();
        destroyApp();
        stopAppGlobals();
    }

    std::string endpoint() const { return service.url("/ovra02/vraservice.asmx"); }
    std::string scriptPath() const { return dir.file("script"); }
    // What the user does in the wizard's windows, one entry a line.
    void script(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        writeFile(scriptPath(), text);
    }
    // What the wizard's windows were answered, one line each.
    std::string record() const {
        return std::filesystem::exists(scriptPath() + ".record")
                   ? readFile(scriptPath() + ".record")
                   : std::string();
    }

    PhotoLibrary& library() { return getApp()->getLibrary(); }
    // `count` photos of 640 by 480 pixels, taken into tray `trayId`; their paths.
    std::vector<std::string> addPhotos(int32_t trayId, int count) {
        const std::string folder = dir.file("photos/" + std::to_string(trayId));
        std::filesystem::create_directories(folder);
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(folder + "/IMG_" + std::to_string(i + 1) + ".jpg");
            writePhoto(paths.back(), 640, 480);
        }
        library().scanFolders(&folder, false, trayId, nullptr, false);
        return paths;
    }
    int32_t trayCount(int32_t trayId) {
        ItemStore* tray = library().collection(trayId);
        return tray ? tray->count() : 0;
    }
    template <class Pane>
    Pane& show(int32_t paneType) {
        frame->navigator().switchTo(paneType, true, false);
        auto* pane = dynamic_cast<Pane*>(frame->navigator().currentPane());
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    // Waits until the wizard's report has emptied tray `trayId` (the order
    // was sent, written or scheduled); false at once when the wizard ended
    // without it.
    bool trayEmptied(int32_t trayId) {
        pollUntil([&] { return trayCount(trayId) == 0 || launcher.allEnded(); });
        // A report posted just before the end may still be on its way.
        return runUntil([&] { return trayCount(trayId) == 0; }, 5000);
    }
    // The photos the FTP server holds, by file name, and their bytes.
    std::map<std::string, std::string> ftpFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ftpRoot.path()))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = readFile(entry.path().string());
        return files;
    }
    static std::string createOrderOf(const StandInService::Log& log) {
        for (const StandInService::Request& request : log.requests)
            if (request.head.find("/CreateOrder") != std::string::npos) return request.body;
        return {};
    }

    // The script lines of the sender's page of e-mail and album orders.
    static std::vector<std::string> senderPage(const std::string& first, const std::string& last,
                                               const std::string& email) {
        return {"sheet",
                "set 917 " + first,
                "set 919 " + last,
                "set 951 " + email,
                "set 954 " + email,
                "button finish"};
    }
    // The three pages of prints and photo-CD orders: an address in
    // Washington shipped to the same place, a Visa card whose expiry the
    // user leaves as the lists show it.
    static std::vector<std::string> printPages() {
        return {"sheet",
                "set 917 Dana",
                "set 919 Whitfield",
                "set 921 400 Pine St",
                "set 923 Seattle",
                "select 924 4",  // WA
                "set 926 98101",
                "set 928 206-555-0199",
                "check 943 1",
                "button next",
                "button next",
                "set 951 dana@example.com",
                "set 954 dana@example.com",
                "set 1039 4111 1111 1111 1111",
                "button finish"};
    }
    static std::vector<std::string> sendNow() { return {"dialog 870", "check 925 1", "click 1"}; }
    static std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    TempDir dir;
    ScopedEnv env;
    TempDir ftpRoot;
    StandInService service{StandInService::builtInOrdering(ftpRoot.path())};
    MessageBus bus;
    BusDelivery delivery{bus};
    SettingsAccess settings;
    ProgramLibraryUi ui{AppServices::standard()};
    ProcessLauncher launcher;
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
    std::unique_ptr<MainFrame> frame;
};

}  // namespace lh::test
