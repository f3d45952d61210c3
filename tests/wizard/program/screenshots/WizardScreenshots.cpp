// The order wizard's windows on a real X server (run under xvfb-run): each is
// shown, grabbed and written to the build tree's screenshots/ folder for a
// person to look at, and its size and a few pixels are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "ordering/CustomerInfo.h"
#include "platform/TempFolder.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/PrinterService.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/Screenshots.h"
#include "ui/AppGlobals.h"
#include "ui/WaitDialog.h"
#include "wizard/OrderTransaction.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/CdProgressDialog.h"
#include "wizard/program/CheckoutDialogs.h"
#include "wizard/program/InsertDiscDialog.h"
#include "wizard/program/MailingLabelDialog.h"
#include "wizard/program/MailingLabelJob.h"
#include "wizard/program/MaintenanceDialog.h"
#include "wizard/program/TransactionProgressDialog.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

using namespace test;

// Pixels that are neither grey nor white: the progress bar's fill.
int colouredPixels(const PixelImage& image, const Rect& area) {
    int n = 0;
    // The right and bottom edges are exclusive, so an area of 150 by 14 gives at most 2100.
    // Nothing is clipped here: the caller must pass an area that lies inside the picture.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = image.pixel(x, y);
            // The widest gap between two channels tells colour from grey: (200, 200, 200) gives 0
            // and is not counted, (30, 90, 200) gives 170 and is. The threshold of 40 lets faintly
            // tinted pixels pass as grey.
            const int spread = std::max({redOf(c), greenOf(c), blueOf(c)}) -
                               std::min({redOf(c), greenOf(c), blueOf(c)});
            n += spread > 40;
        }
    return n;
}

// Shared by all the tests of a suite: the resource library and the app globals are set up once
// before the first test and taken down after the last, so a test must not unload or stop them
// itself.
class WizardScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A failed ASSERT returns from this function, so the globals are not started without the
        // library.
        ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
            << ResourceLibrary::instance().loadError();
        startAppGlobals();
    }
    static void TearDownTestSuite() {
        // Taken down in the reverse order of the setup: the globals stop while the library is
        // still loaded.
        stopAppGlobals();
        ResourceLibrary::instance().unload();
    }
};

// No order is sent. The test calls onProgress itself with a made-up run of messages, and the
// dialog is shown without a modal loop, so the test keeps control between the calls.
TEST_F(WizardScreens, ProgressDialogSendingAPhoto) {
    OrderTransaction transaction{OrderTransaction::Environment{}};
    TransactionProgressDialog dialog(nullptr, nullptr, transaction, 3);
    dialog.setTimeEstimate(3003608);
    dialog.show();
    // onProgress takes its text by address, so the three texts are named locals that outlive the
    // calls.
    const std::string starting = wizardString(1256);
    const std::string sending = wizardString(1257);
    const std::string file = fillText(wizardString(1259), {"IMG_0002.JPG"});
    dialog.onProgress(OrderTransaction::kMsgCommand, 6, nullptr);
    // makeLong packs two numbers into the single integer argument that a message carries.
    dialog.onProgress(OrderTransaction::kMsgStep, OrderTransaction::makeLong(12, 1), &starting);
    dialog.onProgress(OrderTransaction::kMsgStatus, OrderTransaction::makeLong(4, 1), &sending);
    dialog.onProgress(OrderTransaction::kMsgStatus, OrderTransaction::makeLong(5, 3), &file);
    dialog.onProgress(OrderTransaction::kMsgStatus, OrderTransaction::makeLong(6, 3), &file);
    settleOnScreen();
    const PixelImage shot = dialog.dialog().window()->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-progress-852")));
    // The areas below are fixed window coordinates, so they hold only for this size. The text
    // area, for example, starts at 16 and is 388 wide, which ends at 404 and leaves the same
    // margin of 16 on the right.
    EXPECT_EQ(shot.width(), 420);
    EXPECT_EQ(shot.height(), 236);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 14, 388, 20)), 30) << "status text";
    // Step 6 of 12: the left half of the bar is filled, the right end is not.
    EXPECT_GT(colouredPixels(shot, Rect::fromSize(20, 42, 150, 14)), 200) << "bar filled";
    // The middle of a window 420 wide is at 210. The first area spans 20 to 170 and the second 300
    // to 400, so both stay well clear of the edge of the fill, and a small change in the bar's
    // width does not upset the test.
    EXPECT_LT(colouredPixels(shot, Rect::fromSize(300, 42, 100, 14)), 50) << "bar not full";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 66, 388, 38)), 30) << "file counter and name";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 112, 388, 76)), 60) << "the estimate";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(316, 196, 88, 26)), 10) << "Cancel";
}

