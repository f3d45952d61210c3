/*
 * Checks the imaging correction at two levels. The Stage tests pass a hand-made record and
 * settings straight to CorrectionStage::correct and compare single pixels with values worked out
 * by hand, which covers the detail filter, copying, resampling and refusals without measuring a
 * picture. The Correct tests go through correctionRun and compare the output with the record's own
 * curves, with another run or with an expected direction of change. A test that runs the engine
 * again first puts a fresh AnalysisBlock in place, so that its runs start alike.
 */
#include "imaging/correction/CorrectionStage.h"

#include <memory>

#include <gtest/gtest.h>

#include "EngineTestImage.h"
#include "imaging/correction/CorrectionAnalysis.h"
#include "imaging/correction/CorrectionEngine.h"
#include "imaging/correction/EngineMemory.h"

namespace lh {
namespace {

// The stage alone, with the hue weights of a fresh analysis and the detail
// filter as the only step.
class Stage : public ::testing::Test {
protected:
    void SetUp() override {
        // The analysis that supplies these weights is a member, so it outlives every call to the
        // stage even if the record merely points at them.
        record.hueWeights = analysis->hueWeights();
        record.hueWeightsTransposed = analysis->hueWeightsTransposed();
        record.correctable = 1;
        settings.setFlags(false, false, false, false, true, false);
    }
    // The failure countdown is static and would outlast the fixture, so it is cleared after each
    // test.
    void TearDown() override { EngineMemory::failAfter(-1); }

