// Screenshots of every setup window on a real X server (run under xvfb-run):
// the three wizard pages, the progress dialog and the finish dialog, each
// grabbed and written to the build tree's screenshots/ folder for a person to
// look at; sizes, the ground colour, the banner and the texts are checked.
#include <gtest/gtest.h>

#include <string>

#include "platform/Dispatcher.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/EventLoopWait.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/Sheet.h"
#include "platform/qt/Window.h"
#include "setup/DestinationPage.h"
#include "setup/LicensePage.h"
#include "setup/SetupFinishDialog.h"
#include "setup/SetupProgressDialog.h"
#include "setup/SetupSheet.h"
#include "setup/SetupStrings.h"
#include "testsupport/Files.h"
#include "testsupport/Screenshots.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"

namespace lh {
namespace {

using namespace test;

// Compared exactly, without tolerance, so the pixels probed must lie clear of text, edges and
// controls.
const Color kGround = rgb(212, 208, 200);

class SetupScreens : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share these globals and must not stop them
    // themselves.
    static void SetUpTestSuite() {
        useSetupResources();
        startAppGlobals();
    }
    static void TearDownTestSuite() { stopAppGlobals(); }
};

// The banner's deep blue band across the top of a page.
int bannerPixels(const PixelImage& shot, const Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = shot.pixel(x, y);
            // Adds one for a pixel that is clearly blue and hardly red. The ground fails on its
            // red of 212 and black text on its blue of 0, so neither counts as banner.
            n += blueOf(c) > 80 && redOf(c) < 80;
        }
    return n;
}

TEST_F(SetupScreens, TheThreeWizardPages) {
    TempDir distribution;
    writeFile(distribution.file("eula.txt"),
              "LUMENHAVEN IMAGE COMPANION LICENCE AGREEMENT\n\nPlease read this agreement "
              "carefully before you install the software.\n\n1. You may install the software "
              "on the computers you own.\n2. The photos you make with it are yours.\n");
    // The callback answers 2048 for whatever folder it is asked about, which keeps the destination
    // page independent of the machine's disks.
    SetupSheet sheet(distribution.path(), "/usr/local", [](const std::string&) { return 2048; });
    PixelImage welcome, license, destination;
    Rect textRect, folderRect;
    ModalRecorder modal;
    // run() below doesn't return until the sheet closes, so the whole walk through the pages
    // happens in this callback. Pages count from 0: welcome, licence, destination. Each grab
    // follows a settle, so that the page just turned to is what gets painted.
    modal.onSheet([&](Sheet& s) {
        settleOnScreen();
        welcome = s.window()->grab();
        s.clickButton(SheetButton::Next);
        s.pageDialog(1)->clickControl(LicensePage::kAccept);
        settleOnScreen();
        license = s.window()->grab();
        // Control rectangles are taken while the sheet is still up; the pixel checks use them
        // after it has closed.
        textRect = s.pageDialog(1)->controlRect(LicensePage::kText);
        s.clickButton(SheetButton::Next);
        settleOnScreen();
        destination = s.window()->grab();
        folderRect = s.pageDialog(2)->controlRect(DestinationPage::kFolder);
        s.clickButton(SheetButton::Cancel);
    });
    EXPECT_EQ(sheet.run(), SetupSheet::kCancelled);
    // Holds references to the images, which the callback has filled by now.
    const struct {
        const PixelImage& shot;
        const char* name;
    } shots[] = {{welcome, "setup-welcome-205"},
                 {license, "setup-license-202"},
                 {destination, "setup-destination-203"}};
    for (const auto& s : shots) {
        SCOPED_TRACE(s.name);
        ASSERT_FALSE(s.shot.isNull());
        EXPECT_TRUE(s.shot.save(screenshotPath(s.name)));
        EXPECT_GE(s.shot.width(), 460);
        EXPECT_GE(s.shot.height(), 300);
        // The ground of the page and of the sheet around it.
        EXPECT_EQ(s.shot.pixel(s.shot.width() - 3, s.shot.height() - 3), kGround);
        // In the middle and 50 pixels above the bottom edge, so above the 40-pixel strip where the
        // buttons' texts are counted below.
        EXPECT_EQ(s.shot.pixel(s.shot.width() / 2, s.shot.height() - 50), kGround);
        // At the least width of 460 the band has 460 * 70 = 32200 pixels, so 5000 asks for less
        // than a sixth of it in blue and leaves room for text and picture.
        EXPECT_GT(bannerPixels(s.shot, Rect::fromSize(0, 0, s.shot.width(), 70)), 5000)
            << "the banner";
        EXPECT_GT(darkPixels(s.shot, Rect::fromSize(0, s.shot.height() - 40, s.shot.width(), 40)),
                  100)
            << "the buttons' texts";
    }
    // Starts at 90, below the 70 rows counted as banner. The limits on dark pixels are floors:
    // they prove that text was drawn, not which text.
    EXPECT_GT(darkPixels(welcome, Rect::fromSize(20, 90, 420, 80)), 300) << "the welcome";
    EXPECT_GT(darkPixels(license, textRect), 300) << "the licence text";
    EXPECT_GT(darkPixels(destination, folderRect), 40) << "the folder";
}

