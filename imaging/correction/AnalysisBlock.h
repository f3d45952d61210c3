#pragma once

#include <cstdint>

namespace lh {

// The caller's running statistics over every photo it has analysed so far.
// The caller sets kind, wide and imageCount before an analysis begins: a
// count of 0 starts afresh, a larger one continues. A successful end of the
// analysis writes the updated averages back.
struct AnalysisBlock {
    int32_t kind = 0;
    int32_t wide = 0;
    int32_t imageCount = 0;
    // Zone 0 of every image, per channel (blue, green, red).
    float channelMean[3] = {};
    float channelDeviation[3] = {};
    float channelMinimum[3] = {};
    float channelMaximum[3] = {};
    // Colourfulness S, then local contrast C: minimum, mean, maximum, deviation.
    float colourfulness[4] = {};
    float contrast[4] = {};
    // Cleared when an analysis starts afresh; nothing else writes them.
    int32_t histograms[2][256] = {};
};

}  // namespace lh