    std::unique_ptr<CorrectionAnalysis> analysis = std::make_unique<CorrectionAnalysis>();
    std::unique_ptr<CorrectionStage> stage = std::make_unique<CorrectionStage>();
    CorrectionRecord record;
    CorrectionSettings settings;
};

TEST_F(Stage, DetailFilterLiftsAnIsolatedPeakOnly) {
    // A megapixel keeps the detail curve at full strength (peak 30 at 30).
    EngineTestImage im(1000, 1000);
    // Source and destination are the same image, so the means must come from unfiltered pixels. If
    // the lifted 144 leaked into a neighbour's window, its mean would be 944 / 9 = 104 instead of
    // 102.
    im.fill(100, 100, 100);
    im.setPixel(500, 500, 120, 120, 120);
    ASSERT_EQ(stage->correct(im.image, im.image, record, settings), 0);
    // Box means 102, t = 306, deviation 54 weighted 127 / 256 -> 26 -> +24.
    EXPECT_EQ(im.at(500, 500, 0), 144u);
    EXPECT_EQ(im.at(500, 500, 2), 144u);
    // The neighbours deviate by -6 -> -3, inside the dead zone.
    EXPECT_EQ(im.at(499, 500, 1), 100u);
    EXPECT_EQ(im.at(501, 501, 1), 100u);
    EXPECT_EQ(im.at(0, 0, 1), 100u);
}

TEST_F(Stage, DetailFilterSparesSkyAndSmallImages) {
    EngineTestImage sky(1000, 1000);
    sky.fill(200, 150, 100);  // blue, green, red
    // The same +20 peak as in the grey test, but on a blue hue. Its hue weight is 0, so the
    // deviation is multiplied away and 220 stays.
    sky.setPixel(500, 500, 220, 170, 120);
    ASSERT_EQ(stage->correct(sky.image, sky.image, record, settings), 0);
    EXPECT_EQ(sky.at(500, 500, 0), 220u) << "weight 0 for sky-like hues";

    // The filter needs a full 3 x 3 window, which a 2 x 2 image cannot offer. Comparing the whole
    // buffer also covers the row padding.
    EngineTestImage small(2, 2);
    small.setPixel(0, 0, 250, 0, 3);
    const auto before = small.bytes;
    ASSERT_EQ(stage->correct(small.image, small.image, record, settings), 0);
    EXPECT_EQ(small.bytes, before) << "no interior pixels";
}

TEST_F(Stage, DetailFilterSmoothsShadowsWithFlagSix) {
    settings.setFlags(false, false, false, false, true, true);
    EngineTestImage im(5, 5);
    im.fill(20, 20, 20);
    // The 3 x 3 windows of (2, 2) and (1, 1) both contain this pixel, so both means are 21. The
    // three channels then add up to 63, under the limit, and the mean replaces the pixel.
    im.setPixel(2, 2, 29, 29, 29);
    ASSERT_EQ(stage->correct(im.image, im.image, record, settings), 0);
    // (8 * 20 + 29) / 9 = 21, three of them below the dark limit of 80.
    EXPECT_EQ(im.at(2, 2, 0), 21u);
    EXPECT_EQ(im.at(1, 1, 0), 21u);
    EXPECT_EQ(im.at(0, 0, 0), 20u) << "the border stays";
}

TEST_F(Stage, MaskViewShowsWhereTheFilterWouldWork) {
    float q[24];
    int32_t a, b;
    // Reads block 4 and writes it back with only its first integer changed to 1, which turns on
    // the mask view. The other values have to be read first so that they keep their defaults.
    settings.block(4, &a, &b, q);
    settings.setBlock(1, b, q, 4);
    // Deviation 27: curve value 25, times the weight 127, is above 127. A
    // deviation of 54 would lie past the curve's end and show 128.
    EngineTestImage im(1000, 1000);
    im.fill(100, 100, 100);
    // The window mean is 910 / 9 = 101, so the deviation is 330 - 303 = 27. The product with the
    // weight is limited to 127 and drawn around the neutral level 128, giving 255.
    im.setPixel(500, 500, 110, 110, 110);
    ASSERT_EQ(stage->correct(im.image, im.image, record, settings), 0);
    EXPECT_EQ(im.at(500, 500, 0), 255u);
    // The neighbours deviate by 300 - 303 = -3, inside the dead zone, and show the neutral 128.
    EXPECT_EQ(im.at(501, 500, 0), 128u);
    EXPECT_EQ(im.at(400, 400, 1), 128u);
    EXPECT_EQ(im.at(0, 0, 2), 100u) << "the border stays";
}

TEST_F(Stage, RowBufferFailureLeavesTheCopiedSource) {
    EngineTestImage src(60, 50), dst(60, 50);
    src.fillWith([](int x, int y, int c) { return static_cast<uint32_t>(x + y + c * 20); });
    // Armed only after both images exist, so the first engine allocation inside correct is the one
    // that fails. The destination starts at zero, so equal bytes prove that the copy came before
    // the failure.
    EngineMemory::failAfter(0);
    EXPECT_EQ(stage->correct(src.image, dst.image, record, settings), -4);
    EXPECT_EQ(dst.bytes, src.bytes);
}

TEST_F(Stage, NotCorrectableIsCopiedAndSmoothedWithFlagSix) {
    // An uncorrectable record skips the detail filter although flag 5 is on, so the first call is
    // a plain copy. Flag 6 then adds the smoothing.
    record.correctable = 0;
    EngineTestImage src(4, 3), dst(4, 3);
    src.fillWith([](int x, int, int) { return static_cast<uint32_t>(30 * x); });
    ASSERT_EQ(stage->correct(src.image, dst.image, record, settings), 0);
    EXPECT_EQ(dst.bytes, src.bytes);
    settings.setFlags(true, true, false, false, true, true);
    ASSERT_EQ(stage->correct(src.image, dst.image, record, settings), 0);
    EXPECT_EQ(dst.at(0, 1, 0), 30u);  // (0 + 30 + 60) / 3
    // Edge columns take the nearest full window: column 3 uses columns 1 to 3, (30 + 60 + 90) / 3
    // = 60.
    EXPECT_EQ(dst.at(3, 1, 0), 60u);
}

TEST_F(Stage, ResamplesALargerSourceAndRefusesASmallerOne) {
    record.correctable = 0;
    EngineTestImage src(10, 4), dst(4, 4), wideDst(4, 4, 0, 1);
    src.fillWith([](int x, int, int) { return static_cast<uint32_t>(x); });
    ASSERT_EQ(stage->correct(src.image, dst.image, record, settings), 0);
    // Ten columns onto four step by 9 / 3 = 3, so the destination shows source columns 0, 3, 6 and
    // 9.
    EXPECT_EQ(dst.at(1, 0, 0), 3u);
    EXPECT_EQ(dst.at(3, 0, 0), 9u);
    // Refusals return -1: a destination larger than the source, a wide destination for a byte
    // source, and a grey source for a colour destination.
    EXPECT_EQ(stage->correct(dst.image, src.image, record, settings), -1);
    EXPECT_EQ(stage->correct(src.image, wideDst.image, record, settings), -1);
    EngineTestImage grey(4, 4, 2);
    EXPECT_EQ(stage->correct(grey.image, dst.image, record, settings), -1)
        << "grey cannot fill colour";
}

// The whole engine on synthetic pictures with its default settings.
class Correct : public ::testing::Test {
protected:
    void SetUp() override {
        handle = correctionCreate();
        block.kind = 1;
    }
    void TearDown() override { correctionDestroy(handle); }
    // The block is passed by address and stays in the fixture between calls, which is why repeated
    // runs replace it and set its kind again.
    int run(const EngineImage& src, const EngineImage& dst) {
        return correctionRun(handle, &block, &src, &dst, nullptr);
    }

