/*
 * Evaluates the scalar curves behind tone-curve building; the sign of the contrast strength
 * selects a sigmoid or its inverse.
 */
#include "imaging/correction/CurveMath.h"

#include <cmath>

namespace lh {

float clampFloat(float x, float lo, float hi) {
    if (x < lo || std::isnan(x)) return lo;
    if (x > hi) return hi;
    return x;
}

float quadratic(float x, float c0, float c1, float c2, bool clamp) {
    float y = c2 * x * x + c1 * x + c0;
    return clamp ? clampFloat(y, 0.0f, 1.0f) : y;
}

float powerCurve(float x, float e) {
    return x >= 0.001f ? std::pow(x, e) : 0.0f;
}

float contrastCurve(float x, float s) {
    return s >= 0.0f ? sigmoidCurve(x, s) : inverseSigmoidCurve(x, -s);
}

float sigmoidCurve(float x, float s) {
    if (std::fabs(s) < 0.001f) return x;
    // Dividing by tanh(4s) pins the ends at 0 and 1. At s = 0 it would be 0 / 0, hence the early
    // return.
    return (std::tanh(8.0f * s * (x - 0.5f)) / std::tanh(4.0f * s) + 1.0f) / 2.0f;
}

float inverseSigmoidCurve(float x, float s) {
    if (std::fabs(s) < 0.001f) return x;
    float d = std::exp(4.0f * s);
    float spread = d - 1.0f / d;
    // Expects x in 0 to 1; further out the logarithm's argument can turn negative.
    return 0.5f + std::log((1.0f / d + spread * x) / (d - spread * x)) / (16.0f * s);
}

}  // namespace lh
