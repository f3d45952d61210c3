/*
 * Draws on small pictures in memory and reads single pixels back to check text placement, masked
 * and scaled copies, origin, clip and inverted frames; the last test saves and loads a picture.
 * Rectangles are given as left, top, right, bottom, with right and bottom just outside, so {2, 3,
 * 12, 9} is 10 by 6. Canvas calls take logical coordinates while image.pixel takes those of the
 * picture: after translate(5, 5), logical 0, 0 is pixel 5, 5.
 */
#include "platform/qt/Canvas.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/TempDir.h"

namespace lh {
namespace {

// The columns of `image` that hold a pixel differing from `background`.
std::pair<int, int> inkColumns(const PixelImage& image, Color background) {
    // Stays -1, -1 when no pixel differs. Otherwise the columns are walked from left to right, so
    // ink in columns 3 to 7 gives {3, 7}; one differing pixel settles a column.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(Canvas, TextIsAlignedInsideItsRectangle) {
    struct Case {
        uint32_t format;
        int minFirst;
        int maxLast;
    };
    // Wide bounds on a picture of 100 columns leave room for differing fonts. A blank picture
    // gives a first column of -1, which fails even the lowest bound, 0.
    const Case cases[] = {{kTextLeft, 0, 30}, {kTextCenter, 30, 70}, {kTextRight, 70, 99}};
    for (const auto& c : cases) {
        PixelImage image(100, 20, rgb(255, 255, 255));
        Canvas canvas(image);
        canvas.drawText("Ab", {0, 0, 100, 20}, c.format | kTextSingleLine | kTextVCenter);
        auto [first, last] = inkColumns(image, rgb(255, 255, 255));
        EXPECT_GE(first, c.minFirst) << c.format;
        EXPECT_LE(last, c.maxLast) << c.format;
        EXPECT_GE(last, first) << "nothing drawn for format " << c.format;
    }
}

TEST(Canvas, LongTextStaysInsideItsRectangle) {
    PixelImage image(100, 20, rgb(255, 255, 255));
    Canvas canvas(image);
    canvas.drawText("A very long caption that does not fit", {10, 0, 50, 20},
                    kTextSingleLine | kTextEndEllipsis | kTextNoPrefix);
    auto [first, last] = inkColumns(image, rgb(255, 255, 255));
    EXPECT_GE(first, 10);
    // The right edge, 50, is already outside, so 49 is the last column allowed.
    EXPECT_LT(last, 50);
    // The end of the space holds the ellipsis dots, so ink reaches near the end.
    EXPECT_GT(last, 35);
}

TEST(Canvas, MaskedPixelsLeaveTheKeyColourOut) {
    PixelImage art(4, 2, rgb(10, 20, 30));
    art.setPixel(1, 0, kMaskKey);
    PixelImage image(6, 4, rgb(255, 255, 255));
    Canvas canvas(image);
    // Copies the left 2 by 2 part of the art to 1, 1. Its key pixel at 1, 0 would land on 2, 1,
    // which therefore keeps the white ground.
    canvas.drawPixels(art.view(), {0, 0, 2, 2}, {1, 1}, kMaskKey);
    EXPECT_EQ(image.pixel(1, 1), rgb(10, 20, 30));
    EXPECT_EQ(image.pixel(2, 1), rgb(255, 255, 255));  // the key colour
    EXPECT_EQ(image.pixel(3, 1), rgb(255, 255, 255));  // outside the frame
    canvas.drawPixels(art.view(), {0, 0, 2, 2}, {3, 1});
    EXPECT_EQ(image.pixel(4, 1), kMaskKey);  // unmasked copies everything
}

TEST(Canvas, OriginAndClipAreLogical) {
    PixelImage image(20, 20, rgb(0, 0, 0));
    Canvas canvas(image);
    canvas.translate(5, 5);
    // The clip box is the whole picture seen from the moved origin: 0 to 20 becomes -5 to 15.
    EXPECT_EQ(canvas.clipBox(), (Rect{-5, -5, 15, 15}));
    canvas.save();
    canvas.intersectClip({0, 0, 4, 4});
    EXPECT_EQ(canvas.clipBox(), (Rect{0, 0, 4, 4}));
    // Asks for the whole picture, but the clip lets through only logical 0 to 3, which are pixels
    // 5 to 8; 4, 4 and 9, 9 lie just outside.
    canvas.fillRect({-5, -5, 15, 15}, rgb(255, 0, 0));
    canvas.restore();
    EXPECT_EQ(image.pixel(5, 5), rgb(255, 0, 0));
    EXPECT_EQ(image.pixel(9, 9), rgb(0, 0, 0));
    EXPECT_EQ(image.pixel(4, 4), rgb(0, 0, 0));
    // The origin was moved before save(), so it still holds after restore(). With a thickness of 2
    // the frame covers logical 0 and 1 on the left, and pixel 6, 6 is logical 1, 1.
    canvas.frameRect({0, 0, 10, 10}, rgb(0, 255, 0), 2);
    EXPECT_EQ(image.pixel(6, 6), rgb(0, 255, 0));
    EXPECT_EQ(image.pixel(12, 12), rgb(0, 0, 0));  // logical 7, 7: inside the frame
}

TEST(Canvas, StretchScalesThePicture) {
    PixelImage art(2, 1, rgb(255, 0, 0));
    art.setPixel(1, 0, rgb(0, 0, 255));
    PixelImage image(8, 4, rgb(0, 0, 0));
    Canvas canvas(image);
    canvas.stretchPixels(art.view(), {0, 0, 2, 1}, {0, 0, 8, 4}, false);
    // Each source pixel becomes four columns wide, with the border between columns 3 and 4.
    // Columns 1 and 6 are well away from it.
    EXPECT_EQ(image.pixel(1, 2), rgb(255, 0, 0));
    EXPECT_EQ(image.pixel(6, 2), rgb(0, 0, 255));
}

TEST(Canvas, InvertedFrameTouchesEachOutlinePixelOnceAndUndoesItself) {
    const Color ground = rgb(10, 200, 30);
    // Each channel is 255 minus the ground's: 10 becomes 245, 200 becomes 55 and 30 becomes 225.
    const Color inverted = rgb(245, 55, 225);
    struct Case {
        Rect rect;
        const char* name;
    };
    // In the thin cases opposite sides fall on the same pixels. Inverting each side on its own
    // would flip those twice and leave them looking untouched.
    const Case cases[] = {{{2, 3, 12, 9}, "10 x 6"},
                          {{4, 4, 9, 5}, "one row"},
                          {{4, 2, 5, 8}, "one column"},
                          {{6, 6, 7, 7}, "one pixel"}};
    for (const auto& c : cases) {
        PixelImage image(16, 12, ground);
        {
            Canvas canvas(image);
            canvas.invertFrame(c.rect);
        }
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const Rect& r = c.rect;
                const bool inside = r.contains({x, y});
                // For {4, 4, 9, 5} the top row and the bottom row are both 4, so all five pixels
                // count as edge.
                const bool edge =
                    inside && (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
                ASSERT_EQ(image.pixel(x, y), edge ? inverted : ground)
                    << c.name << " at " << x << "," << y;
            }
        {
            Canvas canvas(image);
            canvas.invertFrame(c.rect);
        }
        EXPECT_EQ(image.pixel(c.rect.left, c.rect.top), ground) << c.name;
        EXPECT_EQ(image.pixel(c.rect.right - 1, c.rect.bottom - 1), ground) << c.name;
    }
}

TEST(Canvas, NeedsPaintFollowsTheClipAndTheOrigin) {
    PixelImage image(40, 30);
    Canvas canvas(image);
    // A partial overlap is enough: the rectangle runs past the 40 by 30 picture but covers columns
    // 35 to 39.
    EXPECT_TRUE(canvas.needsPaint({35, 25, 50, 50}));
    EXPECT_FALSE(canvas.needsPaint({40, 0, 50, 10}));
    canvas.translate(10, 10);
    EXPECT_FALSE(canvas.needsPaint({30, 0, 40, 5}));  // x 40 and more on the picture
    EXPECT_TRUE(canvas.needsPaint({-10, -10, -9, -9}));
    canvas.intersectClip({0, 0, 5, 5});
    // The rectangle starts at 5, where the clip ends; touching is not overlapping.
    EXPECT_FALSE(canvas.needsPaint({5, 0, 8, 5}));
    EXPECT_FALSE(canvas.needsPaint({}));
}

TEST(PixelImage, SavedPictureReadsBackAndDamagedOneIsNull) {
    TempDir dir;
    PixelImage picture(5, 3, rgb(10, 20, 30));
    picture.setPixel(4, 2, rgb(250, 128, 0));
    ASSERT_TRUE(picture.save(dir.file("shot.png")));
    const PixelImage read = PixelImage::load(dir.file("shot.png"));
    // Asserted, so that a failed load stops here before any pixel is read from it.
    ASSERT_EQ(read.width(), 5);
    ASSERT_EQ(read.height(), 3);
    EXPECT_EQ(read.pixel(0, 0), rgb(10, 20, 30));
    EXPECT_EQ(read.pixel(4, 2), rgb(250, 128, 0));

    // Starts like a PNG file but goes wrong within the signature. The unnamed stream is closed at
    // the end of the statement, so the bytes are on file before load() reads them.
    std::ofstream(dir.file("damaged.png")) << "\x89PNG\r\n not really";
    EXPECT_TRUE(PixelImage::load(dir.file("damaged.png")).isNull());
    EXPECT_TRUE(PixelImage::load(dir.file("missing.png")).isNull());
}

}  // namespace
}  // namespace lh
