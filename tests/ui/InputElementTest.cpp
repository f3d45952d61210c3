/*
 * Simulated mouse messages go to one bordered element, and the strings its hooks log are compared
 * with the expected order. In those logs "state 1" is entering, "state 2" a move, "state 3"
 * leaving and "state 4" resting, while "click" entries stand for buttons. Points are relative to
 * the element's window, so the same point can be inside the window yet on the border, which counts
 * as outside for most checks. Tests clear the log after their setup messages, so each comparison
 * covers just the step under test.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ManualTimerBackend.h"

namespace lh {
namespace {

using test::Frame;
using test::HookLog;
using test::mouse;
using Log = std::vector<std::string>;

// A frame with one 50 x 40 input element at (20, 20), bordered 2 pixels on
// every side so that its inner rectangle is (2, 2, 48, 38).
struct InputFixture : ::testing::Test {
    InputFixture() {
        element = makeRef<HookLog>(7);
        element->setAlignment(kAlignLeft, kAlignTop);
        element->setMargin(20, kSideLeft | kSideTop);
        element->setBorder(2, rgb(0, 0, 0), kSidesAll);
        element->setRect({0, 0, 50, 40});
        frame.root->addChild(element.get());
        element->log.clear();
    }
    Window* w() { return element->getWindow(); }
    Frame frame;
    RefPtr<HookLog> element;
};

TEST_F(InputFixture, PressMoveOutReleaseOutside) {
    mouse(kMsgMouseMove, w(), {10, 10});
    mouse(kMsgLButtonDown, w(), {10, 10}, kMkLButton);
    EXPECT_TRUE(element->hasCapture());
    element->log.clear();
    // The pointer leaves the element and is released over the root: the
    // capture brings both messages here.
    mouse(kMsgMouseMove, w(), {100, 100}, kMkLButton);
    mouse(kMsgLButtonUp, w(), {100, 100});
    // The move gives "state 3" and "state 2". The release gives "click 2" and "state 2", with no
    // "state 1", because (100, 100) is outside the element.
    EXPECT_EQ(element->log, (Log{"state 3", "state 2", "click 2", "state 2"}));
    EXPECT_FALSE(element->hasCapture());
    EXPECT_EQ(element->mouseDownPos(), (Point{10, 10}));
}

TEST_F(InputFixture, ReleaseInsideEntersAgain) {
    mouse(kMsgMouseMove, w(), {10, 10});
    mouse(kMsgLButtonDown, w(), {10, 10}, kMkLButton | kMkShift);
    element->log.clear();
    mouse(kMsgLButtonUp, w(), {12, 12});
    // Releasing ends the capture and the pointer is then entered afresh, so "state 1" comes again
    // although it never left.
    EXPECT_EQ(element->log, (Log{"click 2", "state 1", "state 2"}));
    EXPECT_TRUE(element->shiftAtPress());
    EXPECT_FALSE(element->shiftAtLast());
}

TEST_F(InputFixture, PressOnTheBorderNeitherCapturesNorClicks) {
    // (1, 1) is in the window but within the 2-pixel border, outside the inner rectangle.
    mouse(kMsgLButtonDown, w(), {1, 1}, kMkLButton);
    EXPECT_FALSE(element->hasCapture());
    EXPECT_EQ(element->log, Log{});
}

TEST_F(InputFixture, RightPressClicksAnywhereAndMovesEndWithMoved) {
    mouse(kMsgRButtonDown, w(), {1, 1}, kMkRButton);
    mouse(kMsgRButtonUp, w(), {1, 1});
    mouse(kMsgMouseMove, w(), {0, 0});
    EXPECT_EQ(element->log, (Log{"click 3", "click 4", "state 2"}));
    EXPECT_FALSE(element->isPointerInside());
}

TEST_F(InputFixture, HoverAfterRestingAndLeaveWhenThePointerGoes) {
    ManualTimerBackend clock;
    mouse(kMsgMouseMove, w(), {10, 10});
    EXPECT_EQ(element->log, (Log{"state 1", "state 2"}));
    clock.advance(kHoverDefaultMs - 1);
    EXPECT_EQ(element->log.size(), 2u);
    clock.advance(1);
    EXPECT_EQ(element->log.back(), "state 4");
    element->log.clear();
    // Moving onto the root is leaving the element's window.
    MouseInput::send(kMsgMouseMove, frame.root->getWindow()->mapToScreen({150, 120}));
    EXPECT_EQ(element->log, Log{"state 3"});
    EXPECT_FALSE(element->isPointerInside());
}

TEST_F(InputFixture, EnteringAChildWindowIsLeaving) {
    auto child = makeRef<HookLog>(8);
    child->setAlignment(kAlignLeft, kAlignTop);
    child->setMargin(20, kSideLeft | kSideTop);
    child->setRect({0, 0, 10, 10});
    element->addChild(child.get());
    mouse(kMsgMouseMove, w(), {10, 10});
    element->log.clear();
    child->log.clear();
    mouse(kMsgMouseMove, w(), {25, 25});  // over the child
    // Without a capture the element gets only the leave; the move itself goes to the child.
    EXPECT_EQ(element->log, Log{"state 3"});
    EXPECT_EQ(child->log, (Log{"state 1", "state 2"}));
}

TEST_F(InputFixture, DoubleClickInsideOnly) {
    mouse(kMsgLButtonDblClk, w(), {1, 1}, kMkLButton);
    mouse(kMsgLButtonDblClk, w(), {10, 10}, kMkLButton);
    // The first double click, on the border, logs nothing, so the one entry is from (10, 10).
    EXPECT_EQ(element->log, (Log{"click 5"}));
}

TEST_F(InputFixture, CursorPosIsWhereTheMessageWas) {
    mouse(kMsgMouseMove, w(), {13, 17});
    EXPECT_EQ(element->cursorPos(), (Point{13, 17}));
    EXPECT_EQ(element->lastMousePos(), (Point{13, 17}));
    mouse(kMsgMouseMove, w(), {70, -5});
    // Each coordinate is clamped to the inner rectangle: 70 becomes its right edge 48, and -5 its
    // top edge 2.
    EXPECT_EQ(element->clampedCursorPos(), (Point{48, 2}));
}

TEST_F(InputFixture, MouseDelegateReceivesTheHooks) {
    auto stand = makeRef<HookLog>(9);
    element->setMouseDelegate(stand.get());
    mouse(kMsgRButtonDown, w(), {10, 10}, kMkRButton);
    EXPECT_EQ(stand->log, Log{"click 3"});
    EXPECT_TRUE(element->log.empty());
}

}  // namespace
}  // namespace lh
