/*
 * Checks the correction settings: thirteen parameters, six flags numbered from 1, and seven blocks
 * of 24 values with two integers. Parameters are limited and balanced when they are set, so what
 * is read back can differ from what was passed in. The same rules are checked once on the settings
 * object and once through the engine handle, and the last test covers the clamp for floats.
 */
#include "imaging/correction/CorrectionSettings.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "imaging/correction/CorrectionEngine.h"
#include "imaging/correction/CurveMath.h"

namespace lh {
namespace {

TEST(CorrectionSettings, NewSettingsHoldTheResetParametersAndFlags) {
    CorrectionSettings s;
    const float expected[13] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(s.parameter(i), expected[i]) << "p" << i;
    // Flags 1 and 2 start switched on, flags 3 to 6 switched off.
    for (int f = 1; f <= 6; ++f) EXPECT_EQ(s.flag(f), f <= 2) << "flag " << f;
}

TEST(CorrectionSettings, BlocksCarryTheirDefaults) {
    CorrectionSettings s;
    struct Case {
        int block;
        int field;
        float value;
    };
    // Rows give block, field and value. Blocks 0, 4 and 6 have defaults other than zero; one field
    // of each remaining block is sampled as zero. The comparison is exact, so a changed digit in a
    // default shows up.
    const Case cases[] = {
        {0, 0, 0.28f},  {0, 1, 0.4f},   {0, 2, 0.02f},  {0, 3, 0.5f},  {0, 4, 1.5f},
        {0, 5, 0.5f},   {0, 6, 0.5f},   {0, 7, 0.12f},  {0, 8, 0.06f}, {0, 9, 0.06f},
        {0, 10, 0.08f}, {0, 11, 0.12f}, {0, 12, 0.8f},  {0, 13, 0.9f}, {0, 14, 0.39f},
        {0, 15, 0.47f}, {0, 16, 0.43f}, {0, 17, 0.18f}, {0, 18, 1.0f}, {0, 19, 1.0f},
        {0, 20, 0.5f},  {0, 21, 0.0f},  {4, 0, 1.0f},   {4, 1, 0.35f}, {4, 2, 0.5f},
        {4, 3, 80},     {4, 4, 120},    {4, 5, 660},    {4, 6, 8},     {4, 7, 30},
        {4, 8, 50},     {4, 9, 100},    {4, 10, -50},   {4, 11, 0},    {4, 12, 20},
        {4, 13, 0},     {4, 14, 10},    {4, 15, 85},    {4, 16, -80},  {4, 17, -5},
        {4, 18, -120},  {4, 19, -10},   {4, 20, -60},   {4, 21, 600},  {6, 0, 0.2f},
        {6, 1, 0.01f},  {6, 2, 0.01f},  {6, 3, 0.001f}, {6, 4, 0.03f}, {6, 5, 1.0f},
        {6, 6, 0.4f},   {6, 7, 2.0f},   {6, 8, 0.97f},  {6, 9, 0.9f},  {6, 10, 0.0f},
        {1, 0, 0.0f},   {2, 5, 0.0f},   {3, 23, 0.0f},  {5, 9, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.block(c.block).q[c.field], c.value) << "block " << c.block << " q" << c.field;
    for (int b = 0; b < 7; ++b) {
        EXPECT_EQ(s.block(b).a, 0) << "block " << b;
        EXPECT_EQ(s.block(b).b, 0) << "block " << b;
    }
}

TEST(CorrectionSettings, SetParametersClampsAndRemovesTheBalanceMean) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in[13];
        float out[13];
    };
    // Parameters 3 to 5 are balances: their mean is taken off, so that a shift common to the three
    // has no effect. In the first case the mean is 0.6 / 3 = 0.2, which leaves 0.4, -0.2 and -0.2.
    const Case cases[] = {
        // p3 = 0.6 alone: mean 0.2 removed.
        {{0, 0, 0, 0.6f, 0, 0, 1, 1, 1, 1, 1, 1, 0},
         {0, 0, 0, 0.4f, -0.2f, -0.2f, 1, 1, 1, 1, 1, 1, 0}},
        // Equal balances cancel out.
        {{0, 0, 0, 0.9f, 0.9f, 0.9f, 1, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0}},
        // Ranges: p11 = 5 -> 2, p6 = -1 -> 0, p8 = 3 -> 2, p12 = 2 -> 1.
        {{2, -2, 0.5f, 0, 0, 0, -1, 2, 3, -1, 7, 5, 2},
         {1, -1, 0.5f, 0, 0, 0, 0, 1, 2, 0, 1, 2, 1}},
        // Balances whose difference to the mean leaves -1 .. 1 are clamped after the removal.
        {{0, 0, 0, 1, -1, -1, 1, 1, 1, 1, 1, 1, 0},
         {0, 0, 0, 1, -0.666667f, -0.666667f, 1, 1, 1, 1, 1, 1, 0}},
        // A value that is not a number becomes the lower bound.
        {{nan, 0, 0, 0, 0, 0, nan, 1, 1, 1, 1, nan, 0}, {-1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0}},
    };
    int n = 0;
    for (const auto& c : cases) {
        CorrectionSettings s;
        s.setParameters(c.in);
        for (int i = 0; i < 13; ++i)
            EXPECT_NEAR(s.parameter(i), c.out[i], 1e-6) << "case " << n << " p" << i;
        ++n;
    }
}

TEST(CorrectionSettings, ResetRestoresTheResetValues) {
    CorrectionSettings s;
    // Every value differs from its reset value except the two balances given as 0, and those
    // become -0.1 once the mean of 0.1 is removed.
    const float v[13] = {0.5f, 0.5f, 0.5f, 0.3f, 0, 0, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.7f};
    s.setParameters(v);
    s.resetParameters();
    const float expected[13] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(s.parameter(i), expected[i]) << "p" << i;
}

TEST(CorrectionSettings, BlockAccessIgnoresIndicesOutsideTheSeven) {
    CorrectionSettings s;
    float q[24];
    for (int i = 0; i < 24; ++i) q[i] = static_cast<float>(i);
    // The block index comes last here, after the two integers and the values.
    s.setBlock(3, 4, q, 2);
    s.setBlock(9, 9, q, 7);
    s.setBlock(9, 9, q, -1);
    int32_t a = 0, b = 0;
    float out[24];
    s.block(2, &a, &b, out);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(out[23], 23.0f);
    // Reading outside the range writes zeros instead of leaving the outputs alone: a still held 3
    // and out[5] held 5 from block 2.
    s.block(7, &a, &b, out);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(out[5], 0.0f);
}

TEST(CorrectionSettings, HandleReportsAndStoresFlagsAndParameters) {
    CorrectionHandle* h = correctionCreate();
    ASSERT_NE(h, nullptr);
    bool f[6];
    correctionGetFlags(h, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    const bool fresh[6] = {true, true, false, false, false, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i], fresh[i]) << "flag " << i + 1;
    // This pattern differs from the fresh one in flags 1, 3, 5 and 6 and keeps 2 and 4, so swapped
    // positions would show.
    correctionSetFlags(h, false, true, true, false, true, true);
    correctionGetFlags(h, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    const bool set[6] = {false, true, true, false, true, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i], set[i]) << "flag " << i + 1;

    // The handle applies the same limits as the object: parameter 6 rises from -1 to 0 and
    // parameter 11 falls from 5 to 2.
    const float v[13] = {0, 0, 0, 0.6f, 0, 0, -1, 1, 1, 1, 1, 5, 0};
    correctionSetParameters(h, v);
    float out[13];
    correctionGetParameters(h, out);
    EXPECT_NEAR(out[3], 0.4f, 1e-6);
    EXPECT_NEAR(out[4], -0.2f, 1e-6);
    EXPECT_EQ(out[6], 0.0f);
    EXPECT_EQ(out[11], 2.0f);
    correctionResetParameters(h);
    correctionGetParameters(h, out);
    EXPECT_EQ(out[6], 1.0f);
    EXPECT_EQ(out[3], 0.0f);
    correctionDestroy(h);
}

TEST(CurveMath, ClampFloatTakesTheLowerBoundForNotANumber) {
    struct Case {
        float x, lo, hi, out;
    };
    // Comparisons with a value that is not a number are false, so a clamp built from plain
    // comparisons could let it through; the last row requires the lower bound, 0.
    const Case cases[] = {{-2, -1, 1, -1},
                          {2, -1, 1, 1},
                          {0.25f, -1, 1, 0.25f},
                          {std::numeric_limits<float>::quiet_NaN(), 0, 2, 0}};
    for (const auto& c : cases) EXPECT_EQ(clampFloat(c.x, c.lo, c.hi), c.out) << c.x;
}

}  // namespace
}  // namespace lh
