#include "imaging/DibMask.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Exception.h"
#include "imaging/CropOp.h"
#include "imaging/DibPoint.h"
#include "imaging/DibSection.h"

namespace lh {
namespace {

TEST(DibPoint, NormalisesToARectangleAndBack) {
    DibPoint p;
    p.set(150, 75, {100, 50, 300, 150});
    EXPECT_DOUBLE_EQ(p.x, 0.25);
    EXPECT_DOUBLE_EQ(p.y, 0.25);
    EXPECT_EQ(p.toPixel({0, 0, 1000, 500}), (PixelPoint{250, 125}));
    EXPECT_EQ((DibPoint{0.999, 0.5}).toPixel({10, 10, 20, 20}), (PixelPoint{19, 15}))
        << "truncated toward zero";
}

TEST(DibPoint, EmptyRectangleThrowsTheSystemsException) {
    DibPoint p{0.5, 0.5};
    for (const DibRect& r : {DibRect{10, 10, 10, 20}, DibRect{10, 10, 20, 10}}) {
        try {
            p.set(3, 4, r);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.message(), "Cannot set DibPoint from empty rect.");
        } catch (const std::exception&) {
            FAIL() << "a standard exception escapes the command boundary";
        }
    }
    EXPECT_EQ(p.x, 0.5) << "unchanged";
}

TEST(DibMask, StartsCentredInTheRatioOfTheImage) {
    DibMask landscape(6, 4, 3000, 2000);
    EXPECT_EQ(landscape.aspectShort, 4);
    EXPECT_EQ(landscape.aspectLong, 6);
    EXPECT_FALSE(landscape.isPortrait());
    // 2400 x 1600 pixels about the centre.
    EXPECT_NEAR(landscape.left, 0.1, 1e-12);
    EXPECT_NEAR(landscape.top, 0.1, 1e-12);
    EXPECT_NEAR(landscape.right, 0.9, 1e-12);
    EXPECT_NEAR(landscape.bottom, 0.9, 1e-12);

    // A square picture: the 800 x 800 start counts as portrait, so the width shrinks.
    DibMask square(4, 6, 1000, 1000);
    EXPECT_NEAR(square.right - square.left, 0.533, 1e-12);
    EXPECT_NEAR(square.bottom - square.top, 0.8, 1e-12);
    EXPECT_NEAR((square.left + square.right) / 2, 0.5, 1e-12);
    EXPECT_TRUE(square.isPortrait());

    DibMask even(5, 5, 300, 200);
    EXPECT_FALSE(even.isPortrait()) << "a 1:1 ratio is never portrait";
}

TEST(DibMask, FreeRatioKeepsEveryEdge) {
    DibMask free(0, 0, 640, 480);
    free.setRect(0.05, 0.2, 0.7, 0.33);
    EXPECT_EQ(free.left, 0.05);
    EXPECT_EQ(free.top, 0.2);
    EXPECT_EQ(free.right, 0.7);
    EXPECT_EQ(free.bottom, 0.33);
    free.setFromPixelRect({64, 48, 128, 480}, {0, 0, 640, 480});
    EXPECT_DOUBLE_EQ(free.left, 0.1);
    EXPECT_DOUBLE_EQ(free.bottom, 1.0);
}

TEST(DibMask, AnchoredEdgesStayPut) {
    DibMask mask(0, 0, 100, 100);
    mask.anchors = DibMask::kLeft | DibMask::kTop;
    mask.setRect(0.3, 0.3, 0.6, 0.7);
    EXPECT_EQ(mask.left, 0.1);
    EXPECT_EQ(mask.top, 0.1);
    EXPECT_EQ(mask.right, 0.6);
    EXPECT_EQ(mask.bottom, 0.7);
}

TEST(DibMask, DraggingOneEdgeKeepsTheRatioAndTheCentre) {
    DibMask mask(4, 6, 3000, 2000);  // starts at (0.1, 0.1, 0.9, 0.9)
    mask.anchors = DibMask::kLeft;   // the right edge is dragged in
    mask.setRect(0.1, 0.1, 0.5, 0.9);
    // About 1200 x 1600 pixels is portrait: the height becomes about 1800
    // pixels (0.9), centred where the rectangle was.
    const double pixel = 1.0 / 1000;
    EXPECT_NEAR(mask.left, 0.1, 1e-12) << "anchored";
    EXPECT_NEAR(mask.right - mask.left, 0.4, pixel);
    EXPECT_NEAR(mask.bottom - mask.top, 0.9, pixel);
    EXPECT_NEAR((mask.top + mask.bottom) / 2, 0.5, 1e-12);
    // The width and height keep 4:6 in image pixels, up to the truncation of a pixel.
    EXPECT_NEAR((mask.right - mask.left) * 3000 * 6, (mask.bottom - mask.top) * 2000 * 4, 6.0);

    // Wider than the picture: the width is the picture's, the height follows,
    // and the rectangle stays inside across.
    DibMask wide(4, 6, 3000, 2000);
    wide.anchors = DibMask::kTop;
    wide.setRect(0.0, 0.0, 1.0, 1.4);
    EXPECT_NEAR(wide.right - wide.left, 1.0, 1e-12);
    EXPECT_NEAR(wide.bottom - wide.top, 1.0, 1e-12);
    EXPECT_GE(wide.left, 0.0);
}

TEST(DibMask, InsideOutRectangleMovesItsAnchors) {
    DibMask mask(0, 0, 200, 100);
    mask.anchors = DibMask::kLeft;
    mask.setFromPixelRect({150, 10, 40, 90}, {0, 0, 200, 100});
    EXPECT_EQ(mask.anchors, DibMask::kRight);
    EXPECT_DOUBLE_EQ(mask.left, 0.2);
    EXPECT_DOUBLE_EQ(mask.right, 0.9) << "the anchored right edge keeps its place";

    DibMask upside(0, 0, 200, 100);
    upside.anchors = DibMask::kBottom;
    upside.setFromPixelRect({20, 80, 60, 30}, {0, 0, 200, 100});
    EXPECT_EQ(upside.anchors, DibMask::kTop);
    EXPECT_DOUBLE_EQ(upside.bottom, 0.8);

    DibMask clipped(0, 0, 200, 100);
    clipped.setFromPixelRect({-50, -10, 300, 50}, {0, 0, 200, 100});
    EXPECT_DOUBLE_EQ(clipped.left, 0.0);
    EXPECT_DOUBLE_EQ(clipped.top, 0.0);
    EXPECT_DOUBLE_EQ(clipped.right, 1.0);
    EXPECT_DOUBLE_EQ(clipped.bottom, 0.5);
}

TEST(DibMask, EmptyBoundsThrowTheSystemsException) {
    DibMask mask(4, 6, 300, 200);
    const DibMask before = mask;
    try {
        mask.setFromPixelRect({0, 0, 10, 10}, {5, 5, 5, 50});
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), "Cannot set DibMask from empty rect.");
    }
    EXPECT_EQ(mask.left, before.left);
    EXPECT_EQ(mask.right, before.right);
}

