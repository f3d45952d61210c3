/*
 * Tests the wait dialog that stays up while work runs in steps. Its owner shows it, calls pump
 * between units of work and closes it; show returns at once instead of waiting for the user. The
 * tests count visible top-level widgets, look for painted text in a grabbed picture and try to end
 * the dialog as a user would. The resource library is loaded once for the suite.
 */
#include "ui/WaitDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"

namespace lh {
namespace {

// Tests compare this count with one taken earlier, because other windows of the process may be
// visible too.
int visibleTopLevels() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) ++n;
    return n;
}

// Dark pixels (text) inside the rectangle of the picture.
int darkPixels(const PixelImage& image, const Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            Color c = image.pixel(x, y);
            if (c != kColorNone && redOf(c) < 100 && greenOf(c) < 100 && blueOf(c) < 100) ++n;
        }
    return n;
}

class WaitDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
            << ResourceLibrary::instance().loadError();
    }
    static void TearDownTestSuite() { ResourceLibrary::instance().unload(); }
};

// close must work without a preceding show, and more than once, without creating a dialog on the
// way.
TEST_F(WaitDialogTest, ClosingOneNeverShownReturnsAtOnce) {
    WaitDialog wait("Saving your order");
    wait.close();
    wait.close();
    EXPECT_FALSE(wait.isShown());
    EXPECT_EQ(wait.dialog(), nullptr);
}

TEST_F(WaitDialogTest, ShowingTwiceMakesOneWindow) {
    const int before = visibleTopLevels();
    WaitDialog wait("Saving your order");
    wait.show();
    Dialog* first = wait.dialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->number(), WaitDialog::kDialogId);
    wait.show();
    // The second show has to keep the same Dialog object; the window count alone would miss one
    // that was replaced.
    EXPECT_EQ(wait.dialog(), first);
    EXPECT_EQ(visibleTopLevels(), before + 1);
    wait.close();
    wait.close();
    EXPECT_EQ(visibleTopLevels(), before);
}

TEST_F(WaitDialogTest, ShowsItsTextWhileWorkRunsInSteps) {
    WaitDialog wait("Preparing your order. Please wait...");
    wait.show();
    Dialog* d = wait.dialog();
    EXPECT_EQ(d->controlText(WaitDialog::kTextControl), "Preparing your order. Please wait...");
    EXPECT_TRUE(d->window()->isVisible());
    PixelImage shot;
    for (int unit = 0; unit < 3; ++unit) {
        // The loop stands for the caller's work. pump lets the dialog handle its events, and the
        // picture from the last round is the one examined.
        wait.pump();  // between two units of work
        shot = d->window()->grab();
    }
    ASSERT_FALSE(shot.isNull());
    const Rect label = d->controlRect(WaitDialog::kTextControl);
    // A blank label would have next to no dark pixels, so this catches text that is set but never
    // drawn.
    EXPECT_GT(darkPixels(shot, label), 20) << "the text is painted";
    // The user can neither close it nor end it with a key.
    d->requestClose();
    d->pressKey(kVkEscape);
    d->pressKey(kVkReturn);
    EXPECT_TRUE(wait.isShown());
    EXPECT_FALSE(d->isEnded());
    EXPECT_FALSE(d->window()->hasCloseBox());
}

// Each object owns its own dialog: closing the first leaves the second visible, able to pump and
// with its own text. A closed one can be shown again.
TEST_F(WaitDialogTest, TwoDialogsCloseIndependently) {
    WaitDialog saving("Saving your order");
    WaitDialog loading("Loading your order");
    saving.show();
    loading.show();
    saving.close();
    EXPECT_FALSE(saving.isShown());
    ASSERT_TRUE(loading.isShown());
    EXPECT_TRUE(loading.dialog()->window()->isVisible());
    loading.pump();
    EXPECT_EQ(loading.dialog()->controlText(WaitDialog::kTextControl), "Loading your order");
    loading.close();
    saving.show();  // shown again after closing
    EXPECT_TRUE(saving.dialog()->window()->isVisible());
}

}  // namespace
}  // namespace lh