    CorrectionHandle* handle = nullptr;
    AnalysisBlock block;
};

TEST_F(Correct, DefaultsMapEveryChannelThroughItsCurve) {
    EngineTestImage src(300, 200), dst(300, 200);
    // The ramp crosses all 256 levels and differs per channel, so swapped curves would show up.
    src.fillWith([](int x, int y, int c) {
        return static_cast<uint32_t>((x * 255 / 299 + y / 4 + c * 9) % 256);
    });
    ASSERT_EQ(run(src.image, dst.image), 0);
    CorrectionRecord record;
    ASSERT_TRUE(handle->analysis->correctionFor(0, &record));
    // With default settings the output must be a pure lookup per channel; a neighbourhood or
    // saturation step would break the equality. Curve entries are 16 bits wide and only their low
    // byte reaches the image.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 300; x += 3)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(dst.at(x, y, c),
                          static_cast<uint32_t>(record.curves[c][src.at(x, y, c)] & 0xFF))
                    << x << ", " << y << " channel " << c;
}

TEST_F(Correct, DarkGreyIsLifted) {
    // Lift D = 0.39 - 64 / 255 over the black target -D / 2 and the white
    // target 1.5 x 64 / 255; gamma e = -log2(0.5 + D).
    EngineTestImage src(100, 80), dst(100, 80);
    struct Case {
        uint32_t in, out;
    };
    const Case cases[] = {{0, 0},     {16, 32},   {32, 75},  {64, 135},
                          {100, 188}, {140, 239}, {200, 255}};
    // The fill sets the measured grey: D = 0.39 - 0.251 = 0.139 and e = -log2(0.639) = 0.646. An
    // exponent below 1 raises the middle tones. The probe pixels must be written afterwards or the
    // fill would erase them.
    src.fill(64, 64, 64);
    for (int i = 0; i < 7; ++i)
        src.setPixel(i, 0, cases[i].in, cases[i].in, cases[i].in);  // an outer row: not measured
    ASSERT_EQ(run(src.image, dst.image), 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(dst.at(i, 0, 1), cases[i].out) << cases[i].in;
}

TEST_F(Correct, WarmHighlightCastIsReduced) {
    // Dark grey left, warm light right (blue 220, green 230, red 240).
    EngineTestImage src(100, 80), dst(100, 80);
    src.fillWith(
        [](int x, int, int c) { return x < 40 ? 20u : static_cast<uint32_t>(220 + 10 * c); });
    ASSERT_EQ(run(src.image, dst.image), 0);
    // Red minus blue, taken well inside the light area, measures the cast. Only its direction is
    // tested, because the exact amount depends on the measured values.
    const int before = static_cast<int>(src.at(80, 40, 2)) - static_cast<int>(src.at(80, 40, 0));
    const int after = static_cast<int>(dst.at(80, 40, 2)) - static_cast<int>(dst.at(80, 40, 0));
    EXPECT_EQ(before, 20);
    EXPECT_LT(after, before);
    EXPECT_GE(dst.at(80, 40, 0), src.at(80, 40, 0)) << "blue raised towards the others";
}

TEST_F(Correct, SmallSaturationValuesChangeNothing) {
    EngineTestImage src(100, 80), plain(100, 80), saturated(100, 80);
    src.fillWith(
        [](int x, int y, int c) { return static_cast<uint32_t>((x * 2 + y + c * 40) % 256); });
    ASSERT_EQ(run(src.image, plain.image), 0);
    // Entry 2 is the saturation amount. The parameters stay in the handle, so the plain picture
    // has to be made before they are set.
    const float p[13] = {0, 0, 0.03f, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
    correctionSetParameters(handle, p);
    block = AnalysisBlock();
    block.kind = 1;
    ASSERT_EQ(run(src.image, saturated.image), 0);
    EXPECT_EQ(saturated.bytes, plain.bytes) << "0.03 runs the kernel, which acts from 0.05";

    const float more[13] = {0, 0, 0.5f, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
    correctionSetParameters(handle, more);
    block = AnalysisBlock();
    block.kind = 1;
    ASSERT_EQ(run(src.image, saturated.image), 0);
    EXPECT_NE(saturated.bytes, plain.bytes);
}

TEST_F(Correct, InPlaceEqualsCopy) {
    EngineTestImage src(120, 90), dst(120, 90);
    src.fillWith(
        [](int x, int y, int c) { return static_cast<uint32_t>((x + 2 * y + c * 30) % 200 + 20); });
    // The separate destination is filled first, because the in-place run below destroys the
    // source.
    ASSERT_EQ(run(src.image, dst.image), 0);
    block = AnalysisBlock();
    block.kind = 1;
    ASSERT_EQ(run(src.image, src.image), 0);
    EXPECT_EQ(src.bytes, dst.bytes);
}

TEST_F(Correct, LinearDataIsMappedIntoTheByteDestination) {
    block.wide = 1;
    EngineTestImage src(120, 90, 0, 1), dst(120, 90);
    // Replaces the 65535 set by the constructor. The largest sample written below is 200 + 2380 +
    // 445 + 200 = 3225, so the ramp stays under this maximum and is never cut off.
    src.image.maxValue = 4095;
    for (float& g : src.image.gains) g = 1.0f;
    src.fillWith(
        [](int x, int y, int c) { return static_cast<uint32_t>(200 + 20 * x + 5 * y + 100 * c); });
    ASSERT_EQ(run(src.image, dst.image), 0);
    // The density falls as linear light rises.
    EXPECT_GT(dst.at(0, 0, 1), dst.at(119, 89, 1));
    // Equal neighbours are allowed, since several linear values can share one output byte.
    for (int x = 1; x < 120; ++x) ASSERT_LE(dst.at(x, 45, 1), dst.at(x - 1, 45, 1)) << x;

    // Gains below 0.0001 leave the image uncorrectable: half the maximum.
    block = AnalysisBlock();
    block.kind = 1;
    block.wide = 1;
    src.image.gains[1] = 0.0f;
    ASSERT_EQ(run(src.image, dst.image), 0);
    // Half of 255 is 127.5, truncated to 127.
    EXPECT_EQ(dst.at(60, 45, 0), 127u);
    float stats[30];
    ASSERT_EQ(correctionGetImageStatistics(handle, 0, stats), 0);
    uint8_t correctable;
    // The flag is stored as a single byte in the last float slot, so its byte is copied out
    // instead of reading the slot as a number.
    std::memcpy(&correctable, &stats[29], 1);
    EXPECT_EQ(correctable, 0);
}

}  // namespace
}  // namespace lh
