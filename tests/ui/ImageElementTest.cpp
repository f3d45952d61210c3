/*
 * Checks the pixels and sizes that ImageElement and TextLabel produce, by painting an element onto
 * a small grey picture and probing single points. The image tests share a fixture that installs
 * three drawn bitmaps under the numbers 500 to 502, and each test picks a frame count, a mask and
 * a drawing mode for one of them. An element has to be given its rectangle or natural size first,
 * then be shown, and only then painted, because the picture is made in the element's size at that
 * moment.
 */
#include <gtest/gtest.h>

#include "ArtFixtures.h"
#include "UiTestSupport.h"
#include "core/Exception.h"
#include "platform/qt/PixelImage.h"
#include "ui/ImageElement.h"
#include "ui/TextLabel.h"

namespace lh {
namespace {

constexpr Color kRed = rgb(200, 0, 0);
constexpr Color kGreen = rgb(0, 200, 0);
constexpr Color kBlue = rgb(0, 0, 200);
// Also the ground that paintAlone lays down, so a grey pixel there means nothing was painted. The
// last frame of strip 500 has the same grey, and for that reason no pixel probe uses frame 3.
constexpr Color kGrey = rgb(90, 90, 90);

// Paints `element` alone on a grey picture of its own size.
PixelImage paintAlone(UiElement& element) {
    Size s = element.getSize();
    PixelImage image(s.width, s.height, kGrey);
    Canvas canvas(image);
    element.paintContent(canvas);
    return image;
}

struct ImageFixture : ::testing::Test {
    ImageFixture() {
        // Four frames of 25 x 10 side by side, so the whole strip is 100 wide and a frame count of
        // 4 cuts it back into 25s.
        art.table.add(500, test::colourStrip(25, 10, {kRed, kGreen, kBlue, kGrey}));
        art.table.add(501, test::nineCells(10));
        art.table.add(502, test::colourStrip(8, 6, {kRed}));
    }
    test::InstalledBitmaps art;
};

TEST_F(ImageFixture, StripFramesAreCutByWidth) {
    ImageElement image(500, 4, -1, ImageElement::kNatural);
    EXPECT_EQ(image.frameCount(), 4);
    EXPECT_EQ(image.frameSize(), (Size{25, 10}));
    EXPECT_EQ(image.getSize(), (Size{25, 10})) << "mode 0 takes one frame's size";
    EXPECT_EQ(image.getAlignment(), (Alignment{kAlignCenter, kAlignCenter}));
    EXPECT_EQ(image.getId(), 500);
}

TEST_F(ImageFixture, FramePixelsWithAndWithoutMask) {
    struct Case {
        int frame;
        int32_t mask;
        Color atCorner;
        Color inside;
    };
    // With mask -1 the key colour is painted like any other; with the key as mask the same corner
    // pixel stays unpainted. The point (12, 5) is the middle of a frame and never a key pixel.
    const Case cases[] = {
        {0, -1, kMaskKey, kRed},
        {2, -1, kMaskKey, kBlue},
        {1, static_cast<int32_t>(kMaskKey), kGrey, kGreen},  // the key shows what is underneath
    };
    for (const auto& c : cases) {
        ImageElement image(500, 4, c.mask, ImageElement::kNatural);
        image.setFrame(c.frame);
        image.show(true);
        PixelImage p = paintAlone(image);
        EXPECT_EQ(p.pixel(0, 0), c.atCorner) << "frame " << c.frame;
        EXPECT_EQ(p.pixel(12, 5), c.inside) << "frame " << c.frame;
    }
}

// On a surface of one device pixel a pixel the plain strip is drawn, never
// the twice-size picture made smaller (test_ui_hidpi draws it at ratio 2).
TEST_F(ImageFixture, AStripWithATwiceSizePictureDrawsThePlainOneAtRatioOne) {
    // The larger strip has its colours in another order: frame 1 is green in the plain strip and
    // red here, so a wrong choice of picture shows in the colour and not just in the sharpness.
    art.table.addAtTwice(500, test::colourStrip(50, 20, {kBlue, kRed, kGreen, kRed}));
    ImageElement image(500, 4, static_cast<int32_t>(kMaskKey), ImageElement::kNatural);
    EXPECT_EQ(image.getSize(), (Size{25, 10}));
    image.setFrame(1);
    image.show(true);
    PixelImage p(25, 10, kGrey);
    Canvas canvas(p);
    EXPECT_EQ(canvas.devicePixelRatio(), 1.0);
    image.paintContent(canvas);
    EXPECT_EQ(p.pixel(0, 0), kGrey);
    EXPECT_EQ(p.pixel(1, 0), kGreen);
    EXPECT_EQ(p.pixel(24, 9), kGreen);
}

TEST_F(ImageFixture, FrameBeyondTheStripPaintsNothingAndResetsOnApply) {
    ImageElement image(500, 4, -1, ImageElement::kNatural);
    // The strip has frames 0 to 3. The number is kept as given until applyFrameSize puts it back
    // to 0, so painting has to cope with it in between.
    image.setFrame(7);
    EXPECT_EQ(paintAlone(image).pixel(12, 5), kGrey);
    image.applyFrameSize({25, 10});
    EXPECT_EQ(image.getFrame(), 0);
}

TEST_F(ImageFixture, MissingStripThrowsAndMissingPlainBitmapIsEmpty) {
    try {
        ImageElement image(999, 3, -1, ImageElement::kNatural);
        FAIL() << "a missing strip must throw";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), "Could not load bitmap");
    }
    // Unlike the strip of three frames above, a single missing bitmap does not throw: the element
    // lives on with no frames. Its tile size is then zero, which a tiling loop could not step by.
    ImageElement plain(999, 1, -1, ImageElement::kTile);
    EXPECT_EQ(plain.frameCount(), 0);
    plain.setRect({0, 0, 40, 40});
    EXPECT_TRUE(plain.cache().isNull()) << "no picture, no tiles, and no endless loop";
}

