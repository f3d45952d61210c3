/*
 * Draws small images through Picture and PictureCanvas into a pixel buffer and reads single pixels
 * back. HalfAndHalf supplies 1, 3 or 4 bytes a pixel in two flat colours, so a sample tells which
 * half of the source it came from. The samples lie away from the colour edge, where scaling could
 * mix the halves, and are compared with a tolerance.
 */
#include "ui/PictureCanvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/Dib.h"
#include "imaging/Picture.h"
#include "platform/qt/Canvas.h"

namespace lh {
namespace {

// An image of `bpp` bytes a pixel whose left half is one colour and right half
// another (grey images: their red values), with padded rows as every image has.
class HalfAndHalf : public Dib {
public:
    HalfAndHalf(int32_t width, int32_t height, int32_t bpp, Color left, Color right)
        : width_(width), height_(height) {
        stride_ = static_cast<int32_t>(rowStride(width, bpp));
        // With 6 pixels of 3 bytes a row holds 18 bytes of pixels but is 20 long, so row 1 starts
        // at byte 20. A reader that took the rows as packed would pick up this noise.
        bits_.assign(static_cast<size_t>(stride_) * height, 0xEE);  // padding shows as noise
        std::memset(&info_, 0, sizeof info_);
        info_.bmiHeader.biSize = 40;
        info_.bmiHeader.biWidth = width;
        // A negative height marks the rows as top-down, which matches the loop below: y = 0 is
        // written at the start of bits_.
        info_.bmiHeader.biHeight = -height;
        info_.bmiHeader.biPlanes = 1;
        info_.bmiHeader.biBitCount = static_cast<uint16_t>(bpp * 8);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                Color c = x < width / 2 ? left : right;
                uint8_t* p = &bits_[static_cast<size_t>(y) * stride_ + x * bpp];
                if (bpp == 1) {
                    p[0] = redOf(c);
                    continue;
                }
                p[0] = blueOf(c);
                p[1] = greenOf(c);
                p[2] = redOf(c);
                if (bpp == 4) p[3] = 0;  // the spare byte is no alpha
            }
    }
    const BitmapInfo* bitmapInfo() const override { return &info_; }
    uint8_t* bits() const override { return const_cast<uint8_t*>(bits_.data()); }
    const BitmapInfoHeader* header() const override { return &info_.bmiHeader; }
    int32_t byteSize() const override { return static_cast<int32_t>(bits_.size()); }
    DibSize size() const override { return {width_, height_}; }

private:
    int32_t width_, height_, stride_ = 0;
    std::vector<uint8_t> bits_;
    BitmapInfo info_;
};

bool near(Color a, Color b) {
    // The arguments are widened to int and the smaller is taken from the larger, so the difference
    // cannot wrap or go negative.
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(redOf(a), redOf(b)) < 12 && d(greenOf(a), greenOf(b)) < 12 &&
           d(blueOf(a), blueOf(b)) < 12;
}

TEST(PictureCanvas, DrawsImagesOfEveryDepthStretched) {
    struct Case {
        int32_t bpp;
        Color left, right;
        Color seenLeft, seenRight;
    };
    const Color red = rgb(220, 30, 20), blue = rgb(10, 40, 230);
    const Case cases[] = {
        {3, red, blue, red, blue},
        {4, red, blue, red, blue},
        {1, rgb(40, 0, 0), rgb(200, 0, 0), rgb(40, 40, 40), rgb(200, 200, 200)},
    };
    for (const auto& c : cases) {
        // Six pixels wide: rows of 3-byte and of 1-byte pixels carry padding.
        RefPtr<Dib> image(new HalfAndHalf(6, 3, c.bpp, c.left, c.right));
        Picture picture(image.get(), false);
        PixelImage target(140, 80, rgb(255, 255, 255));
        {
            // The block ends both canvases before target is read.
            Canvas canvas(target);
            PictureCanvas onCanvas(canvas);
            // The picture covers (10, 10) to (130, 70) with the colour edge at x = 70. The sample
            // at (120, 40) falls in source column 110 / 20 = 5 and the one at (40, 68) in row 58 /
            // 20 = 2, the last of each.
            picture.draw(onCanvas, 10, 10, 20.0);  // 120 x 60
        }
        EXPECT_EQ(target.pixel(5, 5), rgb(255, 255, 255)) << c.bpp << ": outside untouched";
        EXPECT_EQ(target.pixel(135, 75), rgb(255, 255, 255)) << c.bpp;
        EXPECT_TRUE(near(target.pixel(20, 40), c.seenLeft)) << c.bpp << " bytes a pixel";
        EXPECT_TRUE(near(target.pixel(120, 40), c.seenRight)) << c.bpp << " bytes a pixel";
        EXPECT_TRUE(near(target.pixel(40, 68), c.seenLeft)) << c.bpp << ": stretched down";
    }
}

}  // namespace
}  // namespace lh
