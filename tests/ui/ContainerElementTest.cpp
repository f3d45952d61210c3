/*
 * Checks how a container treats its children: placing them by alignment and margins, finding them
 * by index, id or point, passing on presses, cursor and focus, painting them, and keeping their
 * tooltips. Most tests add children to one bordered panel and compare rectangles or pixels in the
 * panel's own coordinates. Swatches have no window of their own, so their mouse messages are sent
 * to the panel's window; HookLog children get theirs directly. Tooltip tests enable one control at
 * the root, with which elements further down register.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ManualTimerBackend.h"
#include "ui/CommandHandler.h"
#include "ui/ResourceStrings.h"
#include "ui/StringTable.h"
#include "ui/TopWindowRegistry.h"

namespace lh {
namespace {

using test::Frame;
using test::HookLog;
using test::mouse;
using test::Swatch;
using Log = std::vector<std::string>;

struct Recorder : CommandHandler {
    bool handleCommand(UiElement* sender, int32_t code) override {
        // Keeps the bare pointer of the sender, so a test can tell a command of the child from one
        // of the panel.
        events.push_back({sender, code});
        return true;
    }
    std::vector<std::pair<UiElement*, int32_t>> events;
};

// A panel at (0, 0, 120, 70) in the frame with a 10-pixel border, so that its
// layout area is (10, 10, 110, 60).
struct ContainerFixture : ::testing::Test {
    // The border is part of the panel's 120 x 70, which leaves children an area of 100 x 50. The
    // expected rectangles below start from that area.
    ContainerFixture() {
        panel = makeRef<HookLog>(1);
        panel->setAlignment(kAlignLeft, kAlignTop);
        panel->setRect({0, 0, 120, 70});
        panel->setBorder(10, rgb(0, 0, 0), kSidesAll);
        panel->setBackgroundColor(rgb(255, 255, 255));
        frame.root->addChild(panel.get());
    }
    Frame frame;
    RefPtr<HookLog> panel;
};

TEST_F(ContainerFixture, ChildIsPlacedByAlignmentAndMargins) {
    auto child = makeRef<Swatch>(2, 0);
    child->setRect({0, 0, 20, 10});
    child->setAlignment(kAlignLeft, kAlignTop);
    child->setMargin(4, kSideLeft);
    child->setMargin(2, kSideTop);
    panel->addChild(child.get());
    // Left is 10 + 4 and top is 10 + 2; the size of 20 x 10 set before is kept.
    EXPECT_EQ(child->getRect(), (Rect{14, 12, 34, 22}));
    EXPECT_FALSE(child->isHidden());
    EXPECT_EQ(child->getHost(), panel.get());
}

TEST_F(ContainerFixture, EmptyPlacementKeepsTheChildsRectangleAndStillShowsIt) {
    auto child = makeRef<Swatch>(2, 0);
    child->setRect({1, 2, 3, 4});
    // Both sides together take 120 of the 100 pixels available.
    child->setMargin(60, kSideLeft | kSideRight);  // no width left in the area
    panel->addChild(child.get());
    EXPECT_EQ(child->getRect(), (Rect{1, 2, 3, 4}));
    EXPECT_FALSE(child->isHidden());
}

TEST_F(ContainerFixture, AChildChangingItsSizeLaysOutAllChildrenOnce) {
    auto first = makeRef<Swatch>(2, 0);
    auto second = makeRef<Swatch>(3, 0);
    first->setAlignment(kAlignRight, kAlignBottom);
    second->setAlignment(kAlignCenter, kAlignCenter);
    first->setRect({0, 0, 10, 10});
    second->setRect({0, 0, 10, 10});
    panel->addChild(first.get());
    panel->addChild(second.get());

    // Counts geometry events alone; the comparison adds 1 for a match and 0 for other codes.
    struct Count : ElementListener {
        int geometry = 0;
        void onEvent(UiElement*, const int32_t* code) override {
            geometry += *code == kElementGeometry;
        }
    } count;
    // Added after both children are in place, so the moves of the first layout are not counted.
    second->changeListeners().add(&count);
    first->setSize(30, 20);  // placed again against the bottom right
    // The new size is anchored at the corner (110, 60) of the area: 110 - 30 = 80 and 60 - 20 =
    // 40. The second child stays centred on (60, 35).
    EXPECT_EQ(first->getRect(), (Rect{80, 40, 110, 60}));
    EXPECT_EQ(second->getRect(), (Rect{55, 30, 65, 40}));
    EXPECT_EQ(count.geometry, 0);  // already in place: laid out once, not moved
    // The counter is a local that dies before the child does, so it must be taken off the
    // listeners first.
    second->changeListeners().remove(&count);
}

TEST_F(ContainerFixture, ResizingTheContainerLaysOutItsChildren) {
    auto child = makeRef<Swatch>(2, 0);
    child->setAlignment(kAlignRight, kAlignStretch);
    child->setRect({0, 0, 10, 10});
    panel->addChild(child.get());
    panel->setSize(150, 80);
    // The area grows to (10, 10, 140, 70). The child keeps its width of 10 at the right edge and
    // stretches from 10 to 70 in height.
    EXPECT_EQ(child->getRect(), (Rect{130, 10, 140, 70}));
}

TEST_F(ContainerFixture, ChildLookupsAndRemoval) {
    auto a = makeRef<Swatch>(2, 0);
    auto b = makeRef<Swatch>(3, 0);
    // This child fills the whole area, so the small one added after it overlaps it at the top
    // left.
    a->setAlignment(kAlignStretch, kAlignStretch);
    b->setAlignment(kAlignLeft, kAlignTop);
    b->setRect({0, 0, 10, 10});
    panel->addChild(a.get());
    panel->addChild(b.get());
    EXPECT_EQ(panel->childAt(1), b.get());
    EXPECT_EQ(panel->childAt(2), nullptr);
    // An index outside the range on either side gives null and not a neighbour.
    EXPECT_EQ(panel->childAt(-1), nullptr);
    EXPECT_EQ(panel->findChild(3), b.get());
    EXPECT_EQ(panel->childAtPoint({12, 12}), b.get());  // the last one in order wins
    EXPECT_EQ(panel->childAtPoint({50, 50}), a.get());
    b->hide();
    // Hidden children are passed over, so the point falls through to the child below.
    EXPECT_EQ(panel->childAtPoint({12, 12}), a.get());

    panel->removeChild(a.get());
    EXPECT_TRUE(a->isHidden());
    EXPECT_EQ(a->getHost(), nullptr);
    // The reference of this test is the one left, so the panel keeps none after a removal.
    EXPECT_EQ(a->refCount(), 1);
    panel->removeChild(a.get());  // not a child any more: nothing
    EXPECT_EQ(panel->childCount(), 1);
}

TEST_F(ContainerFixture, PressOnWindowlessChildRaisesCommand) {
    Recorder recorder;
    panel->addCommandHandler(&recorder);
    auto child = makeRef<Swatch>(2, 0);
    child->setAlignment(kAlignLeft, kAlignTop);
    child->setRect({0, 0, 20, 20});
    panel->addChild(child.get());
    Window* w = panel->getWindow();

    // A right press on the child raises nothing; the left button does.
    mouse(kMsgRButtonDown, w, {15, 15}, kMkRButton);
    EXPECT_TRUE(recorder.events.empty());
    mouse(kMsgLButtonDown, w, {15, 15}, kMkLButton);
    mouse(kMsgLButtonUp, w, {15, 15});
    mouse(kMsgLButtonDblClk, w, {15, 15}, kMkLButton);
    using Event = std::pair<UiElement*, int32_t>;
    // The panel's handler receives the commands, but the sender is the child. A plain press gives
    // code 1 and the double-click message gives code 2, without waiting for its release.
    EXPECT_EQ(recorder.events, (std::vector<Event>{{child.get(), 1}, {child.get(), 2}}));
}

TEST_F(ContainerFixture, LendsTheCursorOfTheChildUnderThePointer) {
    auto child = makeRef<Swatch>(2, 0);
    child->setAlignment(kAlignLeft, kAlignTop);
    child->setRect({0, 0, 20, 20});
    child->setCursor(Cursor::standard(CursorShape::Hand));
    panel->addChild(child.get());
    mouse(kMsgMouseMove, panel->getWindow(), {15, 15});
    EXPECT_EQ(Window::currentCursor(), Cursor::standard(CursorShape::Hand));
    // Still inside the panel but off the child, which covers (10, 10, 30, 30), so the standard
    // arrow has to return.
    mouse(kMsgMouseMove, panel->getWindow(), {80, 50});
    EXPECT_EQ(Window::currentCursor(), Cursor::standard(CursorShape::Arrow));
}

TEST_F(ContainerFixture, FocusGoesToTheFirstChildWindowThatAcceptsIt) {
    // Differs from a plain HookLog in accepting focus, which is what the search looks for.
    class Focusable : public HookLog {
    public:
        explicit Focusable(int32_t id) : HookLog(id) {}
        bool acceptsFocus() const override { return true; }
    };
    auto plain = makeRef<HookLog>(2);
    auto first = makeRef<Focusable>(3);
    auto second = makeRef<Focusable>(4);
    panel->addChild(plain.get());
    panel->addChild(first.get());
    panel->addChild(second.get());
    // The panel hands the focus on: the plain child is skipped although it was added first, and of
    // the two that accept it the earlier one wins.
    panel->setFocus();
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(ContainerFixture, PaintsMaskedArtFrameBorderAndWindowlessChildren) {
    // A 2-frame strip, 4 x 4 each: the first frame is red with a chroma-key
    // centre, the second green.
    class Strip : public WindowlessElement {
    public:
        Strip() : WindowlessElement(5, false), art_(8, 4, rgb(0, 200, 0)) {
            art_.fillRect({0, 0, 4, 4}, rgb(200, 0, 0));
            art_.fillRect({1, 1, 3, 3}, kMaskKey);
            // No background of its own, so the gap left by the mask shows the white of the panel.
            setBackgroundColor(kColorNone);
        }
        void paintContent(Canvas& canvas) override {
            // Copies just the left half of the 8-pixel-wide strip; green in the result would mean
            // the wrong frame was drawn.
            canvas.drawPixels(art_.view(), {0, 0, 4, 4}, {0, 0}, kMaskKey);
        }

    private:
        PixelImage art_;
    };
    auto strip = makeRef<Strip>();
    strip->setAlignment(kAlignLeft, kAlignTop);
    strip->setRect({0, 0, 4, 4});
    panel->addChild(strip.get());
    // A child that paints around its own rectangle: the container does not
    // clip it to that rectangle, only the window clips.
    class Halo : public WindowlessElement {
    public:
        Halo() : WindowlessElement(6, false) { setBackgroundColor(kColorNone); }
        void paintContent(Canvas& canvas) override {
            canvas.fillRect({-5, -5, 15, 15}, rgb(0, 0, 255));
        }
    };
    auto halo = makeRef<Halo>();
    // Without an alignment the child stays where its rectangle puts it, in panel coordinates.
    halo->setAlignment(kAlignUnset, kAlignUnset);
    halo->setRect({40, 20, 50, 30});
    panel->addChild(halo.get());

    PixelImage shot = panel->getWindow()->grab();
    ASSERT_EQ(shot.width(), 120);
    EXPECT_EQ(shot.pixel(0, 0), rgb(0, 0, 0));  // frame
    // Column 9 is the last one of the border; the layout area begins at 10.
    EXPECT_EQ(shot.pixel(9, 35), rgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(15, 15), rgb(255, 255, 255));  // background
    EXPECT_EQ(shot.pixel(10, 10), rgb(200, 0, 0));      // strip frame 0
    EXPECT_EQ(shot.pixel(11, 11), rgb(255, 255, 255));  // mask colour left out
    EXPECT_EQ(shot.pixel(45, 25), rgb(0, 0, 255));
    // The halo is filled from -5 to 15 around the child's origin (40, 20), which is 35 to 55
    // across and 15 to 35 down. So (36, 16) is blue and (34, 16) is not.
    EXPECT_EQ(shot.pixel(36, 16), rgb(0, 0, 255));  // outside the child's rectangle
    EXPECT_EQ(shot.pixel(34, 16), rgb(255, 255, 255));
}

TEST_F(ContainerFixture, TransparentChildWindowShowsTheContainerUnderneath) {
    auto swatch = makeRef<Swatch>(2, rgb(0, 0, 255));
    swatch->setAlignment(kAlignLeft, kAlignTop);
    swatch->setRect({0, 0, 10, 10});
    panel->addChild(swatch.get());
    class Glass : public ContainerElement {
    public:
        Glass() : ContainerElement(3, true) {}
    };
    auto glass = makeRef<Glass>();
    glass->setAlignment(kAlignLeft, kAlignTop);
    glass->setRect({0, 0, 30, 30});
    glass->setMargin(5, kSideLeft | kSideTop);
    panel->addChild(glass.get());

    // Grabs the window of the glass alone, so what shows in it was painted there on behalf of the
    // panel.
    PixelImage shot = glass->getWindow()->grab();
    // The glass starts at 10 + 5 = 15 both ways. Its pixel (0, 0) is (15, 15) in the panel, inside
    // the swatch, and its (20, 20) is (35, 35), past it.
    EXPECT_EQ(shot.pixel(0, 0), rgb(0, 0, 255));        // the swatch at (10..20) in the panel
    EXPECT_EQ(shot.pixel(20, 20), rgb(255, 255, 255));  // the panel's background
}

TEST_F(ContainerFixture, OnlyChildrenMeetingTheUpdateAreaArePainted) {
    auto near = makeRef<Swatch>(2, 0);
    auto far = makeRef<Swatch>(3, 0);
    near->setAlignment(kAlignLeft, kAlignTop);
    far->setAlignment(kAlignRight, kAlignBottom);
    near->setRect({0, 0, 10, 10});
    far->setRect({0, 0, 10, 10});
    panel->addChild(near.get());
    panel->addChild(far.get());
    PixelImage image(120, 70);
    Canvas canvas(image);
    // The near child covers (10, 10, 20, 20) and meets this clip; the far one, at (100, 50, 110,
    // 60), does not.
    canvas.intersectClip({0, 0, 30, 30});
    // Paints straight into the image without the window. The exact count of 1 also relies on
    // nothing having painted the child earlier.
    panel->paint(canvas);
    EXPECT_EQ(near->paints, 1);
    EXPECT_EQ(far->paints, 0);
}

TEST_F(ContainerFixture, TooltipsTreeHasOneControlWithDefaultWidth) {
    // A width of 0 asks for the default, 170.
    frame.root->enableTooltips(true, 0);
    ASSERT_NE(frame.root->ownTooltipControl(), nullptr);
    EXPECT_EQ(frame.root->ownTooltipControl()->maxTipWidth(), 170);
    // An ancestor already owns a control, so none is made here and the lookup climbs to the one at
    // the root.
    panel->enableTooltips(true);
    EXPECT_EQ(panel->ownTooltipControl(), nullptr);
    EXPECT_EQ(panel->findTooltipControl(), frame.root->ownTooltipControl());
    // The one window counted is that of the tooltip control, as the count drops to 0 once tooltips
    // are turned off.
    EXPECT_EQ(TopWindowRegistry::instance()->windowCount(), 1u);
    frame.root->enableTooltips(false);
    EXPECT_EQ(TopWindowRegistry::instance()->windowCount(), 0u);
}

TEST_F(ContainerFixture, TooltipShownForTheToolUnderThePointer) {
    // Replaces real time, so the delay before a tip can be passed in one step.
    ManualTimerBackend clock;
    frame.root->enableTooltips(true);
    TooltipControl* tips = frame.root->ownTooltipControl();
    auto left = makeRef<Swatch>(21, 0);
    auto right = makeRef<Swatch>(22, 0);
    left->setAlignment(kAlignLeft, kAlignTop);
    right->setAlignment(kAlignRight, kAlignTop);
    left->setRect({0, 0, 20, 20});
    right->setRect({0, 0, 20, 20});
    panel->addChild(left.get());
    panel->addChild(right.get());
    left->setTooltip("Left one");
    right->setTooltip("Right one");
    auto button = makeRef<HookLog>(23);
    button->setAlignment(kAlignCenter, kAlignBottom);
    button->setRect({0, 0, 20, 10});
    panel->addChild(button.get());
    button->setTooltip("Button");

    Window* w = panel->getWindow();
    // The right swatch covers (90, 10, 110, 30). Both swatches share the panel's window, so the
    // tool must be found from the point.
    mouse(kMsgMouseMove, w, {100, 15});  // over the right swatch
    clock.advance(TooltipControl::kInitialDelayMs);
    EXPECT_TRUE(tips->isShowing());
    EXPECT_EQ(tips->shownText(), "Right one");
    EXPECT_EQ(tips->shownToolId(), 22u);

    // The window stays the same here, yet changing to another tool hides the tip at once and
    // starts a full delay.
    mouse(kMsgMouseMove, w, {15, 15});  // over the left one: hidden until the delay passed
    EXPECT_FALSE(tips->isShowing());
    clock.advance(TooltipControl::kInitialDelayMs);
    EXPECT_EQ(tips->shownText(), "Left one");

    // This tool has a window of its own, so the point is relative to that window.
    mouse(kMsgMouseMove, button->getWindow(), {5, 5});
    clock.advance(TooltipControl::kInitialDelayMs);
    EXPECT_EQ(tips->shownText(), "Button");
    EXPECT_EQ(tips->shownWindow(), button->getWindow());

    mouse(kMsgLButtonDown, button->getWindow(), {5, 5}, kMkLButton);
    EXPECT_FALSE(tips->isShowing());
    // No release follows the press, so the mouse capture is given up by hand and cannot carry over
    // into the next test.
    Window::releaseCapture();
}

TEST_F(ContainerFixture, TooltipsOfDestroyedElementsAreForgotten) {
    frame.root->enableTooltips(true);
    TooltipControl* tips = frame.root->ownTooltipControl();
    auto windowless = makeRef<Swatch>(31, 0);
    auto windowed = makeRef<HookLog>(32);
    panel->addChild(windowless.get());
    panel->addChild(windowed.get());
    // The panel has no control of its own, so both tools are registered with the one at the root.
    windowless->setTooltip("a");
    windowed->setTooltip("b");
    EXPECT_EQ(tips->toolCount(), 2u);
    panel->removeChild(windowless.get());  // unregisters
    EXPECT_EQ(tips->toolCount(), 1u);
    // The text is not set again: the element kept it while it was out of the tree.
    panel->addChild(windowless.get());  // registers again
    EXPECT_EQ(tips->toolCount(), 2u);
    panel->removeAllChildren();
    EXPECT_EQ(tips->toolCount(), 0u);

    // Elements that die while they still name a host (hosted by hand, as
    // layouts may do) take their tools with them.
    windowless->setHost(panel.get());
    windowed->setHost(panel.get());
    windowless->setTooltip("a");
    windowed->setTooltip("b");
    EXPECT_EQ(tips->toolCount(), 2u);
    windowless.reset();
    windowed.reset();
    EXPECT_EQ(tips->toolCount(), 0u);
}

}  // namespace
}  // namespace lh
