#pragma once

#include <cstdint>

#include "imaging/correction/BandStats.h"
#include "imaging/correction/EngineMemory.h"
#include "imaging/correction/ZoneStats.h"

namespace lh {

// What the analysis keeps of one added image: its thumbnail grid and,
// after the analysis ends, its measurements and cast vector.
struct ImageRecord {
    int32_t kind = 0;
    int32_t wide = 0;
    float gains[3] = {};
    int32_t maxValue = 0;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    ZoneStats zones[6];
    BandStats bands[7];
    float cast[13] = {};
    float channelMaximum[3] = {};
    float channelMinimum[3] = {};
    float toneFractions[3] = {};
    // gridWidth x gridHeight cells of three samples, channel order.
    EngineBuffer<uint16_t> thumbnail;
    EngineBuffer<uint8_t> clipMarks;
    uint8_t correctable = 1;
    float brightness = 0;
    float balance[3] = {};
    float contrast = 0;
    // Linear data only: the balanced extremes.
    double highest = 0;
    double lowest = 0;
    float statistics[30] = {};
};

}  // namespace lh
