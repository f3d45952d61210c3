/*
 * Runs the image analysis on small synthetic pictures and compares its records and running
 * averages with values worked out by hand. A block goes into begin, images are added, and end
 * finishes the records and writes the averages back to the block. The fixture keeps one analysis
 * and one block per test, so a second run in the same test continues from the block's image count
 * unless the test sets it back to 0.
 */
#include "imaging/correction/CorrectionAnalysis.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "EngineTestImage.h"

namespace lh {
namespace {

// One byte step is 1 / 255 = 0.0039, so this tolerance still shows a colour that is off by a
// single level.
constexpr float kTol = 1e-5f;

class Analysis : public ::testing::Test {
protected:
    void SetUp() override {
        block.kind = 1;
        block.wide = 0;
        block.imageCount = 0;
    }
    // Adds one image and ends the analysis; returns the image's record.
    const ImageRecord& analyse(const EngineImage& image) {
        // Starting again drops the earlier records: the next image gets index 0 once more. A
        // reference returned by an earlier call must therefore not be used after this.
        analysis->begin(block, settings);
        int32_t index = -1;
        EXPECT_GE(analysis->addImage(image, &index), 0);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(analysis->end(&block), 0);
        return *analysis->record(0);
    }

    std::unique_ptr<CorrectionAnalysis> analysis = std::make_unique<CorrectionAnalysis>();
    CorrectionSettings settings;
    AnalysisBlock block;
};

TEST_F(Analysis, UniformGreyHasNoCastAndLiftsNothing) {
    EngineTestImage grey(100, 80);
    grey.fill(128, 128, 128);
    const ImageRecord& r = analyse(grey.image);
    // Brightness is the sum of the three bytes over 3 * 255, so 128 gives 384 / 765 = 0.502.
    const float g = 384.0f / 765.0f;
    EXPECT_EQ(r.gridWidth, 50);
    EXPECT_EQ(r.gridHeight, 40);
    EXPECT_EQ(r.thumbnail[3 * (10 * 50 + 10)], 128) << "2 x 2 blocks keep the value";

    // All 48 x 38 interior cells, spread over the zones of a landscape grid.
    const float counts[6] = {1824, 396, 350, 350, 364, 364};
    // Zones 1 to 5 split the interior without overlap: 396 + 350 + 350 + 364 + 364 = 1824, the
    // count of zone 0.
    for (int z = 0; z < 6; ++z) EXPECT_EQ(r.zones[z].count, counts[z]) << "zone " << z;
    // After the end, sum holds a mean and no longer a total, or 1824 cells would give about 916.
    EXPECT_NEAR(r.zones[0].sum[0], g, kTol);
    EXPECT_EQ(r.zones[0].sum[1], 0.0f) << "S is 0 everywhere";
    EXPECT_EQ(r.zones[0].midCount, 0.0f);

    // A range of 0 puts every cell into band 6 only, once, and counts it high.
    for (int b = 0; b < 6; ++b) EXPECT_EQ(r.bands[b].count, 0.0f) << "band " << b;
    EXPECT_EQ(r.bands[6].count, 1824.0f);
    EXPECT_EQ(r.toneFractions[0], 0.0f);
    EXPECT_EQ(r.toneFractions[1], 0.0f);
    EXPECT_EQ(r.toneFractions[2], 1.0f);

    const float expected[13] = {0, 0, 0, 0, 0, 0, 0, 0, g, g + g / 2, 0, 0, 0};
    for (int k = 0; k < 13; ++k) EXPECT_NEAR(r.cast[k], expected[k], kTol) << "cast " << k;
}

TEST_F(Analysis, DarkGreyGetsABrightnessLift) {
    EngineTestImage grey(100, 80);
    grey.fill(64, 64, 64);
    const ImageRecord& r = analyse(grey.image);
    const float g = 192.0f / 765.0f;
    // Here g = 0.251, so D = 0.139. Entry 11 takes the whole lift and entry 4 half of it with the
    // sign turned.
    const float D = 0.39f - g;  // target 0.39 for a low mean, below the 0.18 cap
    EXPECT_NEAR(r.cast[11], D, kTol);
    EXPECT_NEAR(r.cast[4], -D / 2, kTol);
    EXPECT_NEAR(r.cast[9], g + g / 2, kTol);
    EXPECT_NEAR(r.cast[8], g, kTol);
}

TEST_F(Analysis, DarkAndWarmHalvesGiveBandsCastAndWhitePoint) {
    // Columns below 40 are dark grey 20, the rest warm (blue 220, green 230,
    // red 240). The grid's interior holds 19 dark and 29 bright columns.
    EngineTestImage im(100, 80);
    im.fillWith(
        [](int x, int, int c) { return x < 40 ? 20u : static_cast<uint32_t>(220 + 10 * c); });
    const ImageRecord& r = analyse(im.image);
    // Dark cells have brightness 0.078 and bright ones (220 + 230 + 240) / 765 = 0.902.
    const float lo = 20.0f / 255.0f, hi = 690.0f / 765.0f;

    EXPECT_NEAR(r.zones[0].minimum[0], lo, kTol);
    EXPECT_NEAR(r.zones[0].maximum[0], hi, kTol);
    EXPECT_NEAR(r.zones[0].sum[0], (19 * lo + 29 * hi) / 48, kTol);
    // Zone 1 is 22 columns wide, 14 to 35 of the grid. The dark part ends at column 19, which
    // leaves 6 dark and 16 bright columns.
    EXPECT_NEAR(r.zones[1].sum[0], (6 * lo + 16 * hi) / 22, kTol);
    EXPECT_NEAR(r.zones[0].maximum[2], hi - lo, kTol) << "largest local contrast at the border";
    EXPECT_NEAR(r.channelMaximum[0], 220.0f / 255.0f, kTol);
    EXPECT_NEAR(r.channelMaximum[2], 240.0f / 255.0f, kTol);
    EXPECT_NEAR(r.channelMinimum[1], lo, kTol);
    // 19 dark columns of 38 interior rows make 722 cells; 29 bright ones make 1102.
    EXPECT_NEAR(r.toneFractions[0], 722.0f / 1824.0f, kTol);
    EXPECT_NEAR(r.toneFractions[2], 1102.0f / 1824.0f, kTol);

    // Dark cells: band 1 by the edges and band 0 as the darkest; bright ones
    // band 6 twice.
    EXPECT_EQ(r.bands[0].count, 722.0f);
    EXPECT_EQ(r.bands[1].count, 722.0f);
    EXPECT_EQ(r.bands[6].count, 2 * 1102.0f);
    // The tint of 20 levels between blue and red still counts as neutral, so both entries of each
    // bright cell are in here.
    EXPECT_EQ(r.bands[6].neutralCount, 2 * 1102.0f);
    EXPECT_NEAR(r.bands[6].neutralSum[2], 240.0f / 255.0f, 1e-4f) << "a float mean of 2204 cells";

    // In the bright part blue lies 10 levels below the middle value 230 and red 10 above. Entries
    // 5 and 7 take half of that with opposite signs, while green in entry 6 stays 0.
    const float cast = 10.0f / 255.0f;
    const float expected[13] = {0,  0,      0, lo, 0, -cast / 2, 0, cast / 2, hi,
                                hi,  // g6 + w / 2 lowered to 0.9, raised back to g6
                                0,  lo / 3, 0};
    for (int k = 0; k < 13; ++k) EXPECT_NEAR(r.cast[k], expected[k], kTol) << "cast " << k;

    // The first image of a fresh block sets the running averages.
    EXPECT_EQ(block.imageCount, 1);
    EXPECT_NEAR(block.channelMean[0], (19 * 20 + 29 * 220) / 48.0f / 255.0f, kTol);
    EXPECT_NEAR(block.channelMaximum[2], 240.0f / 255.0f, kTol);
    // This is the 220 to 240 spread of the bright part, not thinned out by the grey columns, which
    // have none.
    EXPECT_NEAR(block.colourfulness[2], 20.0f / 255.0f, kTol);
}

TEST_F(Analysis, PortraitAndLandscapeReachTheSameZones) {
    EngineTestImage land(100, 80), portrait(80, 100);
    auto scene = [](int x, int y, int c) {
        return static_cast<uint32_t>((x * 7 + y * 3 + c * 50) % 256);
    };
    land.fillWith(scene);
    // Swapping x and y turns the landscape scene on its side, so matching zones must see the same
    // pixels.
    portrait.fillWith([&](int x, int y, int c) { return scene(y, x, c); });
    // The zones are copied out because the next analysis replaces the record behind the reference.
    // Nothing but zones is set in the copy.
    const ImageRecord landRecord = [&] {
        const ImageRecord& r = analyse(land.image);
        ImageRecord copy;
        std::memcpy(copy.zones, r.zones, sizeof copy.zones);
        return copy;
    }();
    // Without this the portrait would continue the landscape's averages instead of starting a
    // fresh block.
    block.imageCount = 0;
    const ImageRecord& p = analyse(portrait.image);
    EXPECT_EQ(p.gridWidth, 40);
    EXPECT_EQ(p.gridHeight, 50);
    for (int z = 0; z < 6; ++z) {
        EXPECT_EQ(p.zones[z].count, landRecord.zones[z].count) << "zone " << z;
        EXPECT_NEAR(p.zones[z].sum[0], landRecord.zones[z].sum[0], kTol) << "zone " << z;
        EXPECT_NEAR(p.zones[z].channelSum[2], landRecord.zones[z].channelSum[2], kTol)
            << "zone " << z;
    }
}

TEST_F(Analysis, StatisticsVectorOfAUniformGrey) {
    EngineTestImage grey(100, 80);
    grey.fill(128, 128, 128);
    grey.image.gains[0] = 0.5f;
    analyse(grey.image);
    float s[30];
    ASSERT_EQ(analysis->statistics(0, s), 0);
    const float a = 384.0f / 765.0f;
    EXPECT_EQ(s[0], 0.5f);
    EXPECT_EQ(s[3], 1.0f) << "kind";
    EXPECT_EQ(s[4], 0.0f) << "wide";
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(s[5 + c], a, kTol);
        EXPECT_NEAR(s[8 + c], 0.0f, 1e-3f);
        EXPECT_NEAR(s[11 + c], a, kTol);
        EXPECT_NEAR(s[14 + c], a, kTol);
    }
    EXPECT_NEAR(s[25], std::sqrt(1 - a), 1e-3f);
    EXPECT_NEAR(s[26], a * a, 1e-3f);
    EXPECT_NEAR(s[27], 1.0f, 1e-3f);
    EXPECT_EQ(s[28], 0.0f);
    uint8_t last[4];
    // The last float slot carries packed bytes and not a number, so it is copied bytewise;
    // converting the float would lose them.
    std::memcpy(last, &s[29], 4);
    EXPECT_EQ(last[0], 1) << "correctable";
    EXPECT_EQ(analysis->statistics(1, s), -1);
}

TEST_F(Analysis, RunningAveragesWeighLaterImagesLess) {
    EngineTestImage dark(100, 80), bright(100, 80);
    dark.fill(51, 51, 51);       // 0.2
    bright.fill(204, 204, 204);  // 0.8
    analyse(dark.image);
    EXPECT_NEAR(block.channelMean[1], 0.2f, kTol);
    // The new mean is 0.8 / 2 + 0.2 / 2 = 0.5.
    analyse(bright.image);  // continues with count 1: weight 1 / 2
    EXPECT_EQ(block.imageCount, 2);
    EXPECT_NEAR(block.channelMean[1], 0.5f, kTol);

    // The weight is 1 / (count + 1) = 1 / 1000 here, giving 0.0002 + 0.4995 = 0.4997.
    block.imageCount = 999;  // from here on each image weighs 0.001
    analyse(dark.image);
    EXPECT_NEAR(block.channelMean[1], 0.001f * 0.2f + 0.999f * 0.5f, kTol);
    EXPECT_EQ(block.imageCount, 1000);
    analyse(bright.image);
    EXPECT_NEAR(block.channelMean[1], 0.001f * 0.8f + 0.999f * (0.001f * 0.2f + 0.999f * 0.5f),
                kTol);
}

TEST_F(Analysis, AFreshBlockClearsItsStatistics) {
    // With an image count of 0 the block's old contents must not count, so leftovers are planted
    // in an average and in a histogram.
    block.channelMean[0] = 7.0f;
    block.histograms[1][5] = 3;
    EngineTestImage grey(100, 80);
    grey.fill(51, 51, 51);
    analyse(grey.image);
    EXPECT_NEAR(block.channelMean[0], 0.2f, kTol);
    EXPECT_EQ(block.histograms[1][5], 0);
}

TEST_F(Analysis, EndRefusesAForeignBlock) {
    EngineTestImage grey(100, 80);
    analysis->begin(block, settings);
    int32_t index;
    ASSERT_EQ(analysis->addImage(grey.image, &index), 1);
    // The block given to end must agree with the one given to begin. First the kind differs, then
    // the image count, which was 0 at the start.
    AnalysisBlock other = block;
    other.kind = 2;
    EXPECT_EQ(analysis->end(&other), -2);
    other = block;
    other.imageCount = 1;
    EXPECT_EQ(analysis->end(&other), -2);
    EXPECT_EQ(other.channelMinimum[0], 0.0f) << "nothing copied back";
}

}  // namespace
}  // namespace lh
