// The progress window on the offscreen desktop: its bar, its Cancel, its
// picture area with pixel probes, and what it holds while it shows.
#include "app/ProgressWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "imaging/Picture.h"
#include "platform/ManualClock.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/Color.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "testsupport/ImagingTestSupport.h"
#include "ui/AppGlobals.h"

namespace lh {
namespace {

// Drives a ProgressWindow through its public calls and reads the outcome back from its dialog
// controls, its owner window or grabbed pixels. The fixture shows a fresh owner before each test,
// and the progress windows live inside the test bodies, so they are gone before TearDown drops
// that owner. Where timing matters a ManualClock is passed in, and an interval then passes only
// when the test advances it. Cancel clicks are either made directly on the dialog or posted to the
// event queue, where they wait until the window runs the loop.
const Color kRed = rgb(200, 30, 30);
const Color kFace = systemColor(kSysButtonFace);

// The picture is one even red, so a probe anywhere inside it reads kRed and a probe beside it
// reads the background.
RefPtr<Picture> solid(int32_t width, int32_t height) {
    RefPtr<Dib> image = test::makeImage(width, height, 3, [](int32_t, int32_t) { return kRed; });
    return RefPtr<Picture>(new Picture(image.get(), false));
}

// Compares channel by channel with a tolerance: a red of 207 still matches 200, while 208 does
// not. One channel too far off is enough to fail.
bool near(Color a, Color b) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(redOf(a), redOf(b)) < 8 && d(greenOf(a), greenOf(b)) < 8 &&
           d(blueOf(a), blueOf(b)) < 8;
}

struct ProgressTest : ::testing::Test {
    void SetUp() override {
        // The globals come up before the first window is made, and TearDown undoes the two in the
        // opposite order.
        startAppGlobals();
        owner = Window::createTopLevel(nullptr, "owner");
        owner->setRect(Rect::fromSize(0, 0, 600, 500));
        owner->show(true);
    }
    void TearDown() override {
        owner.reset();
        stopAppGlobals();
    }
    std::unique_ptr<Window> owner;
};

TEST_F(ProgressTest, BarRangeAndPositions) {
    ManualClock clock;
    ProgressWindow progress("Looking for new photos...", false, owner.get(), &clock);
    Dialog& dialog = progress.dialog();
    EXPECT_EQ(dialog.controlText(ProgressWindow::kTitleControl), "Looking for new photos...");
    progress.setRange(7);
    // Positions count from 1, not 0, so a range of 7 means seven steps with the last one at 7.
    EXPECT_EQ(dialog.progressLow(ProgressWindow::kBarControl), 1);
    EXPECT_EQ(dialog.progressHigh(ProgressWindow::kBarControl), 7);
    for (int32_t n : {1, 4, 7}) {
        progress.setPosition(n);
        EXPECT_EQ(dialog.progressPos(ProgressWindow::kBarControl), n);
        // Without this step the bar would not show 4: it is neither the first position nor the
        // last, so it needs a whole interval since the previous turn.
        clock.advance(ProgressWindow::kTurnInterval);
    }
}

// A scan passes thousands of known photos a second: the bar moves and the
// events waiting are handled at the first position, then once a turn
// interval has passed, and always at the last position.
TEST_F(ProgressTest, PositionsTurnTheLoopAtMostOnceAnIntervalAndAtTheEnd) {
    ManualClock clock;
    ProgressWindow progress("Looking", false, owner.get(), &clock);
    Dialog& dialog = progress.dialog();
    progress.setRange(100);
    progress.setPosition(1);
    EXPECT_EQ(dialog.progressPos(ProgressWindow::kBarControl), 1);

    QtDispatcher dispatcher;
    // The click is only queued here. It reaches the dialog when a later setPosition handles
    // waiting events, so isCancelled tells whether the loop was turned.
    dispatcher.post([&] { dialog.clickControl(ProgressWindow::kCancelControl); });
    // One millisecond short of the interval: position 2 neither moves the bar nor handles the
    // queued click.
    clock.advance(ProgressWindow::kTurnInterval - std::chrono::milliseconds(1));
    progress.setPosition(2);
    EXPECT_EQ(dialog.progressPos(ProgressWindow::kBarControl), 1);
    EXPECT_FALSE(progress.isCancelled()) << "no turn yet: the click still waits";
    // The elapsed time now equals kTurnInterval exactly, and that already counts as due.
    clock.advance(std::chrono::milliseconds(1));
    progress.setPosition(3);
    EXPECT_EQ(dialog.progressPos(ProgressWindow::kBarControl), 3);
    EXPECT_TRUE(progress.isCancelled());

    // The clock has not moved since the turn at 3, so 50 leaves the bar alone. 100 is shown at the
    // same instant because it equals the range.
    progress.setPosition(50);
    EXPECT_EQ(dialog.progressPos(ProgressWindow::kBarControl), 3);
    progress.setPosition(100);
    EXPECT_EQ(dialog.progressPos(ProgressWindow::kBarControl), 100) << "the end always shows";
}

TEST_F(ProgressTest, WhileItShowsTheOwnerIsDisabledAndTheBusHeld) {
    EXPECT_FALSE(BusDeliveryPause::isActive());
    {
        ProgressWindow progress("Importing", false, owner.get());
        EXPECT_FALSE(owner->isEnabled());
        EXPECT_TRUE(BusDeliveryPause::isActive());
        EXPECT_TRUE(progress.dialog().window()->isShown());
        // close() itself gives back the owner and the bus, without waiting for the destructor. The
        // check after the block then covers the destructor running on a window already closed.
        progress.close();
        EXPECT_TRUE(owner->isEnabled());
        EXPECT_FALSE(BusDeliveryPause::isActive());
        progress.close();  // a second close does nothing
        // A job may still report a position after the window is closed, and the call has to be
        // harmless.
        progress.setPosition(3);
    }
    EXPECT_TRUE(owner->isEnabled());
}

TEST_F(ProgressTest, CancelOnlySetsTheFlagEvenTwice) {
    ProgressWindow progress("Importing", false, owner.get());
    EXPECT_FALSE(progress.isCancelled());
    progress.dialog().clickControl(ProgressWindow::kCancelControl);
    EXPECT_TRUE(progress.isCancelled());
    progress.dialog().clickControl(ProgressWindow::kCancelControl);
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_TRUE(progress.dialog().window()->isShown()) << "it stays until closed";
    // Cancel does not end the dialog. The job has to notice isCancelled() and close the window
    // itself.
    EXPECT_FALSE(progress.dialog().isEnded());
}

// A job that waits for its worker threads keeps the window going: the wait
// ends when a worker wakes it with what it waits for done, and a Cancel
// pressed while it waits (delivered by the loop the wait runs) ends it too.
TEST_F(ProgressTest, AWaitEndsOnAWorkersWakeOrOnCancel) {
    ProgressWindow progress("Looking", true, owner.get());
    // Atomic because the worker writes it while the waiting thread reads it in its condition.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The flag is set before the wake. The other way round, the wait could check its condition
        // too early and go back to waiting with no further wake to come. The worker may also
        // finish before waitUntil starts, and the wait must end then too.
        done = true;
        progress.wake();
    });
    progress.waitUntil([&] { return done.load(); });
    worker.join();

    QtDispatcher dispatcher;
    dispatcher.post([&] { progress.dialog().clickControl(ProgressWindow::kCancelControl); });
    // No thread calls wake() this time: the queued click, run by the wait's own loop, is what
    // makes the condition true.
    progress.waitUntil([&] { return progress.isCancelled(); });
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_TRUE(progress.dialog().window()->isShown());
}

