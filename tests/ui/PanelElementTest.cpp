/*
 * Headers, side panels and group boxes are built inside a 400 x 300 frame, then checked by their
 * rectangles, by pixels grabbed from the frame and by the commands they send. Bitmaps come from a
 * table that the tests fill with plain colour strips, falling back to the real resource library,
 * so expected sizes and colours are known in advance. The library is loaded once per suite, and
 * the table is installed globally for the life of each fixture. Commands travel along a chain of
 * handlers until one returns true; here that is a logging handler whose entries read "sender
 * id:code".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArtFixtures.h"
#include "UiTestSupport.h"
#include "resources/ResourceLibrary.h"
#include "ui/GroupBox.h"
#include "ui/PanelHeader.h"
#include "ui/SidePanel.h"

namespace lh {
namespace {

using test::mouse;
using Log = std::vector<std::string>;

// Bitmaps drawn by the test first, then the real resource library's.
class TestThenLibrary : public BitmapTable {
public:
    // The test's own bitmaps win over library ones of the same id. False means that neither source
    // has the id.
    bool loadBitmap(int32_t id, ResourceBitmap& out) const override {
        if (BitmapTable::loadBitmap(id, out)) return true;
        auto bitmap = ResourceLibrary::instance().bitmap(static_cast<uint32_t>(id));
        if (!bitmap) return false;
        out = *bitmap;
        return true;
    }
};

class PaneLog : public CommandHandler {
public:
    bool handleCommand(UiElement* sender, int32_t code) override {
        log.push_back(std::to_string(sender->getId()) + ":" + std::to_string(code));
        // Returning true marks the command as handled, so it goes no further along the chain.
        return true;
    }
    Log log;
};

constexpr int32_t kTitle = 900;
constexpr int32_t kHeading = 901;       // a heading button strip
constexpr int32_t kFixedHeading = 902;  // a heading image
constexpr Color kOuter = rgb(255, 255, 255);
constexpr Color kInner = rgb(168, 168, 168);

struct PanelFixture : ::testing::Test {
    // The group box fixture inherits this, so the library is loaded and unloaded once for each of
    // the two suites. A failed load fails the suite with the loader's message.
    static void SetUpTestSuite() {
        ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
            << ResourceLibrary::instance().loadError();
    }
    static void TearDownTestSuite() { ResourceLibrary::instance().unload(); }
    PanelFixture() {
        art.add(kTitle, test::colourStrip(120, 30, {rgb(0, 60, 120)}));
        art.add(kHeading,
                test::colourStrip(60, 16, {rgb(0, 90, 0), rgb(0, 60, 0), rgb(0, 120, 0)}));
        art.add(kFixedHeading, test::colourStrip(60, 16, {rgb(0, 90, 0)}));
        ResourceBitmaps::install(&art);
    }
    // The destructor body runs before the members are destroyed, so the global pointer is cleared
    // while the table still exists.
    ~PanelFixture() override { ResourceBitmaps::install(nullptr); }
    TestThenLibrary art;
    test::Frame frame{400, 300};
    PaneLog pane;
};

TEST_F(PanelFixture, HeaderKeepsHelpAtTheRightEdge) {
    struct Case {
        bool withButton;
        int32_t helpRight;
    };
    // The help button is 9 pixels from the right edge of 400, thus at 391, with or without the
    // extra button.
    const Case cases[] = {{false, 400 - 9}, {true, 400 - 9}};
    for (const auto& c : cases) {
        auto header = makeRef<PanelHeader>(&pane, kTitle, c.withButton);
        header->setAlignment(kAlignStretch, kAlignTop);
        header->setRect({0, 0, 400, 41});
        frame.root->addChild(header.get());
        GridLayout* grid = header->grid();
        EXPECT_EQ(grid->getRect(), (Rect{0, 0, 400, 41}));
        // The title bitmap is 120 wide, which leaves 16 for the margin.
        EXPECT_EQ(grid->columnWidth(0), 136) << "title and its margin";
        EXPECT_EQ(grid->columnWidth(3), 22 + 9);
        EXPECT_EQ(header->helpButton()->getRect().right, c.helpRight);
        if (c.withButton) {
            EXPECT_EQ(grid->columnWidth(2), 31);
            // With the extra button the automatic column takes what is left: 400 - 136 - 31 - 31 =
            // 202. Without it, columns 1 and 2 together hold 233.
            EXPECT_EQ(grid->columnWidth(1), 400 - 136 - 31 - 31);
        } else {
            EXPECT_EQ(grid->columnWidth(1) + grid->columnWidth(2), 400 - 136 - 31)
                << "columns 1 and 2 share the rest";
        }
        EXPECT_EQ(header->helpButton()->tooltips().at(461).text, "Get help on this page");
        // The header's grid settles: laying it out again moves nothing.
        const Rect helpAt = header->helpButton()->getRect();
        header->layoutAll();
        grid->layoutAll();
        EXPECT_EQ(grid->getRect(), (Rect{0, 0, 400, 41}));
        EXPECT_EQ(header->helpButton()->getRect(), helpAt);
        PixelImage shot = frame.top->grab();
        EXPECT_EQ(shot.pixel(60, 20), rgb(0, 60, 120)) << "the title";
        EXPECT_EQ(shot.pixel(200, 2), rgb(255, 255, 255)) << "white behind";
        frame.root->removeChild(header.get());
    }
}

TEST_F(PanelFixture, HeaderButtonsReachThePane) {
    auto header = makeRef<PanelHeader>(&pane, kTitle, true);
    header->setAlignment(kAlignStretch, kAlignTop);
    header->setRect({0, 0, 400, 41});
    frame.root->addChild(header.get());
    for (ImageButton* b : {header->extraButton(), header->helpButton()}) {
        mouse(kMsgMouseMove, b->getWindow(), {10, 10});
        mouse(kMsgLButtonDown, b->getWindow(), {10, 10}, kMkLButton);
        mouse(kMsgLButtonUp, b->getWindow(), {10, 10});
    }
    // Each full click gives exactly one command with code 1, in the order of the loop: the extra
    // button first, then help.
    EXPECT_EQ(pane.log, (Log{"639:1", "461:1"}));
}

TEST_F(PanelFixture, SidePanelTilesItsBackgroundAndPassesCommandsOn) {
    // The chain is paneHandler, navigator, application. The first two are plain handlers that must
    // let the command pass, since only the last one logs.
    CommandHandler navigator;
    PaneLog application;
    CommandHandler paneHandler;
    paneHandler.setNext(&navigator);
    navigator.setNext(&application);
    auto panel = makeRef<SidePanel>(&paneHandler);
    frame.root->addChild(panel.get());
    EXPECT_EQ(panel->childAt(0), panel->background());
    EXPECT_EQ(panel->background()->getRect(), (Rect{0, 0, 400, 300})) << "stretched over the panel";
    PixelImage shot = frame.top->grab();
    // The points differ by 32 in both directions, so they fall on the same spot of two
    // neighbouring tiles.
    EXPECT_EQ(shot.pixel(1, 1), shot.pixel(33, 33)) << "a 32-pixel tile repeats";
    auto button = makeRef<ImageButton>(461, 461, panel->commandHandler(), 0, 3, -1);
    panel->addChild(button.get());
    mouse(kMsgMouseMove, button->getWindow(), {10, 10});
    mouse(kMsgLButtonDown, button->getWindow(), {10, 10}, kMkLButton);
    mouse(kMsgLButtonUp, button->getWindow(), {10, 10});
    EXPECT_EQ(application.log, Log{"461:1"}) << "through the pane and the navigator";
}

struct GroupBoxFixture : PanelFixture {
    // The box sits at (10, 10) in the frame and measures 200 x 120. A collapsible box gets the
    // three-colour button strip as its heading, a fixed one the single image. Each call replaces
    // `child`.
    RefPtr<GroupBox> makeBox(bool collapsible) {
        auto box = makeRef<GroupBox>(collapsible ? kHeading : kFixedHeading, kOuter, kInner,
                                     collapsible, false);
        box->setAlignment(kAlignLeft, kAlignTop);
        box->setMargin(10, kSideLeft | kSideTop);
        box->setRect({0, 0, 200, 120});
        frame.root->addChild(box.get());
        child = makeRef<test::Swatch>(0, rgb(200, 0, 0));
        box->addChild(child.get());
        return box;
    }
    RefPtr<test::Swatch> child;
};

TEST_F(GroupBoxFixture, LaysOutBelowItsHeadingAndDrawsAnEtchedFrame) {
    auto box = makeBox(false);
    // The 60-pixel heading is centred in 200: (200 - 60) / 2 = 70, ending at 130.
    EXPECT_EQ(box->header()->getRect(), (Rect{70, 0, 130, 16})) << "centred at the top";
    // The area is 5 pixels in from the left, right and bottom, and starts 3 below the 16-pixel
    // heading.
    EXPECT_EQ(box->getLayoutArea(), (Rect{5, 19, 195, 115}));
    EXPECT_EQ(child->getRect(), box->getLayoutArea());
    PixelImage shot = frame.top->grab();
    // The line runs through the middle of the heading (y = 8): inner colour on
    // the first line, outer colour one pixel further in; broken by the heading.
    auto at = [&](int x, int y) { return shot.pixel(10 + x, 10 + y); };
    EXPECT_EQ(at(20, 9), kInner);
    EXPECT_EQ(at(20, 10), kOuter);
    EXPECT_EQ(at(1, 60), kInner);
    EXPECT_EQ(at(2, 60), kOuter);
    // The right and bottom sides keep the same order as the left and top: inner colour at the
    // lower coordinate, outer colour one pixel on. The frame is thus one outline drawn twice with
    // a shift, not a mirrored bevel.
    EXPECT_EQ(at(198, 60), kInner);
    EXPECT_EQ(at(199, 60), kOuter);
    EXPECT_EQ(at(60, 118), kInner);
    EXPECT_EQ(at(60, 119), kOuter);
    EXPECT_EQ(at(100, 9), rgb(0, 90, 0)) << "the heading, not the line";
}

TEST_F(GroupBoxFixture, HeadingButtonCollapsesAndExpandsAgain) {
    auto box = makeBox(true);
    Window* heading = box->header()->getWindow();
    auto clickHeading = [&] {
        mouse(kMsgMouseMove, heading, {5, 5});
        mouse(kMsgLButtonDown, heading, {5, 5}, kMkLButton);
        mouse(kMsgLButtonUp, heading, {5, 5});
    };
    clickHeading();
    EXPECT_TRUE(box->isCollapsed());
    // Collapsing removes the height of the layout area, 115 - 19 = 96, which leaves 24: the 19
    // above it and the 5 below.
    EXPECT_EQ(box->getSize(), (Size{200, 120 - 96}));
    EXPECT_TRUE(child->isHidden());
    clickHeading();
    EXPECT_FALSE(box->isCollapsed());
    EXPECT_EQ(box->getSize(), (Size{200, 120}));
    EXPECT_FALSE(child->isHidden());
}

TEST_F(GroupBoxFixture, FixedBoxCollapsesOnlyWhenAsked) {
    auto box = makeBox(false);
    box->setTooltip("Section");
    EXPECT_EQ(box->header()->tooltips().at(kFixedHeading).text, "Section");
    // The heading of a fixed box is no button, so the state is changed through the setter, which
    // hides the child and restores the full height just as the button does.
    box->setCollapsed(true);
    EXPECT_TRUE(child->isHidden());
    box->setCollapsed(false);
    EXPECT_EQ(box->getSize(), (Size{200, 120}));
}

}  // namespace
}  // namespace lh