TEST(DibMask, HitTestNamesTheGrabbedEdges) {
    DibMask mask(0, 0, 100, 100);  // (0.1, 0.1, 0.9, 0.9) of a 200 x 100 view at (0, 0)
    const DibRect view{0, 0, 200, 100};
    struct Case {
        int32_t x, y, zones;
    };
    const Case cases[] = {
        {100, 50, 0},   // inside
        {20, 50, 2},    // on the left edge
        {5, 50, 2},     // left of it
        {190, 50, 8},   // right of the rectangle
        {100, 5, 1},    // above
        {100, 95, 4},   // below
        {10, 5, 3},     // top-left corner
        {195, 95, 12},  // bottom-right corner
        {195, 5, 9},   {5, 95, 6},
        {100, 12, 1},  // inside the rectangle but within the margin of the border
    };
    for (const auto& c : cases)
        EXPECT_EQ(mask.hitTest(c.x, c.y, view, 15), c.zones) << c.x << "," << c.y;
}

TEST(DibMask, EdgeDragsStayInsideThePictureAndCrop) {
    // Drags of the crop frame's bottom or right edge (and corners) to the far
    // border of the shown picture. The new-mask edges at 0.1 truncate a pixel
    // short, so the length fitted to the ratio came out a pixel too long and
    // the far edge passed 1, where the crop refuses the rectangle.
    struct Case {
        int32_t a, b, width, height, anchors;
        DibRect shown, dragged;
    };
    const Case cases[] = {
        {5, 7, 4067, 650, DibMask::kTop, {7, 9, 180, 342}, {78, 42, 108, 354}},
        {4, 6, 1143, 1905, DibMask::kTop, {7, 9, 288, 219}, {35, 38, 259, 222}},
        {8, 10, 2310, 2059, DibMask::kLeft, {7, 9, 110, 149}, {17, 28, 117, 129}},
        {4, 6, 2246, 2108, DibMask::kTop | DibMask::kLeft, {7, 9, 131, 279}, {19, 67, 97, 279}},
        {8, 10, 3904, 1010, DibMask::kTop | DibMask::kLeft, {7, 9, 224, 190}, {87, 27, 189, 209}},
    };
    for (const auto& c : cases) {
        DibMask mask(c.a, c.b, c.width, c.height);
        mask.anchors = c.anchors;
        mask.setFromPixelRect(c.dragged, c.shown);
        EXPECT_GE(mask.left, 0.0) << c.width << " x " << c.height;
        EXPECT_GE(mask.top, 0.0) << c.width << " x " << c.height;
        EXPECT_LE(mask.right, 1.0) << c.width << " x " << c.height;
        EXPECT_LE(mask.bottom, 1.0) << c.width << " x " << c.height;
        // Still the ratio, to a pixel.
        const double w = (mask.right - mask.left) * c.width;
        const double h = (mask.bottom - mask.top) * c.height;
        EXPECT_NEAR(std::max(w, h) * std::min(c.a, c.b), std::min(w, h) * std::max(c.a, c.b),
                    2.0 * std::max(c.a, c.b))
            << c.width << " x " << c.height;
        RefPtr<Dib> image(new DibSection(c.width, c.height, 3));
        RefPtr<CropOp> crop(new CropOp(mask));
        EXPECT_NO_THROW(EXPECT_TRUE(crop->apply(image.get(), nullptr)))
            << c.width << " x " << c.height;
    }
}

TEST(DibMask, RectangleSetPastThePictureIsFittedInside) {
    // A portrait ratio on a landscape picture with the free edge set far past
    // the picture: the bottom below it (top anchored), the top above it
    // (bottom anchored).
    struct Case {
        const char* what;
        int32_t anchors;
        double top, bottom;
    };
    const Case cases[] = {
        {"bottom dragged below", DibMask::kTop, 0.2, 1.6},
        {"top dragged above", DibMask::kBottom, -0.6, 0.8},
    };
    for (const auto& c : cases) {
        DibMask mask(4, 6, 3000, 2000);
        mask.anchors = c.anchors;
        mask.setRect(0.4, c.top, 0.6, c.bottom);
        EXPECT_NEAR(mask.top, 0.0, 1e-12) << c.what;
        EXPECT_NEAR(mask.bottom, 1.0, 1e-12) << c.what << ": the whole height at most";
        EXPECT_NEAR((mask.right - mask.left) * 3000, 2000.0 * 4 / 6, 1.0) << c.what;
        EXPECT_NEAR((mask.left + mask.right) / 2, 0.5, 1e-9) << c.what << ": still centred";
    }
}

}  // namespace
}  // namespace lh