TEST_F(ProgressTest, ClosedRightAfterOpening) {
    auto progress = std::make_unique<ProgressWindow>("Importing", true, owner.get());
    progress->close();
    EXPECT_FALSE(progress->isOpen());
    progress.reset();
    EXPECT_TRUE(owner->isEnabled());
    // Runs whatever the short-lived window left in the event queue, now that the object is
    // destroyed, so a late event that still used it would show up here.
    processEvents();
}

TEST_F(ProgressTest, WithoutAPictureTheWindowIsShorter) {
    ProgressWindow with("With", true, owner.get());
    ProgressWindow without("Without", false, owner.get());
    const Rect a = with.dialog().window()->rect();
    const Rect b = without.dialog().window()->rect();
    // The whole difference is the picture area. The bar moves up by the same amount, and Cancel
    // must still fit inside the shorter window.
    EXPECT_EQ(a.height() - b.height(), ProgressWindow::kPictureHeight);
    EXPECT_FALSE(without.dialog().isControlShown(ProgressWindow::kPictureControl));
    EXPECT_EQ(without.pictureWindow(), nullptr);
    const Rect barWith = with.dialog().controlRect(ProgressWindow::kBarControl);
    const Rect barWithout = without.dialog().controlRect(ProgressWindow::kBarControl);
    EXPECT_EQ(barWith.top - barWithout.top, ProgressWindow::kPictureHeight);
    EXPECT_LE(without.dialog().controlRect(ProgressWindow::kCancelControl).bottom, b.height());
    without.showPicture(solid(10, 10).get());  // no area: nothing happens
}

