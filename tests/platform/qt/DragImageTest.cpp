/*
 * Checks the small picture that follows the pointer during a drag: which part of a strip it shows,
 * where it sits and that it does not count as the window under the pointer. An image is cut from
 * the strip at construction and stays hidden until the first moveTo, which places its hotspot on
 * the given point.
 */
#include "platform/qt/DragImage.h"

#include <gtest/gtest.h>

#include "platform/qt/Canvas.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"

namespace lh {
namespace {

struct Plain : WindowHandler {
    void onWindowPaint(Canvas& canvas) override {
        canvas.fillRect(canvas.clipBox(), rgb(255, 255, 255));
    }
};

// Two frames of 8 x 6 side by side: frame 0 red, frame 1 blue, each with a
// masked first column.
PixelImage twoFrames() {
    PixelImage strip(16, 6, rgb(200, 0, 0));
    strip.fillRect({8, 0, 16, 6}, rgb(0, 0, 200));
    strip.fillRect({0, 0, 1, 6}, kMaskKey);
    strip.fillRect({8, 0, 9, 6}, kMaskKey);
    return strip;
}

TEST(DragImage, ShowsOneFrameWithItsHotspotOnThePointer) {
    const PixelImage strip = twoFrames();
    DragImage image(strip.view(), {8, 0, 16, 6}, kMaskKey, {4, 3});
    EXPECT_FALSE(image.isShown());
    EXPECT_EQ(image.size(), (Size{8, 6}));
    // Coordinates count from the frame's corner, so (3, 2) is column 11 of the strip, and (0, 2)
    // is the masked column 8.
    EXPECT_EQ(image.pixel(3, 2), rgb(0, 0, 200)) << "frame 1";
    EXPECT_EQ(image.pixel(0, 2), kColorNone) << "the mask colour is left out";
    // Column 8 lies just past a frame 8 wide, and outside pixels read as no colour.
    EXPECT_EQ(image.pixel(8, 0), kColorNone);

    image.moveTo({300, 200});
    processEvents();
    EXPECT_TRUE(image.isShown());
    // The position is the pointer less the hotspot: 300 - 4 = 296 and 200 - 3 = 197.
    EXPECT_EQ(image.position(), (Point{296, 197}));
    image.moveTo({310, 220});
    EXPECT_EQ(image.position(), (Point{306, 217}));
    image.hide();
    EXPECT_FALSE(image.isShown());
}

TEST(DragImage, IsNeverTheWindowUnderThePointer) {
    Plain plain;
    auto top = Window::createTopLevel(&plain, "under the drag image");
    top->setRect(Rect::fromSize(250, 150, 120, 100));
    top->show(true);
    const PixelImage strip = twoFrames();
    DragImage image(strip.view(), {0, 0, 8, 6}, kMaskKey, {4, 3});
    image.moveTo({300, 200});
    processEvents();
    ASSERT_TRUE(image.isShown());
    // The image covers this point too, so finding the window below proves it is passed over.
    EXPECT_EQ(Window::fromPoint({300, 200}), top.get());
    EXPECT_EQ(Window::fromPoint({10, 10}), nullptr);
}

TEST(DragImage, WithoutMaskEveryPixelShows) {
    const PixelImage strip = twoFrames();
    DragImage image(strip.view(), {0, 0, 8, 6}, kColorNone, {0, 0});
    // With no mask given, the key colour is drawn like any other.
    EXPECT_EQ(image.pixel(0, 0), kMaskKey);
    // The strip is 16 wide, so columns 20 to 28 leave nothing to show, and moveTo keeps the image
    // hidden.
    DragImage empty(strip.view(), {20, 0, 28, 6}, kColorNone, {0, 0});  // outside the strip
    empty.moveTo({5, 5});
    EXPECT_FALSE(empty.isShown());
    EXPECT_EQ(empty.size(), (Size{0, 0}));
}

}  // namespace
}  // namespace lh
