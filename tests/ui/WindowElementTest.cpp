/*
 * Tests the geometry, visibility, host and enabled state of elements, both those with a window of
 * their own and windowless ones. HookLog writes hooks and change events into one list, so the
 * tests check their order as well as their number; event 1 reports geometry and event 2
 * visibility. An element without a host keeps a parked window that goes on working, and tests of
 * nesting build a tree under a Frame.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace lh {
namespace {

using test::Frame;
using test::HookLog;
using test::Swatch;
using Log = std::vector<std::string>;

TEST(WindowElement, GeometryEventsArriveAtOnceEvenWhileParked) {
    auto element = makeRef<HookLog>(1);
    ASSERT_TRUE(element->getWindow()->isParked());
    element->setRect({10, 20, 60, 50});
    // Position comes before size, and each part is followed by its own geometry event, so a
    // listener hears two events for one setRect.
    EXPECT_EQ(element->log, (Log{"moved", "event 1", "size", "event 1"}));
    EXPECT_EQ(element->getRect(), (Rect{10, 20, 60, 50}));

    element->log.clear();
    element->setRect({10, 20, 60, 50});  // the same rectangle: nothing happens
    EXPECT_TRUE(element->log.empty());

    element->setSize(70, 30);
    EXPECT_EQ(element->log, (Log{"size", "event 1"}));
    // setSize keeps the left top corner: 10 + 70 = 80, and the height of 30 is unchanged.
    EXPECT_EQ(element->getRect(), (Rect{10, 20, 80, 50}));
    element->log.clear();
    element->moveTo(0, 0);
    EXPECT_EQ(element->log, (Log{"moved", "event 1"}));
    element->log.clear();
    element->setSize(70, 30);
    element->moveTo(0, 0);
    EXPECT_TRUE(element->log.empty());
}

// The rectangle shifts by 5 but stays 10 by 10, so the size hook must stay silent. The probe
// overrides only the two hooks, so its log holds no events.
TEST(WindowlessElement, MoveOnlyRaisesMovedAndGeometryEvent) {
    class Probe : public Swatch {
    public:
        Probe() : Swatch(1, 0) {}
        void onSizeChanged() override { log.push_back("size"); }
        void onMoved() override { log.push_back("moved"); }
        Log log;
    };
    auto element = makeRef<Probe>();
    element->setRect({0, 0, 10, 10});
    element->log.clear();
    element->setRect({5, 5, 15, 15});
    EXPECT_EQ(element->log, Log{"moved"});
}

TEST(WindowlessElement, ShowWhenVisibleStillRaisesVisibilityEvent) {
    Frame frame;
    auto log = makeRef<HookLog>();
    auto swatch = makeRef<Swatch>(1, 0);
    swatch->changeListeners().add(log.get());
    swatch->show(true);
    swatch->show(true);
    // Both calls are reported although the second changes nothing, unlike geometry, where a
    // repeated rectangle is silent.
    EXPECT_EQ(log->log, (Log{"event 2", "event 2"}));
    EXPECT_FALSE(swatch->isHidden());
    swatch->changeListeners().remove(log.get());
}

// isHidden takes the parents into account, while the window's isShown is the element's own flag.
// Hiding the panel leaves the inner flag alone, so showing the panel again brings the inner
// element back without a call on it.
TEST(WindowElement, VisibilityCascadesFromContainers) {
    Frame frame;
    auto panel = makeRef<HookLog>(1);
    auto inner = makeRef<HookLog>(2);
    frame.root->addChild(panel.get());
    panel->addChild(inner.get());
    EXPECT_FALSE(inner->isHidden());
    panel->hide();
    EXPECT_TRUE(inner->isHidden());  // its window is shown, a parent is not
    EXPECT_TRUE(inner->getWindow()->isShown());
    panel->show(true);
    EXPECT_FALSE(inner->isHidden());
}

// Taking away the host parks the window, and a parked element counts as hidden.
TEST(WindowElement, SetHostNullParksTheWindow) {
    Frame frame;
    auto element = makeRef<HookLog>(1);
    frame.root->addChild(element.get());
    EXPECT_EQ(element->getWindow()->parent(), frame.root->getWindow());
    element->setHost(nullptr);
    EXPECT_TRUE(element->getWindow()->isParked());
    EXPECT_TRUE(element->isHidden());
}

TEST(WindowElement, EnableFollowsTheOwnFlagOnly) {
    Frame frame;
    auto panel = makeRef<HookLog>(1);
    auto button = makeRef<HookLog>(2);
    frame.root->addChild(panel.get());
    panel->addChild(button.get());
    panel->setRect({0, 0, 100, 100});
    button->setAlignment(kAlignLeft, kAlignTop);
    button->setRect({0, 0, 40, 40});
    // Clears what the layout logged, so that the empty log further down proves that neither the
    // disabling nor the mouse reached the button.
    button->log.clear();

    panel->disable();
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_TRUE(button->isEnabled());  // its face stays as it is
    EXPECT_EQ(panel->log.back(), "disabled");
    EXPECT_TRUE(button->log.empty());

    // but the disabled container lets no input through to it
    test::mouse(kMsgLButtonDown, button->getWindow(), {5, 5}, kMkLButton);
    test::mouse(kMsgLButtonUp, button->getWindow(), {5, 5});
    EXPECT_TRUE(button->log.empty());

    panel->enable(true);
    test::mouse(kMsgLButtonDown, button->getWindow(), {5, 5}, kMkLButton);
    EXPECT_EQ(button->log.back(), "click 1");
    // The last press has no matching release, so the capture is dropped by hand.
    Window::releaseCapture();
}

// The outer reference keeps the child alive when the frame and panel go at the closing brace. It
// must come out with no host and a parked window, rather than with a pointer to the dead panel.
TEST(WindowElement, DestroyedContainerLeavesHeldChildrenParkedWithoutHost) {
    auto child = makeRef<HookLog>(2);
    {
        Frame frame;
        auto panel = makeRef<HookLog>(1);
        frame.root->addChild(panel.get());
        panel->addChild(child.get());
    }
    EXPECT_EQ(child->getHost(), nullptr);
    EXPECT_TRUE(child->getWindow()->isParked());
    child->setRect({0, 0, 5, 5});  // its window still works
    EXPECT_EQ(child->getSize(), (Size{5, 5}));
}

}  // namespace
}  // namespace lh