TEST_F(WizardScreens, MaintenanceNotice) {
    PixelImage shot;
    // run() returns only when the dialog has ended, so the picture must be taken from inside, by
    // this handler. It stores into the local above it, which is therefore declared first.
    ModalRecorder modals;
    modals.onDialog([&](Dialog& d) {
        settleOnScreen();
        shot = d.window()->grab();
        // Without this the dialog would stay open and run() would not return. The value passed is
        // the one expected from run() below.
        d.end(Dialog::kOk);
    });
    MaintenanceDialog dialog(wizardString(1121), wizardString(MaintenanceDialog::kHeadingString),
                             "The ordering service is being updated. It will be back at 6 p.m. "
                             "Eastern time. Your order stays in the tray until then.");
    EXPECT_EQ(dialog.run(nullptr), Dialog::kOk);
    // ASSERT rather than EXPECT: without a picture the test stops here instead of reading pixels
    // from it.
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-maintenance-4003")));
    EXPECT_EQ(shot.width(), 420);
    EXPECT_EQ(shot.height(), 200);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 14, 388, 40)), 80) << "the heading";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 60, 388, 84)), 80) << "the service's text";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(316, 158, 88, 26)), 5) << "OK";
    // Exactly zero, not a small number: one dark pixel would mean that text was drawn. The area
    // ends at 296, short of the OK button at 316.
    EXPECT_EQ(darkPixels(shot, Rect::fromSize(16, 160, 280, 20)), 0) << "4002 stays empty";
}

// The wait window while the account is checked, with the wizard's longest
// wait text.
TEST_F(WizardScreens, WaitWhileTheAccountIsChecked) {
    WaitDialog wait(wizardString(1123));
    wait.show();
    settleOnScreen();
    wait.pump();
    const PixelImage shot = wait.dialog()->window()->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-wait-1123")));
    EXPECT_EQ(shot.width(), 320);
    EXPECT_EQ(shot.height(), 96);
    // The text's area is asked of the dialog, so this check follows the control if the layout
    // moves it.
    const Rect text = wait.dialog()->controlRect(WaitDialog::kTextControl);
    EXPECT_GT(darkPixels(shot, text), 40) << "the text";
    // The top four rows over the full width must hold no dark pixel at all.
    EXPECT_EQ(darkPixels(shot, Rect::fromSize(0, 0, shot.width(), 4)), 0) << "a light frame";
}

// The checkout's dialogs read the wizard's settings: they get a home of
// their own, set up before the first dialog opens the settings store.
class CheckoutScreens : public WizardScreens {
protected:
    static void SetUpTestSuite() {
        // Static, so the folder lasts until the process ends. The environment variables keep
        // pointing into it after the suite is torn down, and a second setup in the same process
        // uses the same folder again.
        static TempFolder home;
        for (const char* sub : {"/config", "/data", "/run"})
            std::filesystem::create_directories(home.path() + sub);
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (home.path() + "/run").c_str(), 1);
        // This function hides the base's, which GoogleTest would otherwise call, so it is called
        // by hand. It comes last because it starts the globals, which must already see the new
        // home.
        WizardScreens::SetUpTestSuite();
    }
    // Runs the dialog with `run`, grabs it on screen and ends it with Cancel.
    static PixelImage grabModal(const std::function<void()>& run,
                                const std::function<void(Dialog&)>& before = {}) {
        PixelImage shot;
        ModalRecorder modals;
        // By the time run() returns, this handler has filled the picture. The optional step comes
        // before the settling, so whatever it changes in the dialog is in the picture, and it can
        // read controls while the dialog is still open.
        modals.onDialog([&](Dialog& d) {
            if (before) before(d);
            settleOnScreen();
            shot = d.window()->grab();
            // A click on the button instead of a direct end(), so the result comes from the
            // dialog's own handling of Cancel: kCancelled for the writer choice, -1 for the two
            // timing dialogs.
            d.clickControl(Dialog::kCancel);
        });
        run();
        return shot;
    }
};

TEST_F(CheckoutScreens, WriterChoice866) {
    // One writer is a device with its names filled in, the other an image file whose last two
    // texts are empty; the list has to cope with both.
    WriterChoiceDialog dialog(
        {{0, "/dev/sr0", "Generic", "CD-RW 52x"}, {1, "stdio:/home/ann/discs/photos.iso", "", ""}});
    const PixelImage shot =
        grabModal([&] { EXPECT_EQ(dialog.run(nullptr), WriterChoiceDialog::kCancelled); });
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-writer-choice-866")));
    EXPECT_EQ(shot.width(), 380);
    EXPECT_EQ(shot.height(), 220);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 12, 348, 36)), 80) << "the question";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(20, 60, 340, 40)), 40) << "two writers listed";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(180, 180, 88, 26)), 5) << "OK";
}

TEST_F(CheckoutScreens, UploadTiming870) {
    SettingsAccess settings;
    // Stored before the dialog is built, because the test expects the dialog to open with "send
    // later" already checked.
    setUploadPref(settings, true);
    UploadTimingDialog dialog(settings);
    // Starts as false, so the check below also fails if the handler never ran.
    bool laterChecked = false;
    const PixelImage shot =
        grabModal([&] { EXPECT_EQ(dialog.run(nullptr), -1); },
                  [&](Dialog& d) { laterChecked = d.isChecked(UploadTimingDialog::kSendLater); });
    EXPECT_TRUE(laterChecked);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-upload-timing-870")));
    EXPECT_EQ(shot.width(), 380);
    EXPECT_EQ(shot.height(), 196);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 12, 348, 36)), 80) << "the question";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(28, 60, 320, 24)), 30) << "send now";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(28, 92, 320, 24)), 30) << "send later";
}

