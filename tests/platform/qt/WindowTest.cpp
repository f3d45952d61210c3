/*
 * Drives real windows through a recording handler and checks what reaches its log, then turns to
 * the tooltip control and message boxes. The window tests create a handler first and windows after
 * it, so windows are destroyed before the handler they report to. Geometry, mouse input, enabling,
 * parenting and painting are each checked by calling the window and then reading the log, its
 * state or a grabbed picture. The tooltip test moves time by hand, while the last test lets the
 * desktop's own modal box run and closes it from a timer.
 */
#include "platform/qt/Window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/ManualTimerBackend.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/TitleBar.h"
#include "platform/qt/TooltipControl.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {
namespace {

// Turns callbacks into text lines such as "moved", "off" or "msg 513 3,4" (code, then position),
// so a test can compare the whole log and catch a missing, repeated or misordered call. Paint
// leaves no line, which keeps the exact comparisons independent of how often the desktop repaints.
struct Handler : WindowHandler {
    void onWindowPaint(Canvas& canvas) override { canvas.fillRect(canvas.clipBox(), color); }
    void onWindowMoved() override { log.push_back("moved"); }
    void onWindowResized() override { log.push_back("resized"); }
    bool onWindowMessage(const Message& m) override {
        log.push_back("msg " + std::to_string(m.code) + " " + std::to_string(m.pos.x) + "," +
                      std::to_string(m.pos.y));
        return true;
    }
    void onWindowEnabled(bool enabled) override { log.push_back(enabled ? "on" : "off"); }
    std::vector<std::string> log;
    Color color = rgb(0, 128, 0);
};

using Log = std::vector<std::string>;

TEST(Window, GeometryIsReportedAtOnceAndNotAgainByTheDesktop) {
    Handler topHandler, childHandler;
    auto top = Window::createTopLevel(&topHandler, "geometry");
    top->setRect(Rect::fromSize(50, 50, 100, 80));
    Window child(&childHandler, nullptr);
    EXPECT_TRUE(child.isParked());
    child.setRect({5, 6, 25, 26});  // hidden and parked
    // No events have been processed yet, so both entries come from within setRect itself. The same
    // two-entry log is expected again after processEvents, so a second report from the desktop
    // would fail the test.
    EXPECT_EQ(childHandler.log, (Log{"moved", "resized"}));
    child.setParent(top.get());
    child.show(true);
    top->show(true);
    processEvents();  // the desktop's own late move and resize events
    EXPECT_EQ(childHandler.log, (Log{"moved", "resized"}));
    EXPECT_EQ(child.rect(), (Rect{5, 6, 25, 26}));
    EXPECT_TRUE(child.isVisible());
    // The child's corner (5, 6) is relative to its parent at (50, 50), which gives (55, 56) on the
    // screen.
    EXPECT_EQ(child.mapToScreen({0, 0}), (Point{55, 56}));
}

TEST(Window, DesktopMouseEventsTakeTheLayersRoad) {
    Handler topHandler, childHandler;
    auto top = Window::createTopLevel(&topHandler, "mouse");
    top->setRect(Rect::fromSize(50, 50, 100, 80));
    Window child(&childHandler, top.get());
    child.setRect({10, 10, 40, 40});
    child.show(true);
    top->show(true);
    QWidget* widget = child.impl()->widget.data();
    // The two positions describe one spot: the top window at 50, the child at 10 inside it and the
    // local point (3, 4) add up to (63, 64).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 4), QPointF(63, 64), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(widget, &press);
    EXPECT_EQ(childHandler.log.back(), "msg 513 3,4");
    EXPECT_EQ(MouseInput::messagePos(), (Point{63, 64}));
}

TEST(Window, DisabledParentKeepsInputAwayButNotTheChildsFlag) {
    Handler topHandler, childHandler;
    auto top = Window::createTopLevel(&topHandler, "enable");
    top->setRect(Rect::fromSize(50, 50, 100, 80));
    Window child(&childHandler, top.get());
    child.setRect({10, 10, 40, 40});
    child.show(true);
    top->show(true);
    top->setEnabled(false);
    // isEnabled answers for the child's own flag, while acceptsInput also takes the disabled
    // parent into account.
    EXPECT_TRUE(child.isEnabled());
    EXPECT_FALSE(child.acceptsInput());
    EXPECT_EQ(topHandler.log.back(), "off");
    MouseInput::send(kMsgLButtonDown, child.mapToScreen({1, 1}), kMkLButton);
    // rfind with position 0 asks whether the entry starts with "msg". The log may already hold
    // "moved" and "resized" from setRect, so it need not be empty.
    EXPECT_TRUE(childHandler.log.empty() || childHandler.log.back().rfind("msg", 0) != 0);
    top->setEnabled(true);
    // The same press is sent again to show that the disabled parent was what held it back. It goes
    // out in screen coordinates and arrives as the child's own (1, 1).
    MouseInput::send(kMsgLButtonDown, child.mapToScreen({1, 1}), kMkLButton);
    EXPECT_EQ(childHandler.log.back(), "msg 513 1,1");
}

TEST(Window, ParentGoneParksItsChildren) {
    Handler h;
    auto child = std::make_unique<Window>(&h, nullptr);
    {
        // The inner scope destroys the parent while the child is still alive. The child keeps its
        // own shown flag but, being parked, is not visible.
        auto parent = std::make_unique<Window>(&h, nullptr);
        child->setParent(parent.get());
        child->show(true);
    }
    EXPECT_TRUE(child->isParked());
    EXPECT_TRUE(child->isShown());
    EXPECT_FALSE(child->isVisible());
}

TEST(Window, RepaintPaintsAtOnceAndGrabSeesIt) {
    Handler topHandler;
    topHandler.color = rgb(200, 10, 10);
    auto top = Window::createTopLevel(&topHandler, "paint");
    top->setRect(Rect::fromSize(0, 0, 20, 20));
    top->show(true);
    PixelImage shot = top->grab();
    EXPECT_EQ(shot.pixel(10, 10), rgb(200, 10, 10));
    Rect area{0, 0, 5, 5};
    top->update(&area);
    // The invalid area and {4, 4, 8, 8} share the pixel (4, 4), whereas {6, 6, 8, 8} starts beyond
    // it. No events run in between, so the update is still pending when asked.
    EXPECT_TRUE(top->hasPendingUpdate({4, 4, 8, 8}));
    EXPECT_FALSE(top->hasPendingUpdate({6, 6, 8, 8}));
}

TEST(TooltipControl, ForgetsToolsOfDestroyedWindowsAndHonoursDelays) {
    ManualTimerBackend clock;
    Handler h;
    auto top = Window::createTopLevel(&h, "tips");
    TooltipControl tips(top.get());
    auto child = std::make_unique<Window>(&h, top.get());
    child->setRect({0, 0, 10, 10});
    Rect part{0, 0, 5, 5};
    tips.addTool(child.get(), 4, &part, "four");
    tips.addTool(top.get(), 9, nullptr, "nine");
    tips.relayEvent(Message{child.get(), kMsgMouseMove, 0, {2, 2}, {2, 2}});
    // Stops one millisecond short of the delay, so the next single step proves that the tip
    // appears exactly when the delay ends.
    clock.advance(TooltipControl::kInitialDelayMs - 1);
    EXPECT_FALSE(tips.isShowing());
    clock.advance(1);
    EXPECT_EQ(tips.shownText(), "four");
    clock.advance(TooltipControl::kAutoPopDelayMs);
    EXPECT_FALSE(tips.isShowing());

    // The point (7, 7) lies inside the 10 x 10 child but outside its tool's 5 x 5 part.
    tips.relayEvent(Message{child.get(), kMsgMouseMove, 0, {7, 7}, {7, 7}});  // no tool there
    clock.advance(TooltipControl::kInitialDelayMs);
    EXPECT_FALSE(tips.isShowing());
    // Destroying the child must take tool 4 with it, leaving the top window's tool 9 as the one
    // counted below.
    child.reset();
    EXPECT_EQ(tips.toolCount(), 1u);
    EXPECT_TRUE(tips.hasTool(top.get(), 9));
}

TEST(MessageBoxRecorder, NotesBoxesAndAnswersInTurn) {
    {
        MessageBoxRecorder recorder;
        recorder.queueAnswer(kIdCancel);
        EXPECT_EQ(showMessageBox(nullptr, "Delete?", "Lumenhaven", kMbOkCancel | kMbIconWarning),
                  kIdCancel);
        // The queued Cancel was used up by the first box, so this one gets the recorder's own
        // answer for an OK box.
        EXPECT_EQ(showMessageBox(nullptr, "Done.", "Lumenhaven", kMbOk), kIdOk);
        ASSERT_EQ(recorder.boxes().size(), 2u);
        EXPECT_EQ(recorder.boxes()[0].text, "Delete?");
        EXPECT_EQ(recorder.boxes()[0].flags, kMbOkCancel | kMbIconWarning);
        EXPECT_EQ(&MessageBoxService::current(), &recorder);
    }
    // The recorder's scope has ended, so it must no longer be the current service. The cast checks
    // the type, as the recorder's address is no longer valid to compare.
    EXPECT_EQ(dynamic_cast<MessageBoxRecorder*>(&MessageBoxService::current()), nullptr);
}

// A short text under a long caption: the desktop's box stays as wide as the
// whole caption needs in a title bar, so the window manager has nothing to cut.
TEST(MessageBoxes, TheDesktopsBoxIsAsWideAsItsCaption) {
    ensureApplication();
    MessageBoxService::install(nullptr);
    const std::string caption = "Lumenhaven Order Wizard - Internet Connection";
    int boxWidth = 0;
    QTimer poll;
    // show() does not return until the box is answered, so the box has to be measured and closed
    // from a timer that fires in the box's own event loop. Ticks that come before it is the
    // visible modal widget do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        boxWidth = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    EXPECT_EQ(MessageBoxService::current().show(nullptr, "Done.", caption, kMbOk), kIdOk);
    EXPECT_GE(boxWidth, titleBarWidth(caption));
    // Guards the check above: if the short text needed nearly as much room as the caption, a wide
    // box would prove nothing.
    EXPECT_GT(titleBarWidth(caption), titleBarWidth("Done.") + 200) << "the caption decides";
}

}  // namespace
}  // namespace lh