// This dialog doesn't block, so the test drives it directly, without a ModalRecorder. The range is
// set before the position, to give 4 its meaning of four out of ten.
TEST_F(SetupScreens, TheProgressDialog) {
    QtDispatcher dispatcher;
    EventLoopWait wait;
    SetupProgressDialog progress(dispatcher, wait);
    progress.show();
    progress.setRange(10);
    progress.setPosition(4);
    progress.setStatus(setupString(kStrInstallingPrefix) + "  readme.txt");
    settleOnScreen();
    PixelImage shot = progress.dialog().window()->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("setup-progress-207")));
    EXPECT_EQ(shot.width(), 380);
    EXPECT_EQ(shot.height(), 96);
    EXPECT_EQ(shot.pixel(3, shot.height() - 3), kGround);
    EXPECT_GT(darkPixels(shot, progress.dialog().controlRect(SetupProgressDialog::kStatus)), 60)
        << "the status";
    // The bar is filled four tenths of the way.
    const Rect bar = progress.dialog().controlRect(SetupProgressDialog::kBar);
    const int y = (bar.top + bar.bottom) / 2;
    // One probe lies a fifth of the way along, inside the filled 4/10, the other 10 pixels from
    // the right end, outside it. Only their difference is checked, so the bar's colours may
    // change.
    const Color filled = shot.pixel(bar.left + (bar.right - bar.left) / 5, y);
    const Color empty = shot.pixel(bar.right - 10, y);
    EXPECT_NE(filled, empty);
}

TEST_F(SetupScreens, TheFinishDialog) {
    PixelImage shot;
    Rect messageRect, boxRect;
    ModalRecorder modal;
    // Must be in place before run(), which blocks until OK is clicked here. The box is left as the
    // dialog set it, and run() is expected to answer true.
    modal.onDialog([&](Dialog& dialog) {
        settleOnScreen();
        shot = dialog.window()->grab();
        messageRect = dialog.controlRect(SetupFinishDialog::kMessage);
        boxRect = dialog.controlRect(SetupFinishDialog::kLaunch);
        dialog.clickControl(SetupFinishDialog::kOkButton);
    });
    SetupFinishDialog finish(true);
    EXPECT_TRUE(finish.run(nullptr));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("setup-finish-229")));
    EXPECT_EQ(shot.width(), 340);
    EXPECT_EQ(shot.height(), 130);
    EXPECT_EQ(shot.pixel(3, shot.height() - 3), kGround);
    EXPECT_GT(darkPixels(shot, messageRect), 100) << "the message";
    EXPECT_GT(darkPixels(shot, boxRect), 100) << "the box and its text";
}

}  // namespace
}  // namespace lh
