#pragma once

#include <cstdint>

#include "imaging/correction/CorrectionSettings.h"

namespace lh {

// Where the analysis builds an image's cast vector and its three tone curves
// (256 entries each, channel 0 first).
struct SynthesisTable {
    float cast[13] = {};
    int16_t curves[3][256] = {};
};

// Turns an image's cast vector and the user's adjustments into three tone
// curves in `table`; `curves` receives pointers to them. `imageCast` and
// `averageCast` are 13-value cast vectors (the image's and the average of
// the analysis); the channel extremes are zone 0's normalised per-channel
// maxima and minima of the image. Always succeeds.
bool synthesizeCurves(SynthesisTable& table, const int16_t* curves[3],
                      const CorrectionSettings& settings, const float averageCast[13],
                      const float imageCast[13], const float channelMaximum[3],
                      const float channelMinimum[3], float brightness, const float balance[3],
                      float contrast);

}  // namespace lh
