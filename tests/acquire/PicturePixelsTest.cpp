/*
 * Checks how pictures expose, scale, draw, copy and level their pixels. Most tests build a Pixels
 * buffer in memory, hand its bytes and header to a JpegPictureFile, and compare the results with
 * values worked out by hand. The picture works on that buffer directly, so some tests read results
 * back from the buffer, and the Pixels object must outlive the picture. CanvasRecorder stands in
 * for a drawing surface, and histogramImage supplies images with a known brightness distribution
 * for the levelling tests.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "acquire/AutoLevels.h"
#include "acquire/JpegPictureFile.h"
#include "acquire/PictureFile.h"
#include "acquire/PictureWorkBuffer.h"
#include "acquire/PixelView.h"
#include "acquire/TiffPictureFile.h"
#include "imaging/Dib.h"
#include "imaging/ImageCanvas.h"

namespace lh {
namespace {

// Pixels of a picture made in memory: 24 or 32 bits, rows padded to 4.
struct Pixels {
    Pixels(int32_t w, int32_t h, int32_t bytesPerPixel, uint8_t fill = 0)
        : width(w),
          height(h),
          step(bytesPerPixel),
          stride(static_cast<int32_t>(Dib::rowStride(w, bytesPerPixel))),
          bytes(size_t(stride) * h, fill) {
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        // The negative height marks the rows as top-down, which matches at(), where row 0 lies at
        // the start of the buffer.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<uint16_t>(bytesPerPixel * 8);
    }
    uint8_t* at(int32_t x, int32_t y) {
        return bytes.data() + size_t(y) * stride + size_t(x) * step;
    }
    // Writes three bytes only. With 4-byte pixels the fourth keeps the constructor's fill value,
    // which the levelling test uses to show that alpha is left alone.
    void set(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t* p = at(x, y);
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
    // The view borrows the vector's memory, so it is good only while this object lives and its
    // bytes are not reallocated.
    PixelView view() { return {bytes.data(), stride, step, width, height, step == 4}; }

    // The order matters: members are initialised as declared, and bytes takes its size from
    // stride, so stride has to come first.
    int32_t width, height, step, stride;
    std::vector<uint8_t> bytes;
    BitmapInfo info{};
};

// Drops any fourth byte and widens the rest to int, so that a failed comparison prints numbers.
std::vector<int> bgr(const uint8_t* p) {
    return {p[0], p[1], p[2]};
}

TEST(PicturePixels, ViewOfAJpegPictureCountsItsRowPadding) {
    // Five pixels of 3 bytes fill 15 bytes and the row is padded to 16, hence a padding of 1 and a
    // row step of 16 below.
    Pixels pixels(5, 2, 3);
    JpegPictureFile picture(pixels.bytes.data(), pixels.info, false);
    PictureDibInfo info = picture.dibInfo();
    EXPECT_EQ(info.pixels, pixels.bytes.data());
    EXPECT_EQ(info.rowPadding, 1);
    EXPECT_FALSE(info.hasAlpha);
    PixelView view = picture.pixelView();
    EXPECT_EQ(view.pixelStep, 3);
    EXPECT_EQ(view.rowStep, 16);
    int32_t w, h;
    picture.imageSize(&w, &h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 2);

    // Three pixels of 4 bytes make 12, already a multiple of 4, so there is no padding here.
    Pixels wide(3, 2, 4);
    JpegPictureFile withAlpha(wide.bytes.data(), wide.info, false);
    EXPECT_EQ(withAlpha.pixelView().pixelStep, 4);
    EXPECT_EQ(withAlpha.pixelView().rowStep, 12);
    EXPECT_TRUE(withAlpha.pixelView().hasAlpha);
}

TEST(PicturePixels, FitRatioAndScaledSizeFollowTheLoadedSize) {
    Pixels pixels(200, 100, 3);
    JpegPictureFile picture(pixels.bytes.data(), pixels.info, false);
    struct Case {
        int32_t w, h;
        bool enlarge;
        double ratio;
    };
    // The ratio is the smaller of the two side ratios: 300x50 gives min(1.5, 0.5) = 0.5. Without
    // enlarging it is capped at 1, so 400x200 gives 1.0 instead of 2.0. An empty target side gives
    // 0.
    const Case cases[] = {{400, 200, false, 1.0}, {400, 200, true, 2.0}, {100, 100, false, 0.5},
                          {300, 50, false, 0.5},  {100, 300, true, 0.5}, {200, 100, false, 1.0},
                          {0, 100, false, 0.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(picture.fitRatio(c.w, c.h, c.enlarge), c.ratio) << c.w << "x" << c.h;

    struct Size {
        double scale;
        int32_t w, h;
    };
    // Sides are cut down to whole pixels but kept at 1 or more: 200 * 0.333 = 66.6 becomes 66,
    // while 200 * 0.004 = 0.8 becomes 1.
    const Size sizes[] = {{0.5, 100, 50}, {0.333, 66, 33}, {0.004, 1, 1}, {2.0, 400, 200}};
    for (const Size& s : sizes) {
        DibSize size = picture.scaledSize(s.scale);
        EXPECT_EQ(size.width, s.w) << s.scale;
        EXPECT_EQ(size.height, s.h) << s.scale;
    }
    EXPECT_EQ(JpegPictureFile().scaledSize(1.0), DibSize{});
}

// Notes what it was asked to draw instead of drawing. The drawn pointer stays null if no call
// came, and it serves for comparison only, since the recorder keeps no pixels.
struct CanvasRecorder : ImageCanvas {
    void drawStretched(const Dib& image, const DibRect& target) override {
        drawn = image.bits();
        size = image.size();
        rect = target;
    }
    const uint8_t* drawn = nullptr;
    DibSize size;
    DibRect rect;
};

TEST(PicturePixels, DrawScaledDrawsTheWholePictureInItsScaledSize) {
    Pixels pixels(40, 30, 3);
    JpegPictureFile picture(pixels.bytes.data(), pixels.info, false);
    CanvasRecorder canvas;
    // 40 * 0.25 = 10 and 30 * 0.25 = 7.5, cut to 7. The target holds edges, not a size: 5 + 10 =
    // 15 and 7 + 7 = 14.
    DibSize drawn = picture.drawScaled(canvas, 5, 7, 0.25);
    EXPECT_EQ(drawn, (DibSize{10, 7}));
    EXPECT_EQ(canvas.drawn, pixels.bytes.data());
    // The canvas receives the full-size pixels; the shrinking is left to it through the target
    // rectangle.
    EXPECT_EQ(canvas.size, (DibSize{40, 30}));
    EXPECT_EQ(canvas.rect, (DibRect{5, 7, 15, 14}));

    CanvasRecorder untouched;
    EXPECT_EQ(JpegPictureFile().drawScaled(untouched, 0, 0, 1.0), DibSize{});
    EXPECT_EQ(untouched.drawn, nullptr);
}

TEST(PicturePixels, ScaledCopyIsA24BitFitNeverEnlarged) {
    // One colour throughout, so averaging neighbouring pixels cannot change the expected value.
    Pixels pixels(200, 100, 4, 0);
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 200; ++x) pixels.set(x, y, 10, 120, 230);
    JpegPictureFile picture(pixels.bytes.data(), pixels.info, false);
    struct Case {
        int32_t w, h, outW, outH;
    };
    // A height of 0 stands for no copy at all. Fitting 200x100 into 1x1 gives a height of 0.5,
    // which is cut to 0 and refused, unlike scaledSize, which would raise it to 1. 400x400 stays
    // at the picture's own 200x100.
    const Case cases[] = {{50, 50, 50, 25}, {1, 1, 1, 0}, {2, 1, 2, 1}, {400, 400, 200, 100}};
    for (const Case& c : cases) {
        auto copy = picture.scaledCopy(c.w, c.h);
        if (c.outH == 0) {
            EXPECT_FALSE(copy) << c.w << "x" << c.h;
            continue;
        }
        ASSERT_TRUE(copy) << c.w << "x" << c.h;
        PictureDibInfo info = copy->dibInfo();
        EXPECT_EQ(info.width, c.outW);
        EXPECT_EQ(info.height, c.outH);
        EXPECT_EQ(info.info->bmiHeader.biBitCount, 24);
        EXPECT_LT(info.info->bmiHeader.biHeight, 0);
        EXPECT_EQ(bgr(info.pixels), (std::vector<int>{10, 120, 230})) << c.w << "x" << c.h;
    }
    EXPECT_FALSE(JpegPictureFile().scaledCopy(10, 10));
}

TEST(PicturePixels, CreatingFromAViewCopiesIntoThePicturesOwnFormat) {
    Pixels source(3, 2, 3);
    source.set(2, 1, 1, 2, 3);
    auto jpeg = createPictureFromView(kPictureJpeg, source.view());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->type(), kPictureJpeg);
    PixelView v = jpeg->pixelView();
    EXPECT_NE(v.pixels, source.bytes.data());
    EXPECT_EQ(v.rowStep, 12);
    EXPECT_EQ(bgr(v.row(1) + 2 * 3), (std::vector<int>{1, 2, 3}));

    // TIFF is refused while tiffEnabled is off; the BMP type and an empty view are refused as
    // well.
    EXPECT_FALSE(createPictureFromView(kPictureTiff, source.view()));
    EXPECT_FALSE(createPictureFromView(kPictureBmp, source.view()));
    EXPECT_FALSE(createPictureFromView(kPictureJpeg, PixelView{}));
    tiffEnabled = true;
    auto tiff = createPictureFromView(kPictureTiff, source.view());
    // Switched off before the assertion, because a failed ASSERT leaves the test at once and the
    // global flag would stay on for later tests.
    tiffEnabled = false;
    ASSERT_TRUE(tiff);
    PictureDibInfo info = tiff->dibInfo();
    EXPECT_EQ(info.rowPadding, 0);
    EXPECT_TRUE(info.hasAlpha);
    // The 24-bit source became 4-byte pixels without row padding, so (2, 1) lies at (1 * 3 + 2) *
    // 4 = 20, with alpha filled in as 255.
    const uint8_t* p = info.pixels + (1 * 3 + 2) * 4;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{1, 2, 3, 255}));
}

TEST(PicturePixels, WorkBufferWritesBackInPlaceOrReplacesThePicture) {
    Pixels pixels(5, 3, 3, 40);
    std::unique_ptr<PictureFile> holder =
        std::make_unique<JpegPictureFile>(pixels.bytes.data(), pixels.info, false);
    // Kept to show that a work buffer of the picture's own size changes the pixels and leaves the
    // same object in the holder.
    PictureFile* original = holder.get();
    {
        PictureWorkBuffer work(holder);
        ASSERT_EQ(work.width(), 5);
        EXPECT_EQ(work.view().rowStep, 15);  // unpadded
        EXPECT_EQ(work.view().pixels[0], 40);
        work.view().row(2)[4 * 3] = 99;
        work.writeBack();
    }
    EXPECT_EQ(holder.get(), original);
    EXPECT_EQ(pixels.at(4, 2)[0], 99);
    EXPECT_EQ(pixels.bytes[15], 40);  // the row padding is not part of the picture

    // A size other than the picture's makes writeBack put a new picture into the holder, so
    // pointers to the earlier picture must not be used afterwards.
    PictureWorkBuffer smaller(holder, 2, 2);
    smaller.view().pixels[0] = 7;
    smaller.writeBack();
    // A new picture of the smaller size takes the old one's place; its pixels
    // are its own, so the caller's buffer keeps what it held.
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->type(), kPictureJpeg);
    EXPECT_NE(holder->pixelView().pixels, pixels.bytes.data());
    int32_t w, h;
    holder->loadedSize(&w, &h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(holder->pixelView().pixels[0], 7);
    EXPECT_EQ(pixels.at(0, 0)[0], 40);
}

// 40 pixels of grey `a`, 20 of `b`, 40 of `c`, then one coloured pixel
// (the last one) replacing a `b`.
Pixels histogramImage(int32_t step, uint8_t a, uint8_t b, uint8_t c) {
    // The fill of 77 remains in the alpha bytes of 4-byte pixels and in the row padding of 3-byte
    // ones.
    Pixels pixels(10, 10, step, 77);
    for (int32_t i = 0; i < 100; ++i) {
        // Ten pixels to a row put a in rows 0 to 3, b in rows 4 and 5, and c in rows 6 to 9. The
        // median falls among the b pixels, so b decides which curve applies.
        uint8_t v = i < 40 ? a : i < 60 ? b : c;
        pixels.set(i % 10, i / 10, v, v, v);
    }
    return pixels;
}

TEST(AutoLevelsTest, BrightMedianOnlyStretchesTheContrast) {
    Pixels pixels = histogramImage(4, 150, 175, 200);
    pixels.set(5, 5, 100, 175, 50);  // one of the 175s, now coloured
    autoLevelsView(pixels.view());
    // Identity curve, clipped at 150 and 200: 175 lands on 127.
    EXPECT_EQ(bgr(pixels.at(0, 0)), (std::vector<int>{0, 0, 0}));
    // (175 - 150) * 255 / (200 - 150) = 127.5, cut to 127.
    EXPECT_EQ(bgr(pixels.at(4, 4)), (std::vector<int>{127, 127, 127}));
    EXPECT_EQ(bgr(pixels.at(9, 9)), (std::vector<int>{255, 255, 255}));
    // Colour kept: part shift, part scale by saturation.
    const uint8_t* coloured = pixels.at(5, 5);
    // Green 175 goes to 127. Shifting by -48 gives blue 52 and red 2; scaling by 127/175 gives
    // about 72.6 and 36.3. Weighting the scaled values by (175 - 50) / 255 = 0.49 gives 62.1 and
    // 18.8, which agree with the expected 62 and 18.
    EXPECT_EQ(coloured[0], 62);
    EXPECT_GE(coloured[1], 126);
    EXPECT_LE(coloured[1], 127);
    EXPECT_EQ(coloured[2], 18);
    for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(pixels.at(i % 10, i / 10)[3], 77) << i;
}

TEST(AutoLevelsTest, DarkMedianIsLiftedByTheGammaCurve) {
    Pixels pixels = histogramImage(3, 20, 60, 100);
    autoLevelsView(pixels.view());
    // Median 60: gamma ln 0.5 / ln(60/255), softened below 0.6; 60 maps to
    // (113 - 61) * 255 / (151 - 61).
    EXPECT_EQ(bgr(pixels.at(0, 0)), (std::vector<int>{0, 0, 0}));
    // The curve takes 20, 60 and 100 to 61, 113 and 151. Stretching 61..151 over the full range
    // gives 52 * 255 / 90 = 147.3, cut to 147.
    EXPECT_EQ(bgr(pixels.at(5, 5)), (std::vector<int>{147, 147, 147}));
    EXPECT_EQ(bgr(pixels.at(9, 9)), (std::vector<int>{255, 255, 255}));
}

TEST(AutoLevelsTest, EqualTableEndsLeaveThePixelsUnchanged) {
    // With a single grey, the lower and upper clipping points coincide and there is no range to
    // stretch. Black and white cover the ends of the scale.
    for (uint8_t grey : {uint8_t(0), uint8_t(90), uint8_t(255)}) {
        Pixels pixels(10, 10, 3, grey);
        std::vector<uint8_t> before = pixels.bytes;
        autoLevelsView(pixels.view());
        EXPECT_EQ(pixels.bytes, before) << int(grey);
    }
}

TEST(AutoLevelsTest, PictureFileLevelsItsLoadedPixels) {
    Pixels pixels = histogramImage(3, 150, 175, 200);
    JpegPictureFile picture(pixels.bytes.data(), pixels.info, false);
    picture.autoLevels();
    EXPECT_EQ(bgr(pixels.at(4, 4)), (std::vector<int>{127, 127, 127}));
    JpegPictureFile().autoLevels();  // nothing loaded: nothing to do
}

}  // namespace
}  // namespace lh
