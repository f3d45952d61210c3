/*
 * Tests the behaviour elements share whatever their kind: alignment, text and tooltips, size
 * limits, borders and background painting. Small elements are made directly and their state or
 * event log is compared, while painting goes through a Canvas onto an image whose pixels are read
 * back. Tooltip tests need a Frame with tooltips enabled on its root. Strings come from an
 * installed table or, in the last test, from the loaded resource library.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/qt/Canvas.h"
#include "resources/ResourceLibrary.h"
#include "ui/ResourceStrings.h"
#include "ui/StringTable.h"

namespace lh {
namespace {

using test::Frame;
using test::HookLog;
using test::Swatch;

// Installs a string table for one scope. Declare it after the table, so that it is destroyed first
// and no pointer to a dead table stays behind. Its end also matters to the last test, which reads
// the resource library and must not find a table installed.
class InstalledStrings {
public:
    explicit InstalledStrings(StringTable& table) { ResourceStrings::install(&table); }
    ~InstalledStrings() { ResourceStrings::install(nullptr); }
};

TEST(UiElement, SetAlignmentKeepsZeroAxesAndRaisesLayoutEvent) {
    auto element = makeRef<HookLog>();
    element->setAlignment(kAlignKeep, kAlignTop);
    // kAlignKeep leaves the horizontal axis at its starting value, kAlignStretch, and only the
    // vertical axis changes.
    EXPECT_EQ(element->getAlignment(), (Alignment{kAlignStretch, kAlignTop}));
    EXPECT_EQ(element->log, std::vector<std::string>{"event 3"});
    element->setMargin(4, kSideLeft | kSideRight);
    EXPECT_EQ(element->getMargin(kSideRight), 4);
    EXPECT_EQ(element->log.back(), "event 3");
}

TEST(UiElement, SetTextKeepsFirstLineOnlyWhenAsked) {
    auto element = makeRef<Swatch>(1, 0);
    element->setText("Caption\nSecond line", true);
    EXPECT_EQ(element->getText(), "Caption");
    element->setText("Caption\nSecond line", false);
    EXPECT_EQ(element->getText(), "Caption\nSecond line");
}

// The part before the line break is the caption and the rest is the tooltip.
// setTooltipFromResource takes no argument and goes by the element's own id, so the elements are
// created with the ids of their strings. String 502 has no second part and therefore adds no
// tooltip.
TEST(UiElement, CaptionAndTooltipComeFromTheTwoPartsOfOneString) {
    StringTable table{{501, "Print\nPrints the chosen photos."}, {502, "Only a caption"}};
    InstalledStrings installed(table);
    Frame frame;
    frame.root->enableTooltips(true);
    auto button = makeRef<HookLog>(501);
    auto plain = makeRef<HookLog>(502);
    frame.root->addChild(button.get());
    frame.root->addChild(plain.get());

    button->setTextFromResource(501, true);
    button->setTooltipFromResource();
    EXPECT_EQ(button->getText(), "Print");
    ASSERT_EQ(button->tooltips().count(501), 1u);
    EXPECT_EQ(button->tooltips().at(501).text, "Prints the chosen photos.");

    plain->setTooltipFromResource();
    EXPECT_TRUE(plain->tooltips().empty());

    plain->setText("kept");
    plain->setTextFromResource(999);  // missing: the text stays
    EXPECT_EQ(plain->getText(), "kept");
}

// Tools are kept by element id, and 0 does not count as one. Neither the element's own list nor
// the root's tooltip control may gain an entry.
TEST(UiElement, TooltipOnElementWithIdZeroDoesNothing) {
    Frame frame;
    frame.root->enableTooltips(true);
    auto element = makeRef<HookLog>(0);
    frame.root->addChild(element.get());
    element->setTooltip("never");
    EXPECT_TRUE(element->tooltips().empty());
    EXPECT_EQ(frame.root->ownTooltipControl()->toolCount(), 0u);
}

// The limits contradict each other on purpose to show the order. Width 10 is raised to 50 and then
// cut to 40; the other order would give 50. clampRect keeps the left top corner, so the width of 1
// becomes 40 and the right edge 45, while the height of 1 is within its limits.
TEST(UiElement, ClampSizeAppliesMinimumThenMaximum) {
    auto element = makeRef<Swatch>(1, 0);
    element->setMinSize(50, 0);
    element->setMaxSize(40, 30);
    EXPECT_EQ(element->clampSize({10, 100}), (Size{40, 30}));
    EXPECT_EQ(element->clampRect({5, 5, 6, 6}), (Rect{5, 5, 45, 6}));
}

TEST(UiElement, BottomBorderOnlyPaintsABottomStrip) {
    auto element = makeRef<Swatch>(1, rgb(0, 0, 255));
    element->setRect({0, 0, 10, 10});
    element->setBorder(2, rgb(255, 0, 0), kSideBottom);
    PixelImage image(10, 10, rgb(0, 255, 0));
    Canvas canvas(image);
    element->paint(canvas);
    // Rows 8 and 9 are the border. The swatch fills only the inner rectangle, so row 7 is the last
    // blue one, and any green left over would be a pixel nobody painted.
    EXPECT_EQ(image.pixel(5, 9), rgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 8), rgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 7), rgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 0), rgb(0, 0, 255));
    EXPECT_EQ(element->getInnerRect(), (Rect{0, 0, 10, 8}));
}

// With no host, nothing lies behind a transparent element, so it fills in its own background
// colour. Inside a host it must leave the canvas alone, and the second image therefore keeps its
// black.
TEST(UiElement, TransparentElementPaintsBackgroundOnlyWithoutHost) {
    class Clear : public WindowlessElement {
    public:
        Clear() : WindowlessElement(1, true) {}
        void paintContent(Canvas&) override {}
    };
    auto element = makeRef<Clear>();
    element->setRect({0, 0, 4, 4});
    element->setBackgroundColor(rgb(9, 9, 9));
    PixelImage image(4, 4, rgb(0, 0, 0));
    {
        Canvas canvas(image);
        element->paint(canvas);
    }
    EXPECT_EQ(image.pixel(1, 1), rgb(9, 9, 9));

    Frame frame;
    frame.root->addChild(element.get());
    PixelImage again(4, 4, rgb(0, 0, 0));
    {
        Canvas canvas(again);
        element->paint(canvas);
    }
    EXPECT_EQ(again.pixel(1, 1), rgb(0, 0, 0));
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

// No table is installed here, so the lookup falls through to the library, whose string 461 is
// split into caption and tooltip like a table entry.
TEST(UiElement, StringsComeFromTheResourceLibraryByDefault) {
    ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
        << ResourceLibrary::instance().loadError();
    test::Frame frame;
    frame.root->enableTooltips(true);
    auto help = makeRef<test::HookLog>(461);
    frame.root->addChild(help.get());
    help->setTextFromResource(461, true);
    help->setTooltipFromResource();
    EXPECT_EQ(help->getText(), "Help");
    EXPECT_EQ(help->tooltips().at(461).text, "Get help on this page");
    ResourceLibrary::instance().unload();
}

}  // namespace
}  // namespace lh
