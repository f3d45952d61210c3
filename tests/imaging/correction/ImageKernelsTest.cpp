/*
 * Checks the pixel kernels one by one on tiny images whose results can be worked out by hand. A
 * kernel takes image descriptions and returns 0 on success, -1 for images that do not fit together
 * and -2 when scratch memory fails; meanHistogram returns its pixel count instead. Many
 * expectations pin down integer details such as truncation, limits and the treatment of edges, so
 * a change in rounding shows up here.
 */
#include "imaging/correction/ImageKernels.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestImage.h"
#include "imaging/correction/EngineMemory.h"

namespace lh {
namespace {

TEST(ImageKernels, BoxAverageUsesBlocksOfTwoOrThreeColumnsAndATruncatedReciprocal) {
    EngineTestImage src(100, 100);
    src.fill(255, 255, 255);
    EngineTestImage dst(40, 50, 0, 1);
    // The destination is wide, yet values are not scaled up: a byte of 255 stays 255.
    ASSERT_EQ(boxAverage(src.image, dst.image), 0);
    // W / w = 2.5: even columns cover 2 x 2 source pixels (exact mean),
    // odd ones 3 x 2, whose reciprocal 65536 / 6 truncates to 10922.
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(dst.at(k, 7, 1), k % 2 == 0 ? 255u : 254u) << "column " << k;

    // The source columns a cell covers: a ramp makes them visible.
    src.fillWith([](int x, int, int) { return static_cast<uint32_t>(x); });
    ASSERT_EQ(boxAverage(src.image, dst.image), 0);
    struct Case {
        int k;
        uint32_t v;
    };
    // Column k starts at trunc(2.5 k) and ends before the start of column k + 1. Each cell covers
    // two rows, so column 2 sums 2 x (5 + 6) = 22, and 22 * 16384 >> 16 = 5.
    const Case cases[] = {{0, 0},     // columns 0, 1: 1 * 2 * 16384 >> 16
                          {1, 2},     // columns 2, 3, 4: 18 * 10922 >> 16 (mean 3)
                          {2, 5},     // columns 5, 6
                          {39, 97}};  // columns 97, 98, 99: 588 * 10922 >> 16
    for (const auto& c : cases) EXPECT_EQ(dst.at(c.k, 0, 0), c.v) << "column " << c.k;
}

TEST(ImageKernels, BoxAverageSwapsChannelsBetweenLayouts) {
    EngineTestImage src(60, 40, 1);  // red, green, blue
    src.fill(10, 20, 30);
    // Cells cover one or two columns here. Both reciprocals are exact, so the flat colours survive
    // and only their order changes.
    EngineTestImage dst(50, 40, 0, 1);
    ASSERT_EQ(boxAverage(src.image, dst.image), 0);
    EXPECT_EQ(dst.at(3, 3, 0), 30u);
    EXPECT_EQ(dst.at(3, 3, 1), 20u);
    EXPECT_EQ(dst.at(3, 3, 2), 10u);
}

TEST(ImageKernels, PointResamplePicksTheNearestSourceColumn) {
    struct Case {
        int from, to;
        std::vector<uint32_t> columns;
    };
    // The first and last columns map onto each other: 6 to 4 steps by 5 / 3, so 1.67 and 3.33
    // round to 2 and 3. A single destination column has no step and takes column 0.
    const Case cases[] = {
        {5, 3, {0, 2, 4}}, {10, 4, {0, 3, 6, 9}}, {6, 4, {0, 2, 3, 5}}, {7, 1, {0}}};
    for (const auto& c : cases) {
        EngineTestImage src(c.from, 2);
        src.fillWith([](int x, int, int) { return static_cast<uint32_t>(x); });
        EngineTestImage dst(c.to, 2);
        ASSERT_EQ(pointResample(src.image, dst.image), 0) << c.from << " -> " << c.to;
        for (int k = 0; k < c.to; ++k)
            EXPECT_EQ(dst.at(k, 1, 2), c.columns[k]) << c.from << " -> " << c.to << " column " << k;
    }
    EngineTestImage small(3, 3), large(4, 3);
    EXPECT_EQ(pointResample(small.image, large.image), -1);
}

TEST(ImageKernels, MismatchedImagesAreRefused) {
    EngineTestImage colour(8, 8), grey(8, 8, 2), other(9, 8), wide(8, 8, 0, 1);
    colour.fill(1, 2, 3);
    EXPECT_EQ(convertSameSize(grey.image, colour.image), -1);
    EXPECT_EQ(convertSameSize(colour.image, other.image), -1);
    EXPECT_EQ(swapChannels(grey.image), -1);
    // The null curves are harmless only because the layout is refused before a curve is read.
    EXPECT_EQ(applyCurves(grey.image, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(saturation(colour.image, wide.image, 0.5f), -1);
    EXPECT_EQ(boxFilter(colour.image, grey.image, 1, true), -1);
    // Copies the description, not the pixels, so a write through broken would appear in colour.
    EngineImage broken = colour.image;
    broken.stride = 5;  // shorter than a row of samples
    EXPECT_EQ(fillConstant(broken, 0.5f), -1);
    EXPECT_EQ(colour.at(0, 0, 2), 3u) << "nothing written";
}

TEST(ImageKernels, ConvertSameSizeWidensKeepsLowBytesAndSwaps) {
    EngineTestImage narrow(3, 2);
    narrow.fill(1, 200, 255);
    EngineTestImage wide(3, 2, 1, 1);
    ASSERT_EQ(convertSameSize(narrow.image, wide.image), 0);
    // Widening keeps the number as it is, 255 and not 65535. Layout 1 reverses the channels, so
    // the 1 from channel 0 arrives in channel 2.
    EXPECT_EQ(wide.at(2, 1, 0), 255u);
    EXPECT_EQ(wide.at(2, 1, 2), 1u);
    wide.setPixel(0, 0, 0x1234, 0x00FF, 0xFF01);
    // Both images use layout 1, so nothing is swapped; narrowing keeps the low byte, 0x1234 to
    // 0x34.
    EngineTestImage back(3, 2, 1);
    ASSERT_EQ(convertSameSize(wide.image, back.image), 0);
    EXPECT_EQ(back.at(0, 0, 0), 0x34u);
    EXPECT_EQ(back.at(0, 0, 1), 0xFFu);
    EXPECT_EQ(back.at(0, 0, 2), 0x01u);
}

TEST(ImageKernels, ApplyCurvesMapsEachChannelByLayout) {
    std::vector<int16_t> c0(256), c1(256), c2(256);
    for (int i = 0; i < 256; ++i) {
        c0[i] = static_cast<int16_t>(i / 2);
        c1[i] = static_cast<int16_t>(255 - i);
        // Entry 100 holds 0x164, and its low byte is 100 again.
        c2[i] = static_cast<int16_t>(0x100 | i);  // only the low byte counts
    }
    EngineTestImage bgr(2, 2, 0), rgb(2, 2, 1);
    bgr.fill(100, 100, 100);
    rgb.fill(100, 100, 100);
    ASSERT_EQ(applyCurves(bgr.image, c0.data(), c1.data(), c2.data()), 0);
    ASSERT_EQ(applyCurves(rgb.image, c0.data(), c1.data(), c2.data()), 0);
    EXPECT_EQ(bgr.at(1, 1, 0), 50u);
    EXPECT_EQ(bgr.at(1, 1, 1), 155u);
    EXPECT_EQ(bgr.at(1, 1, 2), 100u);
    EXPECT_EQ(rgb.at(1, 1, 0), 100u);  // red takes curve 2
    EXPECT_EQ(rgb.at(1, 1, 2), 50u);   // blue takes curve 0

    // Wide samples index a table of 65536 entries. Dividing by 4 keeps the largest entry, 16383,
    // within int16_t.
    std::vector<int16_t> big(65536);
    for (int i = 0; i < 65536; ++i) big[i] = static_cast<int16_t>(i / 4);
    EngineTestImage wide(1, 1, 0, 1);
    wide.setPixel(0, 0, 4000, 8, 65535);
    ASSERT_EQ(applyCurves(wide.image, big.data(), big.data(), big.data()), 0);
    EXPECT_EQ(wide.at(0, 0, 0), 1000u);
    EXPECT_EQ(wide.at(0, 0, 1), 2u);
    EXPECT_EQ(wide.at(0, 0, 2), 16383u);
}

TEST(ImageKernels, BoxFilterAveragesFullWindowsAndKeepsFlatAreas) {
    EngineTestImage flat(7, 5);
    flat.fill(255, 128, 1);
    // Nine samples of 255 must average to exactly 255, unlike the truncated reciprocal of
    // boxAverage.
    ASSERT_EQ(boxFilter(flat.image, flat.image, 1, true), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(flat.at(x, y, 0), 255u) << x << ", " << y;
    EXPECT_EQ(flat.at(3, 2, 1), 128u);

    // Columns 0, 10, 20, 30, 40: edge outputs take the nearest full window.
    EngineTestImage ramp(5, 3);
    ramp.fillWith([](int x, int, int) { return static_cast<uint32_t>(10 * x); });
    EngineTestImage sums(5, 3);
    // The sums must be taken first, since the next call overwrites the ramp.
    ASSERT_EQ(boxFilter(ramp.image, sums.image, 1, false), 0);
    ASSERT_EQ(boxFilter(ramp.image, ramp.image, 1, true), 0);  // in place
    // Column 0 takes the window of column 1: (0 + 10 + 20) / 3 = 10. Its raw sum over three rows
    // is 90; column 3 reaches 270 and is limited to 255.
    const uint32_t means[] = {10, 10, 20, 30, 30};
    const uint32_t raw[] = {90, 90, 180, 255, 255};  // window sums limited to a byte
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(ramp.at(x, 1, 0), means[x]) << x;
        EXPECT_EQ(sums.at(x, 0, 2), raw[x]) << x;
    }
}

TEST(ImageKernels, SaturationScalesWithinTheHeadroom) {
    struct Case {
        uint32_t in[3];
        float x;
        uint32_t out[3];
    };
    // The gain is 256 x (1 + x) and scales the distance from the pixel's mean: 120 - 20 * 384 /
    // 256 = 90. In the third case 15 * 341 / 256 = 19.98, so 20 minus and plus that truncate to 0
    // and 39.
    const Case cases[] = {
        {{100, 120, 140}, 0.5f, {90, 120, 150}},    // gain 384
        {{10, 20, 30}, 1.0f, {0, 20, 40}},          // gain 512 just fits
        {{5, 20, 35}, 1.0f, {0, 20, 39}},           // held at 20 * 256 / 15 = 341
        {{100, 120, 140}, 0.04f, {100, 120, 140}},  // below 0.05: copied
        {{100, 120, 140}, -0.5f, {110, 120, 130}},  // gain 128
    };
    for (const auto& c : cases) {
        EngineTestImage src(1, 1), dst(1, 1);
        src.setPixel(0, 0, c.in[0], c.in[1], c.in[2]);
        ASSERT_EQ(saturation(src.image, dst.image, c.x), 0);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(dst.at(0, 0, ch), c.out[ch]) << c.in[0] << " x " << c.x << " channel " << ch;
    }
}

TEST(ImageKernels, UnsharpMaskSharpensAnEdgeAndRespectsTheThreshold) {
    EngineTestImage edge(5, 3);
    edge.fillWith([](int x, int, int) { return x >= 3 ? 90u : 0u; });
    EngineTestImage out(5, 3);
    ASSERT_EQ(unsharpMask(edge.image, out.image, 1, 1.0f, 0.0f, 1.0f), 0);
    // At column 3 the box mean is (0 + 90 + 90) / 3 = 60, so the difference of 30 is added: 120.
    // Column 4 takes the same window. Column 2 would become 0 - 30 and is limited to 0.
    const uint32_t expected[] = {0, 0, 0, 120, 120};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(out.at(x, 1, 1), expected[x]) << x;

    ASSERT_EQ(unsharpMask(edge.image, out.image, 1, 3.0f, 1.0f, 1.0f), 0);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(out.at(x, 1, 1), edge.at(x, 1, 1)) << "threshold 1 changes nothing, x " << x;

    // The limit caps the change: 30 * 3 limited to trunc(255 * 0.1) = 25.
    ASSERT_EQ(unsharpMask(edge.image, out.image, 1, 3.0f, 0.0f, 0.1f), 0);
    EXPECT_EQ(out.at(3, 1, 0), 115u);
}

TEST(ImageKernels, FillHistogramAndEqualise) {
    EngineTestImage im(2, 1);
    ASSERT_EQ(fillConstant(im.image, 0.5f), 0);
    EXPECT_EQ(im.at(1, 0, 2), 127u);

    im.setPixel(0, 0, 100, 100, 100);
    im.setPixel(1, 0, 199, 200, 201);
    std::vector<int64_t> counts(256);
    // Counts each pixel once, by the mean of its channels: 199, 200 and 201 fall in bin 200.
    ASSERT_EQ(meanHistogram(im.image, counts.data()), 2);
    EXPECT_EQ(counts[100], 1);
    EXPECT_EQ(counts[200], 1);

    // Two pixel means, 100 and 200: cumulative 0 / 1 / 2, smoothed, scaled so
    // that 255 reaches 255: 100 -> 0 and 200 -> 127; half strength mixes.
    EngineTestImage out(2, 1);
    ASSERT_EQ(equalise(im.image, out.image, 1.0f, 100.0f), 0);
    EXPECT_EQ(out.at(0, 0, 0), 0u);
    EXPECT_EQ(out.at(1, 0, 1), 127u);
    // Half strength lies midway between input and mapped value: (100 + 0) / 2 = 50 and (200 + 127)
    // / 2 = 163.5, truncated. Strength 0 returns the input, 201 in channel 2.
    ASSERT_EQ(equalise(im.image, out.image, 0.5f, 100.0f), 0);
    EXPECT_EQ(out.at(0, 0, 0), 50u);
    EXPECT_EQ(out.at(1, 0, 1), 163u);
    ASSERT_EQ(equalise(im.image, out.image, 0.0f, 2.0f), 0);
    EXPECT_EQ(out.at(1, 0, 2), 201u);
}

TEST(ImageKernels, GreyAndMixingKernels) {
    EngineTestImage colour(3, 3), grey(3, 3, 2), back(3, 3);
    colour.fill(10, 20, 30);
    ASSERT_EQ(toGrey(colour.image, grey.image, nullptr, false), 0);
    // Called this way the kernel adds the channels, 10 + 20 + 30, without dividing.
    EXPECT_EQ(grey.at(1, 1, 0), 60u);
    ASSERT_EQ(expandGrey(grey.image, back.image), 0);
    EXPECT_EQ(back.at(2, 2, 1), 60u);
    EXPECT_EQ(toGrey(grey.image, colour.image, nullptr, false), -1);

    EngineTestImage a(3, 3), b(3, 3), out(3, 3);
    a.fill(200, 200, 200);
    b.fill(100, 100, 100);
    // The weights count in 256ths: (200 * 128 + 100 * 128) / 256 = 150.
    ASSERT_EQ(weightedSum(a.image, b.image, out.image, 128, 128), 0);
    EXPECT_EQ(out.at(0, 0, 0), 150u);
    grey.fillWith([](int, int, int) { return 255u; });
    // A mask of 255 must yield the first image exactly, with no trace of the second.
    ASSERT_EQ(blendWithMask(a.image, b.image, grey.image, out.image), 0);
    EXPECT_EQ(out.at(0, 0, 0), 200u);

    EngineTestImage dot(5, 5), range(5, 5);
    dot.set(2, 2, 1, 90);
    ASSERT_EQ(localRange(dot.image, range.image, 1), 0);
    EXPECT_EQ(range.at(1, 2, 1), 90u);
    // The dot touches (1, 1) only diagonally and does not count there, while (1, 2) shares its row
    // and sees the full range of 90.
    EXPECT_EQ(range.at(1, 1, 1), 0u);
    EXPECT_EQ(range.at(0, 2, 1), 90u) << "the margin copies its neighbour";
}

TEST(ImageKernels, ScratchAllocationFailureWritesNothing) {
    EngineTestImage im(6, 6);
    im.fillWith([](int x, int y, int) { return static_cast<uint32_t>(x * 40 + y); });
    const auto before = im.bytes;
    EngineMemory::failAfter(0);
    // The image is its own destination, so scratch memory has to be obtained before the first
    // pixel is written; otherwise a failure would leave it half filtered.
    EXPECT_EQ(boxFilter(im.image, im.image, 1, true), -2);
    EXPECT_EQ(im.bytes, before);
}

}  // namespace
}  // namespace lh
