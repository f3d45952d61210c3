// Runs under a real X server (xvfb-run) without a window manager: the main
// frame after its start, the progress window with and without its picture,
// and the review prompt, written to screenshots/ in the build tree for a
// person to look at.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/Program.h"
#include "app/ProgressWindow.h"
#include "app/QuickStartWindow.h"
#include "imaging/Picture.h"
#include "platform/Launcher.h"
#include "platform/PosixFileSystem.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/IsolatedHome.h"
#include "testsupport/Screenshots.h"
#include "ui/AppGlobals.h"

namespace lh {
namespace {

// Set up before any test starts, which matters here because runProgram() does a whole program
// start inside a test. GoogleTest owns the object.
[[maybe_unused]] auto* const home = ::testing::AddGlobalTestEnvironment(new test::IsolatedHome);

// Both calls report 0 and start nothing, so a program start under test cannot open a browser or
// another program.
struct NoLauncher : Launcher {
    int start(const std::string&, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        return 0;
    }
    int openUrl(const std::string&, pid_t*) override { return 0; }
};

// The program's other files count as there; the screenshots need no wizard.
struct InstalledFiles : PosixFileSystem {
    int stat(const std::string& path, FileInfo* info, bool followLink = true) const override {
        // The three bare names are answered with the details of the root folder, which exists on
        // any POSIX system. The match is on the exact string: the same name with a folder in front
        // goes to the real file system.
        if (path == "LumenhavenWiz" || path == "LumenhavenHelp.html" || path == "Acquire")
            return PosixFileSystem::stat("/", info, followLink);
        return PosixFileSystem::stat(path, info, followLink);
    }
};

// Each channel has to be 246 or more, so near-white passes but any tint that lowers one channel
// does not.
bool isWhite(Color c) {
    return redOf(c) > 245 && greenOf(c) > 245 && blueOf(c) > 245;
}

TEST(ShellScreenshots, TheFrameAfterItsStart) {
    // In place before runProgram(), because the message box it is to record comes up during the
    // start.
    MessageBoxRecorder boxes;
    NoLauncher launcher;
    InstalledFiles files;
    ProgramSeams seams;
    // The seams hold plain pointers, so the launcher and file system are declared before them and
    // stay alive for the whole run.
    seams.launcher = &launcher;
    seams.fileSystem = &files;
    PixelImage shot, quickStart;
    // Stands in for the event loop: called with the finished frame, it takes the pictures and
    // returns at once. They are copied to variables outside because the frame is only at hand
    // during the call.
    seams.mainLoop = [&](MainFrame& frame) {
        test::settleOnScreen();
        shot = frame.window()->grab();
        // The quick start may be absent. Its picture then stays null, and the assertion further
        // down reports it.
        if (QuickStartWindow* quick = frame.quickStart()) quickStart = quick->window()->grab();
        return 1;
    };
    // The 1 is the value the main loop above returns, so the check also shows that the loop was
    // reached and its result passed on.
    EXPECT_EQ(runProgram("", seams), 1);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(test::screenshotPath("main-frame")));
    EXPECT_GE(shot.width(), 800);
    EXPECT_GE(shot.height(), 575);
    // The home pane: its white header across the top, the logo's text in it,
    // and the pane's blue-grey ground below.
    int white = 0;
    // Samples every eighth pixel of row 4. A frame 800 wide gives 100 samples, of which more than
    // 90 have to be white.
    for (int x = 0; x < shot.width(); x += 8) white += isWhite(shot.pixel(x, 4));
    EXPECT_GT(white, (shot.width() / 8) * 9 / 10);
    EXPECT_GT(test::darkPixels(shot, {0, 0, 400, 88}), 100) << "the logo";
    // Four pixels in from the bottom left corner, to stay off the very edge.
    const Color ground = shot.pixel(4, shot.height() - 4);
    EXPECT_FALSE(isWhite(ground));
    EXPECT_GT(blueOf(ground), redOf(ground));
    // The empty library is told where to put photos; the quick start is open.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    ASSERT_FALSE(quickStart.isNull());
    ASSERT_TRUE(quickStart.save(test::screenshotPath("main-frame-quick-start")));
    EXPECT_EQ(quickStart.width(), 629);
    EXPECT_EQ(quickStart.height(), 475);
}

RefPtr<Picture> sampleThumbnail() {
    // A sky over a meadow, 100 x 75 as the scan's thumbnails are.
    RefPtr<Dib> image = test::makeImage(100, 75, 3, [](int32_t x, int32_t y) -> uint32_t {
        // Rows 0 to 44 are sky, its red rising from 90 to 134 and its green from 150 to 194, with
        // blue fixed at 230.
        if (y < 45) return rgb(90 + y, 150 + y, 230);
        // The meadow keeps blue at 50, far from the sky's 230, so one pixel is enough to tell them
        // apart.
        return rgb(40 + x / 4, 140 + (y - 45), 50);
    });
    return RefPtr<Picture>(new Picture(image.get(), false));
}

TEST(ShellScreenshots, TheProgressWindowWithAndWithoutItsPicture) {
    ensureApplication();
    startAppGlobals();
    {
        ProgressWindow with("Looking for new photos...", true, nullptr);
        with.setRange(10);
        with.setPosition(4);
        // The temporary reference is gone at the end of this statement, so the window has to keep
        // its own hold on the picture.
        with.showPicture(sampleThumbnail().get());
        test::settleOnScreen();
        const PixelImage shot = with.dialog().window()->grab();
        ASSERT_TRUE(shot.save(test::screenshotPath("progress-with-picture")));
        EXPECT_EQ(shot.width(), 360);
        EXPECT_EQ(shot.height(), 262);
        EXPECT_GT(test::darkPixels(shot, {16, 14, 344, 34}), 30) << "the title";
        // Column 180 is half the width, and the row is 42 + 37 - 20 = 59. The sky's blue of 230
        // passes the limit of 200 and the meadow's 50 does not, so the point must fall on the
        // upper part of the picture.
        const Color sky = shot.pixel(180, 42 + 74 / 2 - 20);
        EXPECT_GT(blueOf(sky), 200) << "the picture in the middle of its area";
        EXPECT_GT(test::darkPixels(shot, {260, 228, 344, 254}), 10) << "Cancel";
    }
    {
        ProgressWindow without("Importing photos from /media/card...", false, nullptr);
        without.setRange(3);
        without.setPosition(2);
        test::settleOnScreen();
        const PixelImage shot = without.dialog().window()->grab();
        ASSERT_TRUE(shot.save(test::screenshotPath("progress-without-picture")));
        EXPECT_EQ(shot.width(), 360);
        // Without the picture the window is shorter by exactly the picture's height.
        EXPECT_EQ(shot.height(), 262 - ProgressWindow::kPictureHeight);
        EXPECT_GT(test::darkPixels(shot, {16, 14, 344, 34}), 30) << "the title";
        // Looks 160 rows higher than in the first window: 68 to 94 instead of 228 to 254, in the
        // same columns.
        EXPECT_GT(test::darkPixels(shot, {260, 68, 344, 94}), 10) << "Cancel moved up";
    }
    stopAppGlobals();
}

TEST(ShellScreenshots, TheReviewPrompt) {
    ensureApplication();
    startAppGlobals();
    {
        ModalRecorder dialogs;
        PixelImage shot;
        // Registered before runModal(), which returns only when this callback ends the dialog.
        dialogs.onDialog([&](Dialog& dialog) {
            test::settleOnScreen();
            shot = dialog.window()->grab();
            dialog.end(Dialog::kCancel);
        });
        DialogHandler* none = nullptr;
        Dialog dialog(none, MainFrame::kReviewDialog, nullptr);
        dialog.runModal();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(test::screenshotPath("review-prompt")));
        EXPECT_EQ(shot.width(), 400);
        EXPECT_EQ(shot.height(), 156);
        EXPECT_GT(test::darkPixels(shot, {16, 14, 384, 70}), 200) << "the question";
        EXPECT_GT(test::darkPixels(shot, {16, 82, 384, 104}), 30) << "the check box";
        EXPECT_GT(test::darkPixels(shot, {208, 118, 384, 144}), 20) << "the buttons";
    }
    // After the block, so the dialog and the recorder are already destroyed when the globals stop.
    stopAppGlobals();
}

}  // namespace
}  // namespace lh