TEST_F(ProgressTest, APictureIsCentredAndALargeOneStartsAtTheCorner) {
    ProgressWindow progress("Looking", true, owner.get());
    Window* area = progress.pictureWindow();
    ASSERT_NE(area, nullptr);
    const Rect client = area->clientRect();
    // The area has to be clearly larger than the 40 x 20 picture, or the background probes below
    // would have no room beside it.
    ASSERT_GT(client.width(), 100);
    ASSERT_GT(client.height(), 100);

    progress.showPicture(solid(40, 20).get());
    PixelImage shot = area->grab();
    // With a client area 300 wide, x0 is (300 - 40) / 2 = 130 and the picture covers columns 130
    // to 169. The probes at 131 and 168 lie one pixel inside its edges, and the one at 128 lies
    // just outside.
    const int32_t x0 = (client.width() - 40) / 2, y0 = (client.height() - 20) / 2;
    EXPECT_TRUE(near(shot.pixel(x0 + 1, y0 + 1), kRed));
    EXPECT_TRUE(near(shot.pixel(x0 + 38, y0 + 18), kRed));
    EXPECT_TRUE(near(shot.pixel(x0 - 2, y0 + 10), kFace)) << "left of it the background";
    EXPECT_TRUE(near(shot.pixel(2, 2), kFace));

    // Larger than the area both ways, so no background is left and opposite corners both read red.
    progress.showPicture(solid(client.width() + 50, client.height() + 50).get());
    shot = area->grab();
    EXPECT_TRUE(near(shot.pixel(0, 0), kRed)) << "drawn from the top-left corner";
    EXPECT_TRUE(near(shot.pixel(client.width() - 1, client.height() - 1), kRed));

    // A null picture clears the area: the centre, red a moment ago, shows the background again.
    progress.showPicture(nullptr);
    shot = area->grab();
    EXPECT_TRUE(near(shot.pixel(client.width() / 2, client.height() / 2), kFace));
}

// A scan passes thousands of known photos a second; the area paints at most
// once a picture interval, and between paints the job is told no picture is
// wanted. The picture given last is the one the next paint shows.
TEST_F(ProgressTest, ThePictureAreaPaintsAtMostOnceAnInterval) {
    ManualClock clock;
    clock.advance(std::chrono::hours(1));
    ProgressWindow progress("Looking", true, owner.get(), &clock);
    Window* area = progress.pictureWindow();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(progress.wantsPicture()) << "nothing painted yet";
    progress.showPicture(solid(40, 20).get());
    EXPECT_FALSE(progress.wantsPicture());
    clock.advance(ProgressWindow::kPictureInterval - std::chrono::milliseconds(1));
    EXPECT_FALSE(progress.wantsPicture());
    // Replaces the picture to be shown without painting it, so the time of the last paint stays as
    // it was and the interval ends one millisecond later.
    progress.showPicture(solid(10, 10).get());  // kept, not painted yet
    EXPECT_FALSE(progress.wantsPicture()) << "a kept picture does not restart the interval";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(progress.wantsPicture());
    const Rect client = area->clientRect();
    const PixelImage shot = area->grab();
    EXPECT_TRUE(near(shot.pixel(client.width() / 2, client.height() / 2), kRed));
    // In an area 300 wide this is column 131: inside a centred 40-wide picture (130 to 169) but
    // left of a 10-wide one (145 to 154). Background here proves the smaller picture replaced the
    // larger.
    EXPECT_TRUE(near(shot.pixel((client.width() - 40) / 2 + 1, client.height() / 2), kFace))
        << "the 10 x 10 picture given last, not the 40 x 20 one";
    progress.showPicture(solid(40, 20).get());
    EXPECT_FALSE(progress.wantsPicture());

    ProgressWindow without("Without", false, owner.get(), &clock);
    EXPECT_FALSE(without.wantsPicture()) << "no area, no picture";
    progress.close();
    // An hour is far past the interval, so only the closed state can be what makes the answer
    // false.
    clock.advance(std::chrono::hours(1));
    EXPECT_FALSE(progress.wantsPicture()) << "closed";
}

}  // namespace
}  // namespace lh
