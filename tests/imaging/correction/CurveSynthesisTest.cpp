/*
 * Checks how tone curves are built from a measured vector, and the small curve functions in
 * CurveMath. The Synthesis helper starts from an input that yields the identity curve; a test
 * changes a few entries or settings, calls run and compares table entries with values worked out
 * by hand. Curves are indexed by the input byte and hold truncated results. Differences from the
 * identity therefore come from what the test changed.
 */
#include "imaging/correction/SynthesisTable.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "imaging/correction/CorrectionSettings.h"
#include "imaging/correction/CurveMath.h"

namespace lh {
namespace {

// A cast vector with shadow grey 0 -> black target 0 and highlight grey 1 ->
// white target 1 and no casts; channel extremes 0 and 1.
struct Synthesis {
    Synthesis() {
        // Entry 8 is the highlight grey and entry 9 the white target. Further entries used below
        // are 0 for the shadow cast of channel 0, 3 for the shadow grey and 11 for the brightness
        // lift.
        image[8] = 1.0f;
        image[9] = 1.0f;
        // These two arrays have no initialiser, so they must be filled here before any run.
        for (int c = 0; c < 3; ++c) {
            maximum[c] = 1.0f;
            minimum[c] = 0.0f;
        }
    }
    // Returns the curve of channel 0; the others are read through curves. The pointers lead into
    // the table, so a later run on the same object replaces the earlier results.
    const int16_t* run(float brightness = 0.0f, float contrast = 0.0f) {
        const float balance[3] = {0, 0, 0};
        EXPECT_TRUE(synthesizeCurves(*table, curves, settings, average, image, maximum, minimum,
                                     brightness, balance, contrast));
        return curves[0];
    }

