// The main program as real processes on the offscreen desktop, in this test
// program's home and a program folder of the test's own: one instance per
// user, "/import:" from its own and a relayed command line, the installer's
// close, and the checks of its start. Boxes are answered by the process-test
// switch and recorded to a file. Nothing sleeps: the test waits on the bus
// folder's events for an endpoint and on the process for its end, with
// generous limits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProgramProcessKit.h"
#include "app/AppServices.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "library/ImageSource.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/Task.h"
#include "library/TaskList.h"
#include "platform/Registry.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "platform/ipc/SingleInstanceLock.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Today in the import folder's picture ("yyyy-MM-dd"), made here without the
// program's formatter.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

TEST_F(ProcessTest, ImportsOneInstanceAndTheInstallersClose) {
    const std::string dir1 = dir.file("DIR1"), dir2 = dir.file("DIR2");
    fs::create_directories(dir1 + "/sub");
    fs::create_directories(dir1 + "/.hidden");
    test::writePhoto(dir1 + "/one.jpg", 64, 48);
    test::writePhoto(dir1 + "/same.jpg", 48, 64);
    test::writePhoto(dir1 + "/sub/same.jpg", 32, 32);
    writeFile(dir1 + "/notes.txt", "not a photo");
    test::writePhoto(dir1 + "/.hidden/secret.jpg", 16, 16);
    fs::create_directories(dir2);
    test::writePhoto(dir2 + "/two.jpg", 64, 48);
    test::writePhoto(dir2 + "/three.jpg", 64, 48);
    const auto dir1Before = filesIn(dir1);
    const std::string dayBefore = today();

    test::Program& a = start({"/import:" + dir1});
    ASSERT_TRUE(frameAppears());
    // B hands its command line over and ends once A has taken it, which A
    // does only after its own import and start-up are done.
    EXPECT_EQ(start({"/import:" + dir2}).waitForExit(kLimit), 0);

    // The day may have turned while the program ran.
    std::string dated = dir.file("imports/Card(" + dayBefore + ")");
    if (!fs::exists(dated)) dated = dir.file("imports/Card(" + today() + ")");
    const std::string datedName = fs::path(dated).filename().string();
    EXPECT_EQ(filesIn(dir.file("imports")),
              (std::vector<std::string>{datedName + "-1/", datedName + "/"}));
    EXPECT_EQ(filesIn(dated), (std::vector<std::string>{"one.jpg", "same-2.jpg", "same.jpg"}))
        << "flat, the hidden folder and the text file left out";
    EXPECT_EQ(filesIn(dir1), dir1Before) << "the source is left as it was";
    EXPECT_EQ(filesIn(dated + "-1"), (std::vector<std::string>{"three.jpg", "two.jpg"}));
    EXPECT_EQ(folder.launcherRecord(), "0\n") << "the launcher ran once, without arguments";

    EXPECT_EQ(start().waitForExit(kLimit), 0) << "a start without arguments hands over too";

    EXPECT_EQ(closeFrame(a), 1);
    EXPECT_FALSE(BusClient(bus).find(MainFrame::kWindowClass, 200ms)) << "the endpoint is gone";
    SingleInstanceLock lock(bus, ResourceLibrary::instance().string(1));
    EXPECT_TRUE(lock.isFirst()) << "the lock is free";
    EXPECT_EQ(boxRecord(), "") << "no box was shown";

    // The library the program left behind.
    std::vector<std::string> everything = pathsIn(dated);
    for (const std::string& path : pathsIn(dated + "-1")) everything.push_back(path);
    std::sort(everything.begin(), everything.end());
    startAppGlobals();
    {
        RecordingUi ui;
        createApp(ui, AppServices::standard(), OrderFolder::standard());
        PhotoLibrary& library = getApp()->getLibrary();
        EXPECT_EQ(collectionPaths(library.collection(PhotoLibrary::kLibraryId)), everything);
        Task* active = library.activeTask(MainFrame::kImportTray);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(collectionPaths(library.collection(MainFrame::kImportTray)),
                  pathsIn(dated + "-1"))
            << "the relayed import's task is the active one";
        Task* pending = nullptr;
        TaskList& tasks = getApp()->getTaskList();
        for (int32_t i = 0; i < tasks.count(); ++i) {
            Task* task = tasks.at(i);
            if (task->listID() != MainFrame::kImportTray || task == active) continue;
            EXPECT_EQ(pending, nullptr) << "one task waits";
            pending = task;
        }
        ASSERT_NE(pending, nullptr) << "the first import's task waits";
        EXPECT_FALSE(pending->isActive());
        library.bindTask(pending, true);
        EXPECT_EQ(collectionPaths(library.collection(MainFrame::kImportTray)), pathsIn(dated));
        destroyApp();
    }
    stopAppGlobals();
}

