/*
 * Runs the launcher's tray program inside the test process and checks its icon, its two commands,
 * its message boxes and the ways it ends. ImportTrayApp gets a bus and settings kept in a
 * temporary folder, and start() brings up the frame and the icon. The tests act on that icon
 * through SystemTrayRecorder and read the outcome from the recorded starts and boxes. An answer to
 * a question has to be queued before the pick that raises it. An ended program shows in a closed
 * frame and a missing icon, and its bus name is free again.
 */
#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "acquire/launcher/DeviceWatcher.h"
#include "acquire/launcher/ImportMainFrame.h"
#include "acquire/launcher/ImportTrayApp.h"
#include "acquire/launcher/LauncherStrings.h"
#include "acquire/launcher/TrayIcon.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/SystemTrayIcon.h"

namespace lh {
namespace {

using namespace test;

class TrayProgramTest : public ::testing::Test {
protected:
    // starts_ sets the program folder, so the stub has to be written after it, in the body. The
    // launch looks for this file and shows an error box when it is missing.
    TrayProgramTest()
        : bus_(dir_.path() + "/bus"),
          mounts_(dir_.file("mounts")),
          settings_(dir_.path()),
          starts_(dir_.path() + "/prefix/lib/lumenhaven") {
        writeFile(ImportMainFrame::mainProgramPath(), "#!stub\n");
    }

    // bus_, mounts_, settings_ and starts_ are built from paths in dir_, so it has to stay the
    // first member.
    TempDir dir_;
    MessageBus bus_;
    FakeMounts mounts_;
    TestSettings settings_;
    StartRecorder starts_;
    SystemTrayRecorder tray_;
    MessageBoxRecorder boxes_;
};

TEST_F(TrayProgramTest, ShowsOneIconWithTheTwoCommandsAndLaunchesOnDoubleClick) {
    ImportTrayApp app(bus_, settings_.store());
    ASSERT_TRUE(app.start());
    SystemTrayIcon* icon = tray_.onlyIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->tip(), "Lumenhaven Acquire");
    EXPECT_FALSE(icon->icon().isNull());
    ASSERT_EQ(icon->menu().size(), 2u);
    EXPECT_EQ(icon->menu()[0].text, "Launch Lumenhaven Image Companion");
    EXPECT_EQ(icon->menu()[0].id, 1162);
    EXPECT_TRUE(icon->menu()[0].isDefault);
    EXPECT_EQ(icon->menu()[1].text, "Stop Lumenhaven Acquire");
    EXPECT_EQ(icon->menu()[1].id, 1153);
    EXPECT_FALSE(icon->menu()[1].isDefault);

    // Closing the menu without a choice must neither launch nor ask anything.
    tray_.dismiss(icon);
    EXPECT_TRUE(starts_.launcher.starts.empty());
    EXPECT_TRUE(boxes_.boxes().empty());

    // A double-click does what the default item does: it starts the main program without
    // arguments, as there is no medium to import from.
    tray_.doubleClick(icon);
    ASSERT_EQ(starts_.launcher.starts.size(), 1u);
    EXPECT_EQ(starts_.launcher.starts[0].program, ImportMainFrame::mainProgramPath());
    EXPECT_TRUE(starts_.launcher.starts[0].arguments.empty());

    tray_.pick(icon, 1162);
    EXPECT_EQ(starts_.launcher.starts.size(), 2u);
    // The icon carries the id of the default command, 1162, the same number the menu item has.
    EXPECT_EQ(app.frame()->trayIcon()->getId(), 1162);
    // The frame itself is never shown.
    EXPECT_FALSE(app.frame()->window()->isShown());
}

// On a desktop without a notification area the launcher runs unseen: it
// says so at its first start there, and never again; with the area, never.
TEST_F(TrayProgramTest, WithoutANotificationAreaTheUserIsToldOnce) {
    struct Case {
        bool available;
        size_t boxes;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        // Clears the marker, so each case begins like a first start on that desktop.
        settings_.store().writeDword(ImportTrayApp::kTrayMissingTold, 0);
        tray_.setAvailable(c.available);
        // The recorder keeps its boxes across both cases, so the difference is what counts.
        const size_t before = boxes_.boxes().size();
        // The second start finds the marker left by the first and stays silent, so two starts
        // without an area give one box, not two. stop() ends the first program before the next one
        // is made on the same bus.
        for (int start = 0; start < 2; ++start) {
            ImportTrayApp app(bus_, settings_.store());
            ASSERT_TRUE(app.start());
            app.stop();
        }
        ASSERT_EQ(boxes_.boxes().size(), before + c.boxes) << c.available;
        // The list is still empty after the first case, and back() on an empty list is undefined.
        if (c.boxes == 0) continue;
        EXPECT_EQ(boxes_.boxes().back().text, launcherString(kStrNoTrayNotice));
        EXPECT_EQ(boxes_.boxes().back().caption, "Lumenhaven Image Companion");
        EXPECT_NE(boxes_.boxes().back().text.find("no notification area"), std::string::npos);
    }
}

TEST_F(TrayProgramTest, StopAsksWithCancelAsDefaultAndOkEndsTheProgram) {
    ImportTrayApp app(bus_, settings_.store());
    ASSERT_TRUE(app.start());
    SystemTrayIcon* icon = tray_.onlyIcon();
    ASSERT_NE(icon, nullptr);

    boxes_.queueAnswer(kIdCancel);
    tray_.pick(icon, 1153);
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    const auto& box = boxes_.boxes()[0];
    EXPECT_EQ(box.text, "Are you sure you want to stop Lumenhaven Acquire?");
    EXPECT_EQ(box.caption, "Lumenhaven Image Companion");
    // Cancel is the second of the two buttons, so kMbDefButton2 makes it the default, and a hasty
    // Enter leaves the program running.
    EXPECT_EQ(box.flags, kMbTopmost | kMbTaskModal | kMbOkCancel | kMbIconWarning | kMbDefButton2);
    EXPECT_FALSE(app.frame()->isClosed());
    EXPECT_EQ(tray_.onlyIcon(), icon);

    boxes_.queueAnswer(kIdOk);
    tray_.pick(icon, 1153);
    EXPECT_TRUE(app.frame()->isClosed());
    EXPECT_TRUE(tray_.icons().empty());
    // The endpoint is gone with it: a new start could take over.
    BusClient client(bus_);
    EXPECT_FALSE(client.find("AcquireMainFrameWnd", std::chrono::milliseconds(500)));
    EXPECT_TRUE(starts_.launcher.starts.empty());
}

TEST_F(TrayProgramTest, MissingMainProgramIsNamedWithItsFullPath) {
    ImportTrayApp app(bus_, settings_.store());
    ASSERT_TRUE(app.start());
    // Removed after the start on purpose: the file is looked for at each launch, not once when the
    // program comes up.
    std::filesystem::remove(ImportMainFrame::mainProgramPath());
    tray_.doubleClick(tray_.onlyIcon());
    EXPECT_TRUE(starts_.launcher.starts.empty());
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text,
              "Error: Cannot find: " + dir_.path() + "/prefix/lib/lumenhaven/Lumenhaven");
    EXPECT_EQ(boxes_.boxes()[0].caption, "Lumenhaven Image Companion");
    EXPECT_EQ(boxes_.boxes()[0].flags, kMbTopmost | kMbTaskModal);
}

