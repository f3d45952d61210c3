#pragma once

#include <cstdint>

#include "imaging/correction/LinearBalance.h"

namespace lh {

// What the analysis decided for one image, as the correction stage reads it.
// The pointers address tables owned by the analysis.
struct CorrectionRecord {
    const int16_t* curves[3] = {};
    const int32_t* hueWeights = nullptr;
    const int32_t* hueWeightsTransposed = nullptr;
    LinearBalance balance;
    double highest = 0;
    double lowest = 0;
    uint8_t correctable = 0;
};

}  // namespace lh