TEST_F(CheckoutScreens, ScheduleTime871) {
    SettingsAccess settings;
    // Set before the dialog is built, so that the list opens on the matching delay. One eighth is
    // exact in binary floating point (0.125), so the value itself carries no rounding.
    setScheduleUploadOffset(settings, 1.0 / 8);
    ScheduleTimeDialog dialog(settings, nullptr);
    std::string shown;
    const PixelImage shot =
        grabModal([&] { EXPECT_EQ(dialog.run(nullptr), -1); },
                  [&](Dialog& d) {
                      shown = d.comboText(ScheduleTimeDialog::kDelayCombo, d.comboSelection(930));
                  });
    EXPECT_EQ(shown, wizardString(1090));
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-schedule-time-871")));
    EXPECT_EQ(shot.width(), 380);
    EXPECT_EQ(shot.height(), 160);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 12, 348, 36)), 80) << "the explanation";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(20, 66, 200, 22)), 20) << "the chosen delay";
}

// The photo CD halfway through its track.
TEST_F(WizardScreens, CdProgressWhileWriting) {
    OrderTransaction transaction{OrderTransaction::Environment{}};
    CdProgressDialog dialog(nullptr, &transaction);
    dialog.show();
    // Nothing is burned: the test plays the disc writer and calls the dialog's progress callback
    // directly.
    dialog.cdWriteProgress(1, 3);
    dialog.cdWriteProgress(6, 100);
    dialog.cdWriteProgress(7, 50);
    settleOnScreen();
    const PixelImage shot = dialog.dialog().window()->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-cd-progress-865")));
    EXPECT_EQ(shot.width(), 420);
    EXPECT_EQ(shot.height(), 118);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 16, 388, 20)), 30) << "status text";
    // 50 of 110: a little less than half of the bar is filled.
    EXPECT_GT(colouredPixels(shot, Rect::fromSize(20, 46, 150, 14)), 200) << "bar filled";
    // Were the bar as wide as the status line, 388 from 16 on, the fill would end near 16 + 176 =
    // 192. The filled area stops at 170 and this one starts at 240, on either side of that edge.
    EXPECT_LT(colouredPixels(shot, Rect::fromSize(240, 46, 160, 14)), 50) << "bar not full";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(316, 78, 88, 26)), 10) << "Cancel";
}

TEST_F(WizardScreens, InsertDiscQuestion) {
    PixelImage shot;
    ModalRecorder modals;
    modals.onDialog([&](Dialog& d) {
        settleOnScreen();
        shot = d.window()->grab();
        d.clickControl(Dialog::kCancel);
    });
    InsertDiscDialog dialog;
    // The click on Cancel in the handler above must come back as the result of run().
    EXPECT_EQ(dialog.run(nullptr), Dialog::kCancel);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-insert-disc-867")));
    EXPECT_EQ(shot.width(), 420);
    EXPECT_EQ(shot.height(), 200);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 14, 388, 20)), 40) << "the heading";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 40, 388, 64)), 80) << "the request";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 108, 388, 40)), 60) << "box 920";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(220, 160, 184, 26)), 10) << "OK and Cancel";
}

TEST_F(WizardScreens, MailingLabelWithAPrinter) {
    // Stands in for the system's printers. It reports one printer, so the dialog sees that
    // printing is possible, but opens none, so nothing is sent to a real device.
    class OnePrinter : public PrinterService {
    public:
        std::unique_ptr<Printer> openDefaultPrinter() override { return nullptr; }
        std::string defaultPrinterName() override { return {}; }
        int printerCount() override { return 1; }
    } printers;
    PrinterService::install(&printers);
    PixelImage shot;
    ModalRecorder modals;
    modals.onDialog([&](Dialog& d) {
        settleOnScreen();
        shot = d.window()->grab();
        d.clickControl(Dialog::kOk);
    });
    CustomerInfo billing;
    MailingLabelJob job(billing);
    MailingLabelDialog dialog(job, "https://www.lumenhaven.com/forms/mailinglabel.html",
                              "Lumenhaven Photo Lab\r\n200 Harbor Way\r\nPortland, OR\r\n97201\r\n"
                              "US\r\n");
    EXPECT_EQ(dialog.run(nullptr), Dialog::kOk);
    // The service is a local of this test, so it is taken out before it goes out of scope. This
    // stands ahead of the ASSERT below, which could leave the test early.
    PrinterService::install(nullptr);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-mailing-label-877")));
    EXPECT_EQ(shot.width(), 440);
    EXPECT_EQ(shot.height(), 304);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(40, 96, 384, 84)), 150) << "the lab's address";
    // Counted by colour, not darkness: a link drawn in plain black or grey would give 0 here.
    EXPECT_GT(colouredPixels(shot, Rect::fromSize(16, 188, 408, 20)), 20) << "the link";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(140, 262, 88, 26)), 10) << "Print";
}

}  // namespace
}  // namespace lh
