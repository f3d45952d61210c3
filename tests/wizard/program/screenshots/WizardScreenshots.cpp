// The order wizard's windows on a real X server (run under xvfb-run): each is
// shown, grabbed and written to the build tree's screenshots/ folder for a
// person to look at, and its size and a few pixels are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "testsupport/Screenshots.h"
#include "ui/AppGlobals.h"
#include "ui/WaitDialog.h"
#include "wizard/OrderTransaction.h"
#include "wizard/program/MaintenanceDialog.h"
#include "wizard/program/TransactionProgressDialog.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

using namespace test;

// Pixels that are neither grey nor white: the progress bar's fill.
int colouredPixels(const PixelImage& image, const Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const Color c = image.pixel(x, y);
            const int spread = std::max({redOf(c), greenOf(c), blueOf(c)}) -
                               std::min({redOf(c), greenOf(c), blueOf(c)});
            n += spread > 40;
        }
    return n;
}

class WizardScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
            << ResourceLibrary::instance().loadError();
        startAppGlobals();
    }
    static void TearDownTestSuite() {
        stopAppGlobals();
        ResourceLibrary::instance().unload();
    }
};

TEST_F(WizardScreens, ProgressDialogSendingAPhoto) {
    OrderTransaction transaction{OrderTransaction::Environment{}};
    TransactionProgressDialog dialog(nullptr, nullptr, transaction, 3);
    dialog.setTimeEstimate(3003608);
    dialog.show();
    const std::string starting = wizardString(1256);
    const std::string sending = wizardString(1257);
    const std::string file = fillText(wizardString(1259), {"IMG_0002.JPG"});
    dialog.onProgress(OrderTransaction::kMsgCommand, 6, nullptr);
    dialog.onProgress(OrderTransaction::kMsgStep, OrderTransaction::makeLong(12, 1), &starting);
    dialog.onProgress(OrderTransaction::kMsgStatus, OrderTransaction::makeLong(4, 1), &sending);
    dialog.onProgress(OrderTransaction::kMsgStatus, OrderTransaction::makeLong(5, 3), &file);
    dialog.onProgress(OrderTransaction::kMsgStatus, OrderTransaction::makeLong(6, 3), &file);
    settleOnScreen();
    const PixelImage shot = dialog.dialog().window()->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-progress-852")));
    EXPECT_EQ(shot.width(), 420);
    EXPECT_EQ(shot.height(), 236);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 14, 388, 20)), 30) << "status text";
    // Step 6 of 12: the left half of the bar is filled, the right end is not.
    EXPECT_GT(colouredPixels(shot, Rect::fromSize(20, 42, 150, 14)), 200) << "bar filled";
    EXPECT_LT(colouredPixels(shot, Rect::fromSize(300, 42, 100, 14)), 50) << "bar not full";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 66, 388, 38)), 30) << "file counter and name";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 112, 388, 76)), 60) << "the estimate";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(316, 196, 88, 26)), 10) << "Cancel";
}

TEST_F(WizardScreens, MaintenanceNotice) {
    PixelImage shot;
    ModalRecorder modals;
    modals.onDialog([&](Dialog& d) {
        settleOnScreen();
        shot = d.window()->grab();
        d.end(Dialog::kOk);
    });
    MaintenanceDialog dialog(wizardString(1121), wizardString(MaintenanceDialog::kHeadingString),
                             "The ordering service is being updated. It will be back at 6 p.m. "
                             "Eastern time. Your order stays in the tray until then.");
    EXPECT_EQ(dialog.run(nullptr), Dialog::kOk);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("wizard-maintenance-4003")));
    EXPECT_EQ(shot.width(), 420);
    EXPECT_EQ(shot.height(), 200);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 14, 388, 40)), 80) << "the heading";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(16, 60, 388, 84)), 80) << "the service's text";
    EXPECT_GT(darkPixels(shot, Rect::fromSize(316, 158, 88, 26)), 5) << "OK";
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
    const Rect text = wait.dialog()->controlRect(WaitDialog::kTextControl);
    EXPECT_GT(darkPixels(shot, text), 40) << "the text";
    EXPECT_EQ(darkPixels(shot, Rect::fromSize(0, 0, shot.width(), 4)), 0) << "a light frame";
}

}  // namespace
}  // namespace lh
