#pragma once

namespace lh {

// Scalar helpers of the correction engine, all in single precision so that
// the truncated curve entries they feed come out the same on every run.

// lo when x < lo or x is not a number, hi when x > hi, else x.
float clampFloat(float x, float lo, float hi);

// c2 x^2 + c1 x + c0, limited to 0 .. 1 when `clamp` is set.
float quadratic(float x, float c0, float c1, float c2, bool clamp);

// x^e for x >= 0.001, else 0.
float powerCurve(float x, float e);

// s >= 0: sigmoidCurve(x, s); s < 0: inverseSigmoidCurve(x, -s).
float contrastCurve(float x, float s);

// Steepens the middle while keeping 0, 0.5 and 1 fixed; x when |s| < 0.001.
float sigmoidCurve(float x, float s);

// The exact inverse of sigmoidCurve with the same s; x when |s| < 0.001.
float inverseSigmoidCurve(float x, float s);

}  // namespace lh