TEST_F(ImageFixture, TilingFillsTheInnerArea) {
    ImageElement image(502, 1, -1, ImageElement::kTile);
    EXPECT_EQ(image.getAlignment(), (Alignment{kAlignStretch, kAlignStretch}));
    // 21 x 13 is no multiple of 8 x 6: the third column starts at 16 and is cut to 5 pixels, the
    // third row starts at 12 and is cut to 1. The probe (20, 12) is the very last pixel of that
    // cut tile.
    image.setRect({0, 0, 21, 13});
    image.show(true);
    PixelImage p = paintAlone(image);
    // Frames are 8 x 6 with a key pixel at each frame's corner: the corners of
    // the tiles sit every 8 pixels across and every 6 down.
    struct Probe {
        int x, y;
        Color colour;
    };
    const Probe probes[] = {{0, 0, kMaskKey},   {8, 0, kMaskKey}, {16, 6, kMaskKey},
                            {16, 12, kMaskKey}, {1, 0, kRed},     {20, 12, kRed},
                            {9, 7, kRed}};
    for (const auto& probe : probes)
        EXPECT_EQ(p.pixel(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
}

TEST_F(ImageFixture, NinePartSkinTiledPlacesItsCells) {
    ImageElement image(501, 1, -1, ImageElement::kSkinTiled);
    image.setRect({0, 0, 100, 40});
    image.show(true);
    PixelImage p = paintAlone(image);
    struct Probe {
        int x, y;
        int column, row;
    };
    const Probe probes[] = {
        {5, 5, 0, 0},  {15, 5, 1, 0},  {85, 5, 1, 0},
        {95, 5, 2, 0},                                  // top row: 9 cells, right corner at 90
        {5, 15, 0, 1}, {45, 25, 1, 1}, {95, 25, 2, 1},  // middle bands
        {5, 35, 0, 2}, {55, 35, 1, 2}, {95, 35, 2, 2},  // bottom row at y = 30
    };
    for (const auto& probe : probes)
        EXPECT_EQ(p.pixel(probe.x, probe.y), test::cellColour(probe.column, probe.row))
            << probe.x << "," << probe.y;
}

TEST_F(ImageFixture, NinePartSkinStretchedKeepsCorners) {
    ImageElement image(501, 1, -1, ImageElement::kSkinStretched);
    // With corners of 10 pixels the middle column runs from 10 to 54 and the middle row from 10 to
    // 40. The probes keep away from these borders, where scaling might mix neighbouring colours.
    image.setRect({0, 0, 64, 50});
    image.show(true);
    PixelImage p = paintAlone(image);
    EXPECT_EQ(p.pixel(2, 2), test::cellColour(0, 0));
    EXPECT_EQ(p.pixel(61, 47), test::cellColour(2, 2));
    EXPECT_EQ(p.pixel(32, 3), test::cellColour(1, 0));
    EXPECT_EQ(p.pixel(3, 25), test::cellColour(0, 1));
    EXPECT_EQ(p.pixel(32, 25), test::cellColour(1, 1));
}

TEST(TextLabel, SizesItselfToItsText) {
    test::Frame frame(300, 100);
    auto label = makeRef<TextLabel>("Short");
    frame.root->addChild(label.get());
    Size shortSize = label->getSize();
    EXPECT_GT(shortSize.width, 0);
    // Of a text with a line break only the first line is kept in this call.
    label->setText("A much longer line of text\nsecond line", true);
    EXPECT_EQ(label->getText(), "A much longer line of text");
    EXPECT_GT(label->getSize().width, shortSize.width);
    // The container placed it again: still centred.
    Rect r = label->getRect();
    // Halving an odd width drops half a pixel, hence the tolerance of 1 around the middle of the
    // 300 wide frame.
    EXPECT_NEAR(r.left + r.width() / 2, 150, 1);
}

TEST(TextLabel, TooLongTextEndsInAnEllipsis) {
    TextLabel label(std::string("WWWWWWWWWWWWWWWWWWWW"));
    label.show(true);
    Size full = label.getSize();
    // Half the natural width forces the text to be cut. paintAlone takes its picture size from
    // this rectangle, so the loops below stay inside the picture.
    label.setRect({0, 0, full.width / 2, full.height});
    PixelImage clipped = paintAlone(label);
    // The ellipsis: the last third of the narrowed label holds a few dots,
    // not the solid strokes of W.
    TextLabel dots(std::string("..."));
    Size dotsSize = dots.getSize();
    int inked = 0, inkedUnderDots = 0;
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width / 2; ++x) {
            if (clipped.pixel(x, y) == kGrey) continue;
            ++inked;
            // Counts the ink in a strip at the right end, one pixel wider than a label that holds
            // just three dots.
            if (x >= full.width / 2 - dotsSize.width - 1) ++inkedUnderDots;
        }
    EXPECT_GT(inked, 0);
    EXPECT_GT(inkedUnderDots, 0);
    // Less than a quarter of all ink may lie in that strip. Letters running on to the edge would
    // fill it as densely as the rest.
    EXPECT_LT(inkedUnderDots * 4, inked) << "the end holds small dots only";
}

}  // namespace
}  // namespace lh
