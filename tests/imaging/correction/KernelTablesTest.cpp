/*
 * Pins the correction engine's lookup tables at chosen entries, mainly the ends, the limits and
 * the neighbours of a limit, where a rounding or comparison slip would show. The kernel, hue, zone
 * and clip tables are read straight after construction, so the constructors must leave them
 * filled. The detail curve is different: it depends on the settings and the image size, and has to
 * be built again whenever either changes. Expected numbers are written out rather than computed by
 * the code under test.
 */
#include "imaging/correction/KernelTables.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "imaging/correction/CorrectionAnalysis.h"
#include "imaging/correction/CorrectionSettings.h"
#include "imaging/correction/CorrectionStage.h"

namespace lh {
namespace {

TEST(KernelTables, IntegerTablesFollowTheirFormulas) {
    // Held on the heap because the object carries several tables, some indexed up to 65535, which
    // is a lot for a stack frame.
    auto t = std::make_unique<KernelTables>();
    struct Case {
        int i;
        int third, clipByte, clip4096, high, shift;
    };
    // The columns are i / 3, i limited to 255, i limited to 4096, i >> 8 and i >> 4, with
    // fractions dropped. For 765, the sum of three full bytes, that gives 255, 255, 765, 2 and 47.
    const Case cases[] = {{0, 0, 0, 0, 0, 0},
                          {2, 0, 2, 2, 0, 0},
                          {765, 255, 255, 765, 2, 47},
                          {4097, 1365, 255, 4096, 16, 256},
                          {65535, 21845, 255, 4096, 255, 4095}};
    for (const auto& c : cases) {
        EXPECT_EQ(t->third[c.i], c.third) << c.i;
        EXPECT_EQ(t->clipToByte[c.i], c.clipByte) << c.i;
        EXPECT_EQ(t->clipTo4096[c.i], c.clip4096) << c.i;
        EXPECT_EQ(t->highByte[c.i], c.high) << c.i;
        EXPECT_EQ(t->shiftByFour[c.i], c.shift) << c.i;
    }
    EXPECT_EQ(t->shiftByFour12[4095], 255);
    EXPECT_EQ(t->maximum16, 65535);
    // Wrapped in std::string so that the characters are compared, not the addresses.
    EXPECT_EQ(std::string(KernelTables::version()), "01.01");
    EXPECT_EQ(std::string(t->versionText), "01.01");
}

TEST(KernelTables, LogarithmicTablesFallFromTopToZero) {
    auto t = std::make_unique<KernelTables>();
    // Expected values worked out to 50 digits, truncated toward zero.
    struct Case {
        int i;
        uint16_t value;
    };
    // The values agree with 65535 * (1 - ln(1 + i / 512) / ln(1 + 65535 / 512)). At 512 the
    // quotient is about 0.1426, which leaves 56187.
    const Case log16[] = {{0, 65535},    {1, 65508},    {255, 60084}, {512, 56187},
                          {3584, 37493}, {32767, 9243}, {65534, 0},   {65535, 0}};
    for (const auto& c : log16) EXPECT_EQ(t->log16[c.i], c.value) << "log16 " << c.i;
    // Same shape with 128 in place of 512 and 4095 as the top index: at 128 the quotient is about
    // 0.1983, which leaves 52542.
    const Case log12[] = {{0, 65535},    {1, 65389}, {128, 52542},
                          {1000, 24744}, {4094, 4},  {4095, 0}};
    for (const auto& c : log12) EXPECT_EQ(t->log12[c.i], c.value) << "log12 " << c.i;
    // Equal neighbours are allowed, since truncation makes the last two entries both 0. The
    // assertion stops at the first rise instead of reporting thousands.
    for (int i = 1; i < KernelTables::kSize; ++i) ASSERT_LE(t->log16[i], t->log16[i - 1]) << i;
}

TEST(CorrectionAnalysisTables, HueWeightsMarkTheThreeRegions) {
    auto a = std::make_unique<CorrectionAnalysis>();
    // k = (b + 256) / 2 * 256 + (c + 256) / 2 for hue coordinates (b, c).
    struct Case {
        int b, c, weight;
        const char* what;
    };
    const Case cases[] = {{-256, -256, 127, "outside"},
                          {-40, 40, 0, "sky, region 2"},
                          {60, -20, 63, "skin, region 1"},
                          {-30, -60, 171, "foliage, region 3"},
                          {20, -20, 127, "edge of region 1 is outside"},
                          {-80, 40, 127, "edge of region 2"},
                          {254, 254, 127, "outside, top corner"}};
    for (const auto& c : cases) {
        // Adding 256 first keeps the index from going negative. For (-40, 40) hi is 108 and lo is
        // 148, so the entry is 27796, and 37996 in the transposed table.
        const int hi = (c.b + 256) / 2, lo = (c.c + 256) / 2;
        EXPECT_EQ(a->hueWeights()[hi * 256 + lo], c.weight) << c.what;
        EXPECT_EQ(a->hueWeightsTransposed()[lo * 256 + hi], c.weight) << c.what;
    }
}

TEST(CorrectionAnalysisTables, WeightGridZones) {
    auto a = std::make_unique<CorrectionAnalysis>();
    struct Case {
        int i, j, zone;
    };
    // The corners show how ties are settled: i = 39 wins over either j edge, giving zone 3, while
    // at i = 0 the j edge wins, giving 4 or 5.
    const Case cases[] = {{20, 25, 1}, {0, 25, 2},  {39, 25, 3}, {20, 0, 4},  {20, 49, 5},
                          {0, 0, 4},   {39, 0, 3},  {0, 49, 5},  {39, 49, 3}, {5, 3, 4},
                          {3, 5, 2},   {11, 14, 1}, {11, 13, 4}};
    for (const auto& c : cases) EXPECT_EQ(a->zoneAt(c.i, c.j), c.zone) << c.i << ", " << c.j;
    int count[6] = {};
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 50; ++j) ++count[a->zoneAt(i, j)];
    // The counts add up to 2000, the full 40 by 50 grid, so no cell can be left in zone 0 even
    // though the loop below starts at 1.
    const int expected[6] = {0, 396, 398, 400, 403, 403};
    for (int z = 1; z <= 5; ++z) EXPECT_EQ(count[z], expected[z]) << "zone " << z;
}

TEST(CorrectionStageTables, ClipTableLimitsToAByte) {
    auto s = std::make_unique<CorrectionStage>();
    struct Case {
        int k, v;
    };
    // The range tried runs from -3 * 255 to 4 * 255, so negative arguments must be accepted; 256
    // is the first value cut down.
    const Case cases[] = {{-765, 0},  {-1, 0},    {0, 0},     {128, 128},
                          {255, 255}, {256, 255}, {1020, 255}};
    for (const auto& c : cases) EXPECT_EQ(s->clip(c.k), c.v) << c.k;
}

TEST(CorrectionStageTables, DetailCurveRisesToThePeakAndFallsBack) {
    auto stage = std::make_unique<CorrectionStage>();
    CorrectionSettings settings;
    EngineImage megapixel;  // only the size is read
    megapixel.width = 1000;
    megapixel.height = 1000;
    stage->buildDetailCurve(settings, megapixel);
    // s = 1: 0 up to 8, 30 / 22 per step up to 30, 30 / 20 per step down to 50.
    struct Case {
        int i, v;
    };
    // Fractions are dropped toward zero: 29 gives 21 * 30 / 22 = 28.6, so 28, and 31 gives 30 -
    // 1.5 = 28.5, also 28. Negative inputs mirror the positive ones.
    const Case cases[] = {{0, 0},   {8, 0},  {9, 1},  {19, 15}, {29, 28},   {30, 30},   {31, 28},
                          {40, 15}, {49, 1}, {50, 0}, {765, 0}, {-19, -15}, {-30, -30}, {-8, 0}};
    for (const auto& c : cases) EXPECT_EQ(stage->detailCurve(c.i), c.v) << c.i;

    // A smaller image weakens the curve: 250 x 250 gives s = 0.25, peak 7.
    megapixel.width = 250;
    megapixel.height = 250;
    stage->buildDetailCurve(settings, megapixel);
    // The strength follows the side length, not the area, which would give 0.0625. The peak is 30
    // * 0.25 = 7.5, cut to 7, and to -7 on the negative side.
    EXPECT_EQ(stage->detailCurve(30), 7);
    EXPECT_EQ(stage->detailCurve(-30), -7);
    // The size counts up to a megapixel only; p11 = 2 doubles the strength.
    megapixel.width = 4000;
    megapixel.height = 3000;
    const float p[13] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 0};
    settings.setParameters(p);
    // New parameters take effect only through a rebuild. Twelve megapixels count as one, so the
    // peak is 30 * 1 * 2 = 60.
    stage->buildDetailCurve(settings, megapixel);
    EXPECT_EQ(stage->detailCurve(30), 60);
}

}  // namespace
}  // namespace lh
