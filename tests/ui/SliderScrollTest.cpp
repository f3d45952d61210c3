/*
 * Checks how a slider turns its range into a thumb length and position, and how a scroll view
 * drives a slider, with mouse messages sent to a test window. The base fixture registers bitmap
 * strips in distinct colours, so one pixel tells which slider part was painted, and logs the
 * commands the slider raises. A hand-driven clock steps the auto-repeat, and posted scroll
 * messages arrive when processEvents runs. The derived fixture hands a second slider and two image
 * buttons to a scroll view, and its tests follow the content's rectangle as the bar is used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ArtFixtures.h"
#include "UiTestSupport.h"
#include "platform/ManualTimerBackend.h"
#include "platform/qt/UiApplication.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ImageButton.h"
#include "ui/ScrollView.h"
#include "ui/SelectionGroup.h"
#include "ui/Slider.h"

namespace lh {
namespace {

using test::Frame;
using test::mouse;
using Log = std::vector<std::string>;

constexpr Color kTrack = rgb(0, 0, 120);
constexpr Color kTop = rgb(200, 0, 0);
constexpr Color kMiddle = rgb(0, 200, 0);
constexpr Color kBottom = rgb(200, 200, 0);

// Writes each command as "code:value", reading the value back from the sender at the moment of the
// call. In these tests code 0 goes with a changed value and code 1 with the click on release, so a
// drag to 100 ends in "0:100", "1:100". A sender that is not a Slider is logged with -1.
class ValueLog : public CommandHandler {
public:
    bool handleCommand(UiElement* sender, int32_t code) override {
        auto* slider = dynamic_cast<Slider*>(sender);
        log.push_back(std::to_string(code) + ":" +
                      std::to_string(slider ? slider->getValue() : -1));
        return false;
    }
    Log log;
};

// Pins KeyboardDelay to 1 and answers -1 for other names, so the tests do not depend on the
// settings of the machine. The paging test expects its first repeat after 500 on the manual clock
// with this value.
class DelayOne : public SettingsAccess {
public:
    int32_t readDword(const std::string& name) override { return name == "KeyboardDelay" ? 1 : -1; }
};

// Strips: thumb parts 12 pixels wide, top 10, middle 10, bottom 10 high (3
// frames each); a track 6 x 16.
struct SliderFixture : ::testing::Test {
    SliderFixture() {
        ButtonElement::setSettings(&delay);
        art.table.add(700, test::colourStrip(12, 10, {kTop, kTop, kTop}));
        art.table.add(701, test::colourStrip(12, 10, {kBottom, kBottom, kBottom}));
        // Only the middle part has a different shade in each frame, so a test that expects kMiddle
        // also checks that the first frame was drawn.
        art.table.add(702, test::colourStrip(12, 10, {kMiddle, rgb(0, 150, 0), rgb(0, 100, 0)}));
        art.table.add(703, test::colourStrip(6, 16, {kTrack}));
    }
    // The settings pointer is static and outlives the fixture. This body runs before the member
    // delay is destroyed, so the buttons are not left with a dangling pointer for the next test.
    ~SliderFixture() override { ButtonElement::setSettings(nullptr); }
    // Makes a slider whose top left corner is at (10, 10) in the root, which is why pixel checks
    // add 10 to slider coordinates while mouse points do not. The bitmaps are passed as top,
    // bottom, middle, track, not in the order they are stacked. The returned reference keeps the
    // slider alive after a test removes it from the root.
    RefPtr<Slider> makeSlider(int32_t height) {
        auto s = makeRef<Slider>(55, 700, 701, 702, 703, &values, -1, false);
        s->setAlignment(kAlignLeft, kAlignTop);
        s->setMargin(10, kSideLeft | kSideTop);
        s->setSize(12, height);
        frame.root->addChild(s.get());
        return s;
    }
    DelayOne delay;
    ManualTimerBackend clock;
    test::InstalledBitmaps art;
    Frame frame{200, 300};
    ValueLog values;
};

TEST_F(SliderFixture, RangeSetsTheFirstValueQuietly) {
    auto s = makeSlider(200);
    EXPECT_EQ(s->getValue(), -1);
    EXPECT_EQ(s->getSize().width, 12) << "as wide as the thumb";
    // The initial -1 lies below the new minimum, so the value moves to 0, but this first step must
    // not reach the command handler.
    s->setRange(0, 10);
    EXPECT_EQ(s->getValue(), 0);
    EXPECT_EQ(values.log, Log{});
    s->setValue(7);
    values.log.clear();
    // A value above a shrunken range lands one below the new maximum: 7 with 0..5 becomes 4.
    // Unlike the first setRange, this change is reported.
    s->setRange(0, 5);
    EXPECT_EQ(s->getValue(), 4);
    EXPECT_EQ(values.log, Log{"0:4"});
    s->setValue(9);
    s->setValue(-3);
    EXPECT_EQ(s->getValue(), 4) << "values outside the range are ignored";
}

// T is the height less the 30 pixels of thumb parts, k = R / T + 1 in whole numbers for a range of
// R values, c = R / k the pixels the thumb may travel, and t the height less c. A thumb longer
// than half the height is cut to that half, which frees more pixels: with height 200 and R = 20, t
// = 180 becomes 90, leaving 110 free pixels and 20 / 110 = 0.1818 values a pixel.
TEST_F(SliderFixture, ThumbGeometry) {
    struct Case {
        int32_t height;
        int32_t range;
        int32_t length;
        double perPixel;
    };
    const Case cases[] = {
        {200, 100, 100, 1.0},       // T = 170, k = 1, c = 100, t = 100
        {200, 20, 90, 0.18181818},  // t = 180 > 100: half of it
        {30, 100, 30, 0.0},         // no free track: the thumb cannot move
        {20, 100, 30, 0.0},         // shorter than the thumb
    };
    for (const auto& c : cases) {
        auto s = makeSlider(c.height);
        s->setRange(0, c.range);
        EXPECT_EQ(s->thumbLength(), c.length) << "height " << c.height;
        EXPECT_NEAR(s->valuesPerPixel(), c.perPixel, 1e-6) << "height " << c.height;
        // Both sides must agree: a slider that cannot move has an empty thumb rectangle even
        // though thumbLength still reports a length.
        EXPECT_EQ(s->thumbRect().isEmpty(), c.perPixel == 0.0) << "height " << c.height;
        // Each case places its slider at the same spot, so the old one leaves the root before the
        // next is added.
        frame.root->removeChild(s.get());
    }
}

// A maximum below the minimum is taken as equal to it, so R is 0. Then k = 1, c = 0 and t = 200,
// which is halved to the 100 expected for the empty cases. The slider still has a thumb length but
// no values per pixel and an empty thumb rectangle.
TEST_F(SliderFixture, MaximumBelowMinimumIsAnEmptyRange) {
    // Height 200, thumb parts 30: T = 170. A maximum 170..339 below the
    // minimum used to make k = R / T + 1 zero and divide by it.
    struct Case {
        int32_t minimum, maximum;
        int32_t takenMaximum;
        int32_t length;
        double perPixel;
    };
    const Case cases[] = {
        {0, -200, 0, 100, 0.0},
        {100, -100, 100, 100, 0.0},
        {-50, -300, -50, 100, 0.0},
        {50, 40, 50, 100, 0.0},      // was a thumb of 105, longer than for an empty range
        {-100, 100, 100, 100, 2.0},  // k = 2, c = 100, t = 100: negative values are fine
        // R = 2^32 - 1 does not fit an int32_t: k = 25264514, c = 169, t = 31.
        {INT32_MIN, INT32_MAX, INT32_MAX, 31, 4294967295.0 / 169},
    };
    for (const auto& c : cases) {
        auto s = makeSlider(200);
        s->setRange(c.minimum, c.maximum);
        EXPECT_EQ(s->minimum(), c.minimum) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s->maximum(), c.takenMaximum) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s->getValue(), c.minimum) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s->thumbLength(), c.length) << c.minimum << ".." << c.maximum;
        // The tolerance scales with the expected number, since the widest range gives about 25
        // million values a pixel. For an empty range it is zero, so the result must be exactly
        // 0.0.
        EXPECT_NEAR(s->valuesPerPixel(), c.perPixel, c.perPixel * 1e-12)
            << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s->thumbRect().isEmpty(), c.perPixel == 0.0) << c.minimum << ".." << c.maximum;
        frame.top->grab();  // paints without dividing by zero
        frame.root->removeChild(s.get());
    }
}

// The usual step to one below the maximum would give -1 here, under the minimum, so the value goes
// to the minimum instead. The change is reported like any other, and afterwards 1 is refused
// because only 0 is left in the range.
TEST_F(SliderFixture, EmptyRangeBringsAValueAboveItToTheMinimum) {
    auto s = makeSlider(200);
    s->setRange(0, 10);
    s->setValue(7);
    values.log.clear();
    s->setRange(0, -200);
    EXPECT_EQ(s->maximum(), 0);
    EXPECT_EQ(s->getValue(), 0) << "not left at 7, outside the range";
    EXPECT_EQ(values.log, Log{"0:0"});
    s->setValue(1);
    EXPECT_EQ(s->getValue(), 0);
}

TEST_F(SliderFixture, SliderWithoutRoomPaintsNothingAndDoesNotDrag) {
    auto s = makeSlider(30);
    s->setRange(0, 100);
    PixelImage shot = frame.top->grab();
    // Pixel (16, 25) is slider point (6, 15), where a track or thumb would show; (150, 25) is bare
    // root far to the right of it.
    EXPECT_EQ(shot.pixel(16, 25), shot.pixel(150, 25)) << "the root shows through";
    mouse(kMsgMouseMove, s->getWindow(), {6, 5});
    mouse(kMsgLButtonDown, s->getWindow(), {6, 5}, kMkLButton);
    // With a thumb that could move, these 20 pixels would change the value, so the 0 below shows
    // that the press did not start a drag.
    mouse(kMsgMouseMove, s->getWindow(), {6, 25}, kMkLButton);
    mouse(kMsgLButtonUp, s->getWindow(), {6, 25});
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(s->getValue(), 0);
}

TEST_F(SliderFixture, PaintsTrackAndThumbParts) {
    auto s = makeSlider(200);
    s->setRange(0, 100);
    s->setValue(50);  // thumb from 50 to 150
    PixelImage shot = frame.top->grab();
    // Takes slider coordinates. With the thumb at 50..150, its top part covers rows 50 to 59 and
    // its bottom part rows 140 to 149, and the middle fills the rows between. The track is 6 wide
    // in a slider of 12, so column 6 hits it as well as the thumb.
    auto at = [&](int x, int y) { return shot.pixel(10 + x, 10 + y); };
    EXPECT_EQ(at(6, 20), kTrack) << "track tile, centred";
    EXPECT_EQ(at(6, 199), kTrack) << "the last tile ends at the bottom";
    EXPECT_EQ(at(6, 55), kTop);
    EXPECT_EQ(at(6, 100), kMiddle);
    EXPECT_EQ(at(6, 145), kBottom);
    EXPECT_EQ(at(6, 160), kTrack);
}

TEST_F(SliderFixture, DraggingTheThumbSetsTheValue) {
    auto s = makeSlider(200);
    s->setRange(0, 100);
    s->setValue(10);
    values.log.clear();
    Window* w = s->getWindow();
    mouse(kMsgMouseMove, w, {6, 20});
    // At value 10 the thumb covers 10 to 110, so 20 is on it and the press drags instead of
    // paging. The value follows the distance from this point: 40 - 20 = 20 pixels make 10 + 20 =
    // 30, while 199 would give 189 and is held at 100.
    mouse(kMsgLButtonDown, w, {6, 20}, kMkLButton);
    EXPECT_TRUE(s->isDragging());
    EXPECT_EQ(s->getState(), ButtonElement::kPressed);
    mouse(kMsgMouseMove, w, {6, 40}, kMkLButton);
    EXPECT_EQ(s->getValue(), 30) << "20 pixels at 1 value a pixel";
    mouse(kMsgMouseMove, w, {6, 199}, kMkLButton);
    EXPECT_EQ(s->getValue(), 100) << "clamped to the maximum";
    mouse(kMsgLButtonUp, w, {6, 199});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(values.log, (Log{"0:30", "0:100", "1:100"}))
        << "the release raises the click command";
}

TEST_F(SliderFixture, HalfAValuePerPixel) {
    auto s = makeSlider(240);
    s->setRange(0, 80);  // T = 210, k = 1, c = 80, t = 160 > 120: thumb 80, 160 free pixels
    ASSERT_DOUBLE_EQ(s->valuesPerPixel(), 0.5);
    s->setValue(10);
    // Value 10 at half a value a pixel puts the thumb 20 pixels down, and its length of 80 ends it
    // at 100.
    EXPECT_EQ(s->thumbRect(), (Rect{0, 20, 12, 100}));
    Window* w = s->getWindow();
    mouse(kMsgMouseMove, w, {6, 30});
    mouse(kMsgLButtonDown, w, {6, 30}, kMkLButton);
    mouse(kMsgMouseMove, w, {6, 50}, kMkLButton);
    // The 20 pixels count as 10 values, added to the starting value of 10.
    EXPECT_EQ(s->getValue(), 20) << "20 pixels down from value 10";
    mouse(kMsgLButtonUp, w, {6, 50});
}

// A press below the thumb pages at once, then again after the initial delay, then at each repeat
// interval. Paging ends by itself when the thumb reaches the pointer, and the release sends no
// click command, unlike the end of a drag.
TEST_F(SliderFixture, TrackPressPagesWithAutoRepeatUntilTheThumbArrives) {
    auto s = makeSlider(200);
    s->setRange(0, 100);  // thumb 100 long at 1 value a pixel
    s->setPageSize(10);
    s->setRepeatInterval(50);
    values.log.clear();
    Window* w = s->getWindow();
    mouse(kMsgMouseMove, w, {6, 180});
    mouse(kMsgLButtonDown, w, {6, 180}, kMkLButton);
    EXPECT_EQ(s->getValue(), 10) << "one page at once";
    clock.advance(500);
    EXPECT_EQ(s->getValue(), 20) << "a second page when the delay ran out";
    clock.advance(50);
    EXPECT_EQ(s->getValue(), 30);
    // Ten more intervals are more than needed. At 80 the thumb covers 80 to 180 without the end
    // row, so it still misses the pointer and pages once more; at 90 it covers 180, and the
    // remaining ticks change nothing.
    clock.advance(50 * 10);
    // The thumb (values 0..100 over 100 pixels) covers the pointer at 180 from value 81 on.
    EXPECT_EQ(s->getValue(), 90);
    mouse(kMsgMouseMove, w, {6, 181}, kMkLButton);  // on the thumb now: paging stops
    EXPECT_FALSE(s->isRepeatTimerOn());
    mouse(kMsgLButtonUp, w, {6, 181});
    EXPECT_EQ(values.log.back(), "0:90") << "the release after paging raises nothing";
}

// Hears the scroll messages a slider posts.
class ScrollCatcher : public ContainerElement {
public:
    ScrollCatcher() : ContainerElement(9, false) {}
    bool onMessage(const Message& m) override {
        // Only records the value and still passes the message on, so the container handles it as
        // usual.
        if (m.code == kMsgVScroll) got.push_back(m.wParam);
        return ContainerElement::onMessage(m);
    }
    std::vector<uint32_t> got;
};

TEST_F(SliderFixture, ScrollTargetGetsTheValueLaterAndOnlyWhileItLives) {
    auto s = makeSlider(200);
    s->setRange(0, 100);
    auto target = makeRef<ScrollCatcher>();
    frame.root->addChild(target.get());
    s->setScrollTarget(target.get());
    s->setValue(42);
    s->setValue(43);
    EXPECT_TRUE(target->got.empty()) << "posted, not sent";
    processEvents();
    // Both values arrive in order: the second setValue does not replace the message that is still
    // waiting.
    EXPECT_EQ(target->got, (std::vector<uint32_t>{42, 43}));
    // A target that goes away before the message arrives gets nothing and
    // nothing breaks.
    s->setValue(44);
    frame.root->removeChild(target.get());
    // Drops the test's own reference while the message for 44 is still queued, so delivery has to
    // cope with a target that is gone.
    target.reset();
    processEvents();
    EXPECT_EQ(s->getValue(), 44);
}

// A scroll view on the left of the frame with a bar made of two image
// buttons and a slider.
struct ScrollFixture : SliderFixture {
    ScrollFixture() {
        art.table.add(710, test::colourStrip(12, 12, {rgb(1, 1, 1), rgb(2, 2, 2), rgb(3, 3, 3)}));
        // This slider gets no command handler, so the values log of the base fixture stays out of
        // the scroll tests. The view is not in the frame yet; tests that need a window tree add it
        // themselves.
        slider = makeRef<Slider>(55, 700, 701, 702, 703, nullptr, -1, false);
        up = makeRef<ImageButton>(56, 710, nullptr, 0, 3, -1);
        down = makeRef<ImageButton>(57, 710, nullptr, 0, 3, -1);
        view =
            makeRef<ScrollView>(slider.get(), up.get(), down.get(), ScrollView::kOwnHeight, false);
        view->setScrollUnit(71);
        view->setAlignment(kAlignLeft, kAlignTop);
    }
    RefPtr<test::Swatch> content(int32_t height) {
        auto c = makeRef<test::Swatch>(0, rgb(0, 100, 200));
        c->setRect({0, 0, 50, height});
        return c;
    }
    RefPtr<Slider> slider;
    RefPtr<ImageButton> up;
    RefPtr<ImageButton> down;
    RefPtr<ScrollView> view;
};

TEST_F(ScrollFixture, TrimsItsHeightToWholeUnits) {
    frame.root->addChild(view.get());
    view->setSize(150, 300);
    auto c = content(100);
    view->addChild(c.get());
    EXPECT_EQ(view->getSize().height, 284) << "300 less 300 mod 71";
    EXPECT_FALSE(view->isBarShown()) << "content lower than the view";
    EXPECT_EQ(c->getSize().width, 150) << "without flag 2 the content takes the width";
}

TEST_F(ScrollFixture, TallContentShowsTheBarAndScrollsByUnits) {
    frame.root->addChild(view.get());
    view->setSize(150, 284);
    auto c = content(500);
    view->addChild(c.get());
    ASSERT_TRUE(view->isBarShown());
    // The page is the number of whole units in view, 284 / 71 = 4. The maximum counts whole units
    // of content beyond that page, so the slider works in units, not pixels.
    EXPECT_EQ(slider->pageSize(), 4);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 3) << "500 / 71 = 7, minus 4";
    EXPECT_EQ(view->bar()->getRect(), (Rect{138, 0, 150, 284})) << "along the right edge";
    EXPECT_EQ(c->getSize().width, 138) << "the bar takes its width from the content";
    // The down button moves by one unit, the slider to any value.
    mouse(kMsgMouseMove, down->getWindow(), {5, 5});
    mouse(kMsgLButtonDown, down->getWindow(), {5, 5}, kMkLButton);
    mouse(kMsgLButtonUp, down->getWindow(), {5, 5});
    EXPECT_EQ(slider->getValue(), 1);
    EXPECT_EQ(c->getRect().top, -71);
    slider->setValue(3);
    // The content's top is minus the value times the unit, 3 * 71 = 213; one click on the up
    // button then leaves 2 * 71 = 142.
    EXPECT_EQ(c->getRect().top, -213);
    mouse(kMsgMouseMove, up->getWindow(), {5, 5});
    mouse(kMsgLButtonDown, up->getWindow(), {5, 5}, kMkLButton);
    mouse(kMsgLButtonUp, up->getWindow(), {5, 5});
    EXPECT_EQ(c->getRect().top, -142);
    // Content that shrinks below the view hides the bar and goes back to the top.
    c->setSize(138, 200);
    EXPECT_FALSE(view->isBarShown());
    EXPECT_EQ(c->getRect().top, 0);
    EXPECT_EQ(c->getSize().width, 150);
}

TEST_F(ScrollFixture, ContentShorterThanThePageGivesAnEmptyRange) {
    // Borders of 40 above and below: a view 180 high has an area of 100 and
    // a page of 180 one-pixel units. Content of 130 needs the bar, and asks
    // the slider for the range 0..130 - 180 = -50.
    frame.root->addChild(view.get());
    view->setScrollUnit(1);
    view->setBorderWidth(40, kSideTop | kSideBottom);
    view->setSize(150, 180);
    auto c = content(130);
    view->addChild(c.get());
    ASSERT_TRUE(view->isBarShown()) << "the content is taller than the area";
    EXPECT_EQ(slider->pageSize(), 180);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 0);
    EXPECT_EQ(slider->getValue(), 0);
    EXPECT_TRUE(slider->thumbRect().isEmpty()) << "nothing to scroll";
    frame.top->grab();
    // The down button cannot move the content either.
    mouse(kMsgMouseMove, down->getWindow(), {5, 5});
    mouse(kMsgLButtonDown, down->getWindow(), {5, 5}, kMkLButton);
    mouse(kMsgLButtonUp, down->getWindow(), {5, 5});
    EXPECT_EQ(slider->getValue(), 0);
    // The top border of 40 is the resting position, so the content has not scrolled.
    EXPECT_EQ(c->getRect().top, 40);
}

// Zero and negative units are ignored and the former unit stays, which keeps divisions such as 500
// / 71 from ever meeting a zero divisor. A view that was never given a unit uses 1.
TEST_F(ScrollFixture, ScrollUnitOfZeroIsRefused) {
    view->setScrollUnit(0);
    view->setScrollUnit(-5);
    EXPECT_EQ(view->scrollUnit(), 71);
    ScrollView plain(ScrollView::kOwnHeight);
    EXPECT_EQ(plain.scrollUnit(), 1);
    plain.setScrollUnit(0);
    EXPECT_EQ(plain.scrollUnit(), 1);
}

TEST_F(ScrollFixture, ViewWithoutBarFitsItsContent) {
    auto plain = makeRef<ScrollView>(0);
    plain->setAlignment(kAlignLeft, kAlignTop);
    frame.root->addChild(plain.get());
    plain->setRect({0, 0, 120, 90});
    auto c = content(500);
    plain->addChild(c.get());
    EXPECT_EQ(c->getSize(), (Size{120, 90})) << "without flags 1 and 2 the content takes the area";
    EXPECT_EQ(plain->bar(), nullptr);
}

}  // namespace
}  // namespace lh
