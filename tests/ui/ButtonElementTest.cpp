/*
 * Drives buttons with synthetic mouse messages and a hand-advanced clock, then checks the button
 * state, the commands raised and the pixels drawn. The fixture lends its tests bitmap strips, a
 * keyboard delay setting, a frame and a command log. A typical test makes a button that reports to
 * the log, places it at (20, 20), sends messages to its window and compares the log as text such
 * as "1:31". Image, count, toggle and text buttons go through the same path. Time moves when a
 * test advances the clock, so repeated commands can be counted exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArtFixtures.h"
#include "UiTestSupport.h"
#include "platform/ManualTimerBackend.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ButtonElement.h"
#include "ui/CountButton.h"
#include "ui/FontTable.h"
#include "ui/ImageButton.h"
#include "ui/StringTable.h"
#include "ui/TextButton.h"
#include "ui/ToggleImageButton.h"

namespace lh {
namespace {

using test::Frame;
using test::mouse;

// One distinct colour for each button state, so a single grabbed pixel tells which frame of a
// strip was drawn.
constexpr Color kNormalFace = rgb(10, 10, 10);
constexpr Color kPressedFace = rgb(20, 20, 20);
constexpr Color kHotFace = rgb(30, 30, 30);
constexpr Color kDisabledFace = rgb(40, 40, 40);

// Writes down every command that reaches it as "code:sender id".
class CommandLog : public CommandHandler {
public:
    bool handleCommand(UiElement* sender, int32_t code) override {
        // A missing sender is written as -1, so code 1 without a sender would read "1:-1".
        log.push_back(std::to_string(code) + ":" + std::to_string(sender ? sender->getId() : -1));
        // Returning true marks the command as handled, which ends its climb along a handler chain.
        return true;
    }
    std::vector<std::string> log;
};
using Log = std::vector<std::string>;

// The keyboard delay option as a test sets it.
class DelaySetting : public SettingsAccess {
public:
    int32_t readDword(const std::string& name) override {
        // Any other name reads as -1, the same as an untouched delay; repeatDelayMs() answers that
        // value with 500.
        return name == "KeyboardDelay" ? delay : -1;
    }
    int32_t delay = -1;
};

// Members are destroyed in reverse order: the log first, then the frame, and after it the bitmaps,
// the clock and the setting. Keep the frame below those three, so that they are still alive while
// its elements are torn down.
struct ButtonFixture : ::testing::Test {
    ButtonFixture() {
        // The setting is shared by address through a static call, so the destructor has to
        // withdraw it before the member goes away.
        ButtonElement::setSettings(&setting);
        // The order in the strip is normal, pressed, hot, disabled, which makes them frames 0 to
        // 3. Pressed comes before hot.
        art.table.add(
            600, test::colourStrip(30, 20, {kNormalFace, kPressedFace, kHotFace, kDisabledFace}));
        // The same colours without a disabled frame, for buttons that have to fall back when
        // disabled.
        art.table.add(601, test::colourStrip(30, 20, {kNormalFace, kPressedFace, kHotFace}));
        // A single small frame, used as the badge of the count button.
        art.table.add(602, test::colourStrip(12, 12, {rgb(250, 0, 0)}));
        // The checked side of the toggle button: blues that cannot be mistaken for the greys of
        // 601.
        art.table.add(603,
                      test::colourStrip(30, 20, {rgb(0, 0, 250), rgb(0, 0, 200), rgb(0, 0, 150)}));
    }
    ~ButtonFixture() override { ButtonElement::setSettings(nullptr); }

    // A button at (20, 20) in the frame.
    template <class B>
    RefPtr<B> place(RefPtr<B> button) {
        // With left and top alignment the margin of 20 on those two sides becomes the position of
        // the button.
        button->setAlignment(kAlignLeft, kAlignTop);
        button->setMargin(20, kSideLeft | kSideTop);
        frame.root->addChild(button.get());
        return button;
    }
    void click(UiElement* b, Point at = {5, 5}) {
        // The point is relative to the button's window. The pointer enters before the press, and
        // no move away follows, so the button is still hovered when this returns.
        mouse(kMsgMouseMove, b->getWindow(), at);
        mouse(kMsgLButtonDown, b->getWindow(), at, kMkLButton);
        mouse(kMsgLButtonUp, b->getWindow(), at);
    }

    DelaySetting setting;
    ManualTimerBackend clock;
    test::InstalledBitmaps art;
    Frame frame{200, 150};
    CommandLog commands;
};

TEST_F(ButtonFixture, ClickRaisesOneCommand) {
    auto b = place(makeRef<ButtonElement>(31, &commands, 0, false));
    b->setSize(40, 30);
    click(b.get());
    EXPECT_EQ(commands.log, Log{"1:31"});
    EXPECT_EQ(b->getState(), ButtonElement::kHot) << "the pointer is still over it";
}

TEST_F(ButtonFixture, StateMachineFollowsThePointer) {
    auto b = place(makeRef<ButtonElement>(31, &commands, 0, false));
    b->setSize(40, 30);
    Window* w = b->getWindow();
    struct Step {
        uint32_t message;
        Point at;
        uint32_t keys;
        int32_t state;
        const char* what;
    };
    // The steps run on one button, so each expected state builds on the ones before it. At a size
    // of 40 x 30 the point (100, 100) is outside. While the mouse button is held, coming back
    // gives pressed again and not hot.
    const Step steps[] = {
        {kMsgMouseMove, {5, 5}, 0, ButtonElement::kHot, "hover"},
        {kMsgLButtonDown, {5, 5}, kMkLButton, ButtonElement::kPressed, "press"},
        {kMsgMouseMove, {100, 100}, kMkLButton, ButtonElement::kNormal, "held outside"},
        {kMsgMouseMove, {6, 6}, kMkLButton, ButtonElement::kPressed, "back inside while held"},
        {kMsgMouseMove, {100, 100}, kMkLButton, ButtonElement::kNormal, "out again"},
        {kMsgLButtonUp, {100, 100}, 0, ButtonElement::kNormal, "released outside"},
    };
    for (const auto& s : steps) {
        // Points outside are still sent to the button's own window, as a window that has captured
        // the mouse would receive them.
        mouse(s.message, w, s.at, s.keys);
        EXPECT_EQ(b->getState(), s.state) << s.what;
    }
    EXPECT_EQ(commands.log, Log{}) << "a release outside fires nothing";
}

TEST_F(ButtonFixture, StylesDecideWhenAndWhatIsFired) {
    struct Case {
        int32_t style;
        bool doubleClick;
        Log expected;
        const char* what;
    };
    // A double click arrives as press, release, double-click message, release. The third message
    // stands in for a second press, so two commands are expected with or without the style, and
    // just the second code differs.
    const Case cases[] = {
        {0, false, {"1:31"}, "plain click"},
        {ButtonElement::kFireOnPress, false, {"1:31"}, "fired on the press only"},
        {ButtonElement::kDoubleClickCode,
         true,
         {"1:31", "2:31"},
         "second click of a double click gives 2"},
        {0, true, {"1:31", "1:31"}, "without style 32 both give 1"},
    };
    for (const auto& c : cases) {
        // The log belongs to the fixture and would otherwise carry the commands of the previous
        // case.
        commands.log.clear();
        auto b = place(makeRef<ButtonElement>(31, &commands, c.style, false));
        b->setSize(40, 30);
        Window* w = b->getWindow();
        mouse(kMsgMouseMove, w, {5, 5});
        mouse(kMsgLButtonDown, w, {5, 5}, kMkLButton);
        // Looking at the log between press and release is what tells the two firing moments apart;
        // after the release both would show one command.
        if (c.style & ButtonElement::kFireOnPress) {
            EXPECT_EQ(commands.log, Log{"1:31"}) << c.what;
        }
        mouse(kMsgLButtonUp, w, {5, 5});
        if (c.doubleClick) {
            mouse(kMsgLButtonDblClk, w, {5, 5}, kMkLButton);
            mouse(kMsgLButtonUp, w, {5, 5});
        }
        EXPECT_EQ(commands.log, c.expected) << c.what;
        // Clears the place at (20, 20) for the button of the next case.
        frame.root->removeChild(b.get());
    }
}

TEST_F(ButtonFixture, ToggleFlipsAndMirrorsTheCheckState) {
    auto b = place(makeRef<ButtonElement>(
        31, &commands,
        ButtonElement::kToggle | ButtonElement::kCheckShowsPressed | ButtonElement::kCheckCommand,
        false));
    b->setSize(40, 30);
    click(b.get());
    EXPECT_EQ(b->checkState(), 1);
    EXPECT_EQ(b->getState(), ButtonElement::kPressed) << "style 8 shows the check as pressed";
    // The change of the check state is reported with code 3, ahead of code 1 for the click itself.
    EXPECT_EQ(commands.log, (Log{"3:31", "1:31"}));
    mouse(kMsgMouseMove, b->getWindow(), {100, 100});
    EXPECT_EQ(b->getState(), ButtonElement::kPressed) << "leaving keeps the checked look";
    commands.log.clear();
    b->setChecked(1);
    EXPECT_EQ(commands.log, Log{}) << "the same value raises nothing";
    // Changing the value from code raises 3 without a 1, because nothing was clicked. The pointer
    // was moved away above, so the unchecked button is normal and not hot.
    b->setChecked(0);
    EXPECT_EQ(commands.log, Log{"3:31"});
    EXPECT_EQ(b->getState(), ButtonElement::kNormal);
}

TEST_F(ButtonFixture, AutoRepeatWaitsForTheDelayThenRepeats) {
    setting.delay = 1;
    EXPECT_EQ(ButtonElement::repeatDelayMs(), 500);
    auto b = place(makeRef<ButtonElement>(31, &commands, ButtonElement::kAutoRepeat, false));
    b->setSize(40, 30);
    b->setRepeatInterval(100);
    Window* w = b->getWindow();
    mouse(kMsgMouseMove, w, {5, 5});
    mouse(kMsgLButtonDown, w, {5, 5}, kMkLButton);
    // One millisecond short of the 500 ms delay, to pin the exact moment of the first command.
    clock.advance(499);
    EXPECT_EQ(commands.log.size(), 0u);
    clock.advance(1);
    EXPECT_EQ(commands.log.size(), 1u) << "the delay ran out";
    EXPECT_TRUE(b->isRepeatFired());
    // With an interval of 100 the ticks fall at 600, 700 and 800 ms after the press: 1 + 3 = 4
    // commands.
    clock.advance(300);
    EXPECT_EQ(commands.log.size(), 4u) << "one command per repeat tick";
    // Leaving stops the repeats; coming back while held starts them again.
    mouse(kMsgMouseMove, w, {100, 100}, kMkLButton);
    // Five intervals long, so a repeat timer left running would show up in the count.
    clock.advance(500);
    EXPECT_EQ(commands.log.size(), 4u);
    // Re-entry does not wait for the 500 ms delay again: one interval of 100 ms is enough for the
    // fifth command.
    mouse(kMsgMouseMove, w, {5, 5}, kMkLButton);
    clock.advance(100);
    EXPECT_EQ(commands.log.size(), 5u);
    mouse(kMsgLButtonUp, w, {5, 5});
    clock.advance(1000);
    EXPECT_EQ(commands.log.size(), 5u) << "the release after repeating fires nothing more";
    EXPECT_FALSE(b->isRepeatTimerOn());
    EXPECT_FALSE(b->isDelayTimerOn());

    commands.log.clear();
    // The clock stands still during the click, so the delay cannot run out and the release does
    // the firing.
    click(b.get());
    EXPECT_EQ(commands.log.size(), 1u) << "a short click fires once, on the release";
}

TEST_F(ButtonFixture, KeyboardDelaySettingGivesTheDelay) {
    struct Case {
        int32_t setting;
        int32_t ms;
    };
    // Settings 0 to 3 give (setting + 1) * 250 ms, so 2 gives 750. Values outside that range, such
    // as -1 and 7, give 500.
    const Case cases[] = {{0, 250}, {1, 500}, {2, 750}, {3, 1000}, {-1, 500}, {7, 500}};
    for (const auto& c : cases) {
        setting.delay = c.setting;
        EXPECT_EQ(ButtonElement::repeatDelayMs(), c.ms) << "setting " << c.setting;
    }
}

TEST_F(ButtonFixture, RepeatsAccelerateDownToAFloor) {
    auto b = place(makeRef<ButtonElement>(31, &commands, ButtonElement::kAutoRepeat, false));
    b->setSize(40, 30);
    b->setRepeatInterval(125);
    b->setRepeatAcceleration(50);
    // Starts the repeats directly, without a press or the initial delay, so the held time counts
    // from here.
    b->setRepeatTimer(true);
    struct Case {
        uint64_t heldMs;
        int32_t period;
    };
    // The period loses 50 ms per second held: after 1000 ms it is 125 - 50 = 75. At 2500 ms the
    // sum is 125 - 125 = 0 and at 4000 ms it is -75, and both are raised to 10. The 2500 case also
    // shows that part of a second counts.
    const Case cases[] = {{0, 125}, {1000, 75}, {2000, 25}, {2500, 10}, {4000, 10}};
    uint64_t start = clock.now();
    for (const auto& c : cases) {
        // Advances by the difference to the wanted held time. The cases must stay in ascending
        // order, since the subtraction is unsigned and would wrap around.
        clock.advance(start + c.heldMs - clock.now());
        EXPECT_EQ(b->currentRepeatPeriod(), c.period) << "held " << c.heldMs << " ms";
    }
    // Held for a long time, the button keeps firing at the floor instead of
    // at a zero or negative period.
    commands.log.clear();
    // 100 ms at the floor of 10 ms makes ten commands.
    clock.advance(100);
    EXPECT_EQ(commands.log.size(), 10u);
    b->setRepeatTimer(false);
}

TEST_F(ButtonFixture, DisabledButtonIgnoresPressesAndShowsItsDisabledFrame) {
    auto four = place(makeRef<ImageButton>(40, 600, &commands, 0, 4, -1));
    // Its strip has three frames. It sits at the left edge, 80 down, clear of the first button.
    auto three = makeRef<ImageButton>(41, 601, &commands, 0, 3, -1);
    three->setAlignment(kAlignLeft, kAlignTop);
    three->setMargin(80, kSideTop);
    frame.root->addChild(three.get());
    four->disable();
    three->disable();
    EXPECT_EQ(four->getState(), ButtonElement::kDisabled);
    EXPECT_EQ(four->face()->getFrame(), 3);
    EXPECT_EQ(three->face()->getFrame(), 0) << "no fourth frame: frame 0";
    // Both samples are the centres of 30 x 20 faces: (20 + 15, 20 + 10) and (0 + 15, 80 + 10).
    PixelImage shot = frame.top->grab();
    EXPECT_EQ(shot.pixel(35, 30), kDisabledFace);
    EXPECT_EQ(shot.pixel(15, 90), kNormalFace);
    click(four.get());
    EXPECT_EQ(commands.log, Log{});
    four->enable(true);
    // The ignored click also moved the pointer over the button, yet enabling it starts from normal
    // and not hot.
    EXPECT_EQ(four->getState(), ButtonElement::kNormal);
}

TEST_F(ButtonFixture, ImageButtonShowsTheFrameOfItsState) {
    auto b = place(makeRef<ImageButton>(40, 601, &commands, 0, 3, -1));
    EXPECT_EQ(b->getSize(), (Size{30, 20})) << "one frame's size";
    Window* w = b->getWindow();
    // Grabs the window anew on each call, so every check sees the current painting.
    auto faceAt = [&] { return frame.top->grab().pixel(35, 30); };
    EXPECT_EQ(faceAt(), kNormalFace);
    mouse(kMsgMouseMove, w, {5, 5});
    EXPECT_EQ(faceAt(), kHotFace);
    mouse(kMsgLButtonDown, w, {5, 5}, kMkLButton);
    EXPECT_EQ(faceAt(), kPressedFace);
    mouse(kMsgLButtonUp, w, {5, 5});
    EXPECT_EQ(commands.log, Log{"1:40"});
}

TEST_F(ButtonFixture, ImageButtonTakesItsTooltipFromTheBitmapString) {
    // The string shares the id of the bitmap, 601. Its part after the line break becomes the
    // tooltip, which is filed under the button's own id, 40.
    StringTable strings{{601, "Face\nPress the face"}};
    ResourceStrings::install(&strings);
    auto b = makeRef<ImageButton>(40, 601, static_cast<int32_t>(kMaskKey));
    // Withdrawn before the checks, so the constructor must have fetched the text already.
    ResourceStrings::install(nullptr);
    EXPECT_TRUE(b->isTooltipSet());
    EXPECT_EQ(b->tooltips().at(40).text, "Press the face");
    EXPECT_EQ(b->face()->frameCount(), 3);
}

TEST_F(ButtonFixture, CaptionMovesWhilePressed) {
    auto b = place(makeRef<ImageButton>(40, 601, &commands, 0, 3, -1));
    // Text from the line break on is dropped, and the 2 is the margin that shifts the caption
    // during a press.
    b->setText("Go\nignored", 2);
    EXPECT_EQ(b->textLabel()->getText(), "Go");
    Rect before = b->textLabel()->getRect();
    mouse(kMsgMouseMove, b->getWindow(), {5, 5});
    mouse(kMsgLButtonDown, b->getWindow(), {5, 5}, kMkLButton);
    Rect pressed = b->textLabel()->getRect();
    EXPECT_EQ(pressed.left - before.left, 1) << "a margin of 2 moves a centred caption by 1";
    EXPECT_EQ(pressed.top - before.top, 1);
    mouse(kMsgLButtonUp, b->getWindow(), {5, 5});
    EXPECT_EQ(b->textLabel()->getRect(), before);
}

TEST_F(ButtonFixture, CountButtonBadgeFollowsTheCount) {
    // The style has to be installed while the count button is constructed, and it is withdrawn
    // right after.
    FontTable styles;
    styles.add(CountButton::kCountStyle, "Liberation Sans", 7, false, true, rgb(255, 255, 255));
    FontTable::installAppStyles(&styles);
    auto b = place(makeRef<CountButton>(42, 602, 601, &commands, 0, 3, -1));
    FontTable::installAppStyles(nullptr);
    EXPECT_TRUE(b->badge()->isHidden());
    b->setCount(5);
    EXPECT_FALSE(b->badge()->isHidden());
    EXPECT_EQ(b->countLabel()->getText(), "5");
    EXPECT_EQ(b->badge()->getRect(), (Rect{0, 0, 12, 12}))
        << "the top-left corner, the badge's size";
    b->setCount(0);
    EXPECT_TRUE(b->badge()->isHidden()) << "0 hides the badge even with showCount set";
    b->setShowCount(false);
    // A count above 0 is not enough either: the badge needs both a count and showCount.
    b->setCount(3);
    EXPECT_TRUE(b->badge()->isHidden());
    // A press on the badge acts on the button.
    b->setShowCount(true);
    b->setCount(3);
    // The messages go to the window of the badge, but the command must carry the button's id, 42.
    mouse(kMsgMouseMove, b->badge()->getWindow(), {3, 3});
    mouse(kMsgLButtonDown, b->badge()->getWindow(), {3, 3}, kMkLButton);
    EXPECT_EQ(b->getState(), ButtonElement::kPressed);
    mouse(kMsgLButtonUp, b->badge()->getWindow(), {3, 3});
    EXPECT_EQ(commands.log, Log{"1:42"});
}

TEST_F(ButtonFixture, ToggleImageButtonSwapsStrips) {
    StringTable strings{{77, "Both sides"}};
    ResourceStrings::install(&strings);
    auto b = place(makeRef<ToggleImageButton>(43, 601, 603, 77));
    ResourceStrings::install(nullptr);
    // This constructor takes no handler, so the log is attached afterwards.
    b->addCommandHandler(&commands);
    EXPECT_EQ(b->textLabel()->getText(), "Both sides");
    click(b.get());
    EXPECT_EQ(b->checkState(), 1);
    // The sample lies two pixels inside the corner, clear of the key-coloured pixel at (20, 20).
    // The pointer is still over the button, hence the third frame of strip 603.
    EXPECT_EQ(frame.top->grab().pixel(22, 22), rgb(0, 0, 150)) << "checked strip, hot frame";
    click(b.get());
    EXPECT_EQ(b->checkState(), 0);
    EXPECT_EQ(commands.log, (Log{"1:43", "1:43"}));
}

TEST_F(ButtonFixture, TextButtonIsAsLargeAsItsText) {
    // The string id equals the button id, 44: the first line is the label, the second the tooltip.
    StringTable strings{{44, "Open the album\nOpens it"}};
    ResourceStrings::install(&strings);
    auto b = place(makeRef<TextButton>(44, &commands, 0));
    auto other = makeRef<TextButton>("Other", 45, &commands, 0);
    ResourceStrings::install(nullptr);
    EXPECT_EQ(b->label()->getText(), "Open the album");
    EXPECT_EQ(other->label()->getText(), "Other");
    EXPECT_EQ(b->getSize(), b->label()->measureText());
    EXPECT_EQ(b->label()->getRect(), b->getClientRect());
    EXPECT_EQ(b->tooltips().at(44).text, "Opens it");
    // The size depends on the font, so the click stays close to the corner.
    click(b.get(), {2, 2});
    EXPECT_EQ(commands.log, Log{"1:44"});

    // A larger bold font makes room for the whole text instead of cutting it.
    const Size before = b->getSize();
    b->setFont(Font(FontSpec{"Liberation Sans", -16, 700}), kColorDefault);
    EXPECT_EQ(b->getSize(), b->label()->measureText());
    EXPECT_GT(b->getSize().width, before.width);
    EXPECT_EQ(b->label()->getRect(), b->getClientRect());
}

}  // namespace
}  // namespace lh
