/*
 * Builds three 256-entry tone curves from an image's cast vector and the user's adjustments. Each
 * channel first gets a quadratic through a dark, a middle and a bright point, which may then be
 * shifted and scaled to fit the channel extremes. Every entry runs through that quadratic, a power
 * curve and a contrast curve before it is stored. The returned pointers refer into the table, so
 * the table must outlive their use.
 */
#include "imaging/correction/SynthesisTable.h"

#include <algorithm>
#include <cmath>

#include "imaging/correction/CurveMath.h"

namespace lh {

bool synthesizeCurves(SynthesisTable& table, const int16_t* curves[3],
                      const CorrectionSettings& settings, const float averageCast[13],
                      const float imageCast[13], const float channelMaximum[3],
                      const float channelMinimum[3], float brightness, const float balance[3],
                      float contrast) {
    const float* p = settings.parameters();
    const ParameterBlock& block0 = settings.block(0);
    const float* img = imageCast;
    const float* avg = averageCast;

    const float q = settings.flag(2) ? p[7] : 0.0f;
    const float r = settings.flag(1) ? p[6] : 0.0f;
    const float N = p[12];

    const float mean = (balance[0] + balance[1] + balance[2]) / 3.0f;
    float shift[3];
    // Taking the mean away leaves only the differences between channels: with zero parameters,
    // balances 0.2, 0.2, 0.5 give shifts -0.045, -0.045, 0.09.
    for (int c = 0; c < 3; ++c)
        shift[c] = 0.45f * clampFloat(balance[c] - mean + p[3 + c], -1.0f, 1.0f);

    const float lift = block0.a ? (1.0f - N) * img[11] + N * avg[11] : img[11];
    const float O =
        clampFloat(0.45f * clampFloat(brightness + p[0], -1.0f, 1.0f) + r * lift, -0.45f, 0.45f);

    const float R = clampFloat((clampFloat(contrast, -0.5f, 0.5f) + p[1]) / 2.0f, -0.5f, 0.5f);

    // One quadratic per channel through the black target, a shifted middle
    // and the white target.
    float c0[3], c1[3], c2[3];
    for (int c = 0; c < 3; ++c) {
        const float xLo = img[3] + q * (N * avg[c] + (1.0f - N) * img[c]);
        const float xHi = img[8] + q * ((1.0f - N) * img[5 + c] + N * avg[5 + c]);
        const float mid = (xLo + xHi) / 2.0f;
        // Strict ordering keeps both divisors below above zero; otherwise the channel becomes
        // constant at img[9].
        if (xLo < mid && mid < xHi) {
            const float yLo = img[4];
            const float yMid = (img[4] + img[9]) / 2.0f + shift[c];
            const float yHi = img[9];
            const float d1 = (yMid - yLo) / (mid - xLo);
            const float d2 = (yHi - yMid) / (xHi - mid);
            c2[c] = (d2 - d1) / (xHi - xLo);
            c1[c] = d1 - c2[c] * (xLo + mid);
            c0[c] = yLo - c1[c] * xLo - c2[c] * xLo * xLo;
        } else {
            c2[c] = 0.0f;
            c1[c] = 0.0f;
            c0[c] = img[9];
        }
    }

    float f = 0.0f;
    float h = 1.0f;
    if (!block0.a) {
        for (int c = 0; c < 3; ++c)
            f = std::min(f, quadratic(channelMinimum[c], c0[c], c1[c], c2[c], false));
        // f is zero or negative, so this can only raise the curves, and it must precede the search
        // for g, which measures the raised curves.
        for (int c = 0; c < 3; ++c) c0[c] -= f * block0.q[18];
        float g = 1.0f;
        for (int c = 0; c < 3; ++c)
            g = std::max(g, quadratic(channelMaximum[c], c0[c], c1[c], c2[c], false));
        // One factor serves all channels, keeping their proportions: g = 1.25 with q[19] = 1 gives
        // 0.8, while g = 1 gives 1.
        h = 1.0f / (g * block0.q[19] + (1.0f - block0.q[19]));
        for (int c = 0; c < 3; ++c) {
            c0[c] *= h;
            c1[c] *= h;
            c2[c] *= h;
        }
    }

    // With f at 0, the clamp on O keeps the logarithm's argument within 0.05 to 0.95; O = 0 gives
    // e = 1.
    const float e = -std::log2(h * f * block0.q[20] + O + 0.5f);

    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 256; ++k) {
            float y = quadratic(static_cast<float>(k) / 255.0f, c0[c], c1[c], c2[c], true);
            y = powerCurve(y, e);
            y = clampFloat(contrastCurve(y, R) * 255.0f, 0.0f, 255.0f);
            // The cast drops the fraction, so 127.9 is stored as 127.
            table.curves[c][k] = static_cast<int16_t>(y);
        }
        curves[c] = table.curves[c];
    }
    return true;
}

}  // namespace lh