TEST_F(TrayProgramTest, LaunchWithARootPassesItAsOneArgument) {
    // Called on the class, with no tray program running. The path has a space and must still
    // arrive as a single argument.
    ImportMainFrame::launchMainProgram("/media/me/MY CARD/");
    ASSERT_EQ(starts_.launcher.starts.size(), 1u);
    EXPECT_EQ(starts_.launcher.starts[0].arguments,
              std::vector<std::string>{"/import:/media/me/MY CARD/"});
}

TEST_F(TrayProgramTest, TipIsCutTo63Characters) {
    // The icons get the menu's address, so it is declared outside the loop and outlives them.
    TrayMenu menu;
    struct Case {
        std::string tip;
        std::string shown;
    };
    const std::string long64(64, 'a');
    // 62 letters of one byte and three of two bytes make 65 characters in 68 bytes. The cut to 63
    // characters keeps the first umlaut whole and gives 64 bytes; a cut at 63 bytes would split
    // it.
    const std::string umlauts = std::string(62, 'b') + "\xC3\xA4\xC3\xB6\xC3\xBC";
    const Case cases[] = {
        {long64, std::string(63, 'a')},
        {std::string(63, 'c'), std::string(63, 'c')},
        {"short", "short"},
        // Characters, not bytes: a letter of two bytes is never split.
        {umlauts, std::string(62, 'b') + "\xC3\xA4"},
    };
    for (const Case& c : cases) {
        auto icon = makeRef<TrayIcon>(PixelImage(), &menu, c.tip);
        icon->show(true);
        ASSERT_NE(tray_.onlyIcon(), nullptr);
        EXPECT_EQ(tray_.onlyIcon()->tip(), c.shown) << c.tip;
        // Hidden again at the end of the turn, so that onlyIcon() finds a single icon in the next
        // one.
        icon->hide();
        EXPECT_TRUE(tray_.icons().empty());
    }
}

TEST_F(TrayProgramTest, HandOverAndForeignRecordsShowNothingAndBusCloseEndsTheProgram) {
    ImportTrayApp app(bus_, settings_.store());
    ASSERT_TRUE(app.start());
    SingleInstance guard(bus_, "AcquireSingleInstanceUniqueName-test", "AcquireMainFrameWnd",
                         "AcquireSingleInstanceMsg");
    // The payload is one zero byte, built by count because a "\0" literal would convert to an
    // empty string. The hand-over and the unknown record are both answered with 1, and neither
    // shows a window or a box.
    EXPECT_EQ(app.frame()->onBusCopyData({"AcquireSingleInstanceMsg", std::string(1, '\0')}), 1u);
    EXPECT_EQ(app.frame()->onBusCopyData({"SomethingElse", "x"}), 1u);
    EXPECT_FALSE(app.frame()->window()->isShown());
    EXPECT_TRUE(boxes_.boxes().empty());
    EXPECT_FALSE(app.frame()->isClosed());

    // A close from the bus ends the program as OK in the stop question does: the frame closes and
    // the icon goes.
    app.frame()->onBusClose();
    EXPECT_TRUE(app.frame()->isClosed());
    EXPECT_TRUE(tray_.icons().empty());
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

TEST_F(TrayProgramTest, AFrameThatCannotBeMadeEndsTheProgramWithZero) {
    // Another window already owns the launcher's endpoint.
    struct Silent : BusHandler {
    } silent;
    BusEndpoint taken(bus_, "AcquireMainFrameWnd", &silent);
    // If the name were not really taken, the frame could be made and run() would not be put to the
    // test.
    ASSERT_TRUE(taken.isBound());
    ImportTrayApp app(bus_, settings_.store());
    // run() has to come back by itself here. The frame cannot get its endpoint, so none is kept,
    // no icon appears and the exit code is 0, not an error.
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.frame(), nullptr);
    EXPECT_TRUE(tray_.icons().empty());
}

}  // namespace
}  // namespace lh