TEST_F(ProcessTest, CapitalsImportNothing) {
    const std::string dir3 = dir.file("DIR3");
    fs::create_directories(dir3);
    test::writePhoto(dir3 + "/x.jpg", 64, 48);
    test::Program& a = start({"/IMPORT:" + dir3});
    ASSERT_TRUE(frameAppears());
    EXPECT_EQ(closeFrame(a), 1);
    EXPECT_TRUE(filesIn(dir.file("imports")).empty()) << "no folder made";
    EXPECT_EQ(filesIn(dir3), std::vector<std::string>{"x.jpg"});
    startAppGlobals();
    {
        RecordingUi ui;
        createApp(ui, AppServices::standard(), OrderFolder::standard());
        EXPECT_EQ(getApp()->getLibrary().collection(PhotoLibrary::kLibraryId)->count(), 0)
            << "nothing imported";
        EXPECT_EQ(getApp()->getLibrary().activeTask(MainFrame::kImportTray), nullptr);
        destroyApp();
    }
    stopAppGlobals();
}

TEST_F(ProcessTest, WithoutTheImportLauncherTheStartEnds) {
    fs::remove(folder.dir.file("Acquire"));
    EXPECT_EQ(start().waitForExit(kLimit), 0);
    EXPECT_NE(boxRecord().find(ResourceLibrary::instance().string(706)), std::string::npos)
        << boxRecord();
    EXPECT_FALSE(fs::exists(dir.file("data/" + ResourceLibrary::instance().string(154))))
        << "no data folder";
}

TEST_F(ProcessTest, TheLauncherStaysOffWhenTurnedOff) {
    SettingsAccess settings;
    settings.writeDword("AutoStartWithCamera", 0);
    test::Program& a = start();
    ASSERT_TRUE(frameAppears());
    EXPECT_EQ(closeFrame(a), 1);
    EXPECT_FALSE(fs::exists(folder.dir.file("acquire.record")));
}

// What the README tells a person to type: scripts/run on a virtual display
// (it installs nothing here and finds this build folder built) starts the
// program for this home, and the installer's close ends it with 1.
TEST_F(ProcessTest, RunScriptStartsTheProgramOnAVirtualDisplay) {
    const std::string xvfbRun = "/usr/bin/xvfb-run";
    ASSERT_TRUE(fs::exists(xvfbRun));
    SettingsAccess().writeDword("AutoStartWithCamera", 0);
    env.set("QT_QPA_PLATFORM", nullptr);
    env.set("LH_BUILD_DIR", LH_BINARY_DIR);
    programs.push_back(std::make_unique<test::Program>(
        std::vector<std::string>{xvfbRun, "-a", "-s", "-screen 0 1280x1024x24",
                                 std::string(LH_SOURCE_DIR) + "/scripts/run"},
        std::map<std::string, std::string>{}));
    test::Program& run = *programs.back();
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(frameAppears());
    EXPECT_EQ(closeFrame(run), 1);
    EXPECT_FALSE(BusClient(bus).find(MainFrame::kWindowClass, 200ms)) << "the endpoint is gone";
    EXPECT_TRUE(fs::is_directory(dir.file("data/" + ResourceLibrary::instance().string(154))))
        << "the library's data folder is in this home";
}

TEST(RunScript, WithoutADisplayItTellsHowToGetOne) {
    ScopedEnv env;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.set(name, nullptr);
    std::string output;
    const int code =
        ChildProcess::run({std::string(LH_SOURCE_DIR) + "/scripts/run", "/import:/a b"}, &output,
                          ChildProcess::Errors::kToOutput);
    EXPECT_EQ(code, 1);
    EXPECT_NE(output.find("xvfb-run -a -s \"-screen 0 1280x1024x24\" scripts/run"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("setup-deps"), std::string::npos) << "nothing was installed or built";
}

TEST(MainProgram, WithoutADisplayItEndsWithOne) {
    ScopedEnv env;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.set(name, nullptr);
    std::string output;
    EXPECT_EQ(ChildProcess::run({LH_MAIN_PROGRAM}, &output, ChildProcess::Errors::kToOutput), 1);
    EXPECT_NE(output.find("xvfb-run"), std::string::npos) << output;
}

}  // namespace
}  // namespace lh