    std::unique_ptr<SynthesisTable> table = std::make_unique<SynthesisTable>();
    const int16_t* curves[3] = {};
    CorrectionSettings settings;
    float average[13] = {};
    float image[13] = {};
    float maximum[3], minimum[3];
};

TEST(CurveSynthesis, NeutralInputGivesTheIdentityCurve) {
    Synthesis s;
    s.run();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(s.curves[c], s.table->curves[c]);
        // The expected value repeats the float arithmetic instead of using k, so that any rounding
        // below a whole number truncates the same way on both sides.
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ(s.curves[c][k], static_cast<int16_t>(static_cast<float>(k) / 255.0f * 255.0f))
                << "channel " << c << " entry " << k;
    }
    EXPECT_EQ(s.curves[1][128], 128);
    EXPECT_EQ(s.curves[2][255], 255);
}

TEST(CurveSynthesis, BrightnessLiftBendsTheGamma) {
    // Lift 0.1 with p6 = 1: O = 0.1, e = -log2(0.6).
    struct Case {
        bool flag1;
        int k;
        int16_t value;
    };
    // Entry 128: 128 / 255 = 0.502, raised to e = 0.737 gives 0.602, and times 255 is 153.4,
    // stored as 153.
    const Case cases[] = {{true, 64, 92},
                          {true, 128, 153},
                          {true, 192, 206},
                          {true, 255, 255},
                          {false, 128, 128}};  // flag 1 off ignores the lift
    for (const auto& c : cases) {
        Synthesis s;
        s.image[11] = 0.1f;
        s.settings.setFlags(c.flag1, true, false, false, false, false);
        s.run();
        EXPECT_EQ(s.curves[1][c.k], c.value) << "flag 1 " << c.flag1 << " entry " << c.k;
    }
}

TEST(CurveSynthesis, ShadowCastMovesOneChannel) {
    // Shadow grey 0.1, highlight grey 0.9, channel 0 with a +0.05 shadow cast.
    Synthesis s;
    s.image[3] = 0.1f;
    s.image[8] = 0.9f;
    s.image[0] = 0.05f;
    for (int c = 0; c < 3; ++c) {
        // Channel 0 gets its black point at 0.1 + 0.05 = 0.15. A minimum of exactly 0.15 keeps its
        // darkest value from falling below black, so no normalisation joins in.
        s.minimum[c] = 0.15f;
        s.maximum[c] = 0.9f;
    }
    s.run();
    struct Case {
        int c, k;
        int16_t value;
    };
    // Channel 0, entry 128: (0.502 - 0.15) / 0.75 = 0.469, stored as 119. Channel 1 keeps black at
    // 0.1: (0.502 - 0.1) / 0.8 gives 128. Entry 25 lies below black and entry 230 above white, so
    // they end at 0 and 255.
    const Case cases[] = {{0, 128, 119}, {1, 128, 128}, {2, 128, 128},
                          {0, 25, 0},    {1, 200, 218}, {1, 230, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(s.curves[c.c][c.k], c.value) << "channel " << c.c << " entry " << c.k;

    // With flag 2 off the cast is ignored.
    s.settings.setFlags(true, false, false, false, false, false);
    s.run();
    EXPECT_EQ(s.curves[0][128], 128);
}

TEST(CurveSynthesis, NormalisationShiftsBlackAndScalesWhite) {
    // As above but the darkest blue lies below its new black point: the curves
    // are raised by f = -1 / 15, scaled by h = 15 / 16 and bent by
    // e = -log2(h f / 2 + 0.5).
    Synthesis s;
    s.image[3] = 0.1f;
    s.image[8] = 0.9f;
    s.image[0] = 0.05f;
    for (int c = 0; c < 3; ++c) {
        // Blue now starts at (0.1 - 0.15) / 0.75 = -1 / 15, and this one shortfall moves all three
        // channels.
        s.minimum[c] = 0.1f;
        s.maximum[c] = 0.9f;
    }
    s.run();
    struct Case {
        int c, k;
        int16_t value;
    };
    // Channel 1, entry 64: (0.251 - 0.1) / 0.8 = 0.189, plus 1 / 15 is 0.255, times 15 / 16 is
    // 0.239, and to the power 1.093 is 0.21, stored as 53.
    const Case cases[] = {{0, 64, 41},   {1, 64, 53},   {0, 128, 120}, {2, 128, 128},
                          {0, 200, 214}, {1, 200, 217}, {0, 10, 0},    {1, 255, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(s.curves[c.c][c.k], c.value) << "channel " << c.c << " entry " << c.k;
}

TEST(CurveSynthesis, ContrastSteepensTheMiddle) {
    Synthesis s;
    const float p[13] = {0, 0.6f, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0};  // R = 0.3
    s.settings.setParameters(p);
    s.run();
    // The curve turns about the middle: 64 drops by 19, 192 rises by 18 and 128 stays.
    EXPECT_EQ(s.curves[0][64], 45);
    EXPECT_EQ(s.curves[0][128], 128);
    EXPECT_EQ(s.curves[0][192], 210);
}

TEST(CurveMath, ContrastCurvesKeepTheMiddleAndInvertEachOther) {
    for (float s : {-0.5f, -0.2f, 0.0f, 0.0005f, 0.3f, 0.5f})
        EXPECT_FLOAT_EQ(contrastCurve(0.5f, s), 0.5f) << s;
    for (float x : {0.0f, 0.2f, 0.7f, 1.0f}) {
        // A strength this close to 0 returns x itself, hence the exact comparison.
        EXPECT_EQ(contrastCurve(x, 0.0005f), x) << x;
        // A tolerance of 0 demands equality: positive strengths are the sigmoid itself. The last
        // line of the loop shows that a negative strength undoes the positive one.
        EXPECT_NEAR(sigmoidCurve(x, 0.4f), contrastCurve(x, 0.4f), 0.0f);
        EXPECT_NEAR(inverseSigmoidCurve(sigmoidCurve(x, 0.4f), 0.4f), x, 2e-5f) << x;
        EXPECT_NEAR(contrastCurve(contrastCurve(x, 0.4f), -0.4f), x, 2e-5f) << x;
    }
    EXPECT_NEAR(sigmoidCurve(0.0f, 0.3f), 0.0f, 1e-6f);
    EXPECT_NEAR(sigmoidCurve(1.0f, 0.3f), 1.0f, 1e-6f);
    EXPECT_GT(sigmoidCurve(0.75f, 0.3f), 0.75f);
}

TEST(CurveMath, QuadraticAndPower) {
    // 0.1 + 1 x 0.5 + 2 x 0.25 = 1.1. The last argument limits the result to 0 to 1.
    EXPECT_FLOAT_EQ(quadratic(0.5f, 0.1f, 1.0f, 2.0f, false), 1.1f);
    EXPECT_EQ(quadratic(0.5f, 0.1f, 1.0f, 2.0f, true), 1.0f);
    EXPECT_EQ(quadratic(0.5f, -1.0f, 0.0f, 0.0f, true), 0.0f);
    // Very small inputs are cut to 0; the plain square root would be 0.03.
    EXPECT_EQ(powerCurve(0.0009f, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(powerCurve(0.25f, 0.5f), 0.5f);
}

}  // namespace
}  // namespace lh
