#pragma once

#include <cstdint>

#include "imaging/correction/CorrectionAnalysis.h"
#include "imaging/correction/CorrectionSettings.h"
#include "imaging/correction/CorrectionStage.h"
#include "imaging/correction/EngineMemory.h"

namespace lh {

// The state behind one correction-engine handle: the settings, the analysis
// and the correction stage, each in zero-filled memory of its own. Made by
// correctionCreate and freed by correctionDestroy (CorrectionEngine.h);
// used by one thread at a time.
class CorrectionHandle {
public:
    // Never throws: a part that cannot be allocated leaves the handle not ready.
    CorrectionHandle();

    bool ready = false;
    bool analysisOpen = false;
    bool analysisFinished = false;
    EngineObject<CorrectionSettings> settings;
    EngineObject<CorrectionAnalysis> analysis;
    EngineObject<CorrectionStage> stage;

    // Reads or writes one of the seven tuning blocks; -1 when the handle has
    // no settings or the index lies outside 0 .. 6.
    int setBlock(int index, int32_t a, int32_t b, const float q[24]);
    int block(int index, int32_t* a, int32_t* b, float q[24]) const;

    // The analysis thumbnail of an added image: grid cells of three 16-bit
    // samples (blue, green, red) and the image's maximum value. -1 for an
    // unknown index.
    int thumbnail(int index, const uint16_t** cells, int32_t* width, int32_t* height,
                  int32_t* maxValue) const;
};

}  // namespace lh
