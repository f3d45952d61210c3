/*
 * Builds the three parts of a handle and gives range-checked access to its tuning blocks and
 * thumbnails. The accessors test the part they need, not `ready`, so the blocks stay reachable
 * when only a later allocation failed.
 */
#include "imaging/correction/CorrectionHandle.h"

#include <new>

namespace lh {

CorrectionHandle::CorrectionHandle() {
    // Allocation order matters on failure: parts made before the throw stay in place, later ones
    // stay empty, and `ready` is set only after all three.
    try {
        settings = makeEngineObject<CorrectionSettings>();
        analysis = makeEngineObject<CorrectionAnalysis>();
        stage = makeEngineObject<CorrectionStage>();
        ready = true;
    } catch (const std::bad_alloc&) {
        ready = false;
    }
}

int CorrectionHandle::setBlock(int index, int32_t a, int32_t b, const float q[24]) {
    if (!settings || index < 0 || index >= CorrectionSettings::kBlockCount || !q) return -1;
    settings->setBlock(a, b, q, index);
    return 0;
}

int CorrectionHandle::block(int index, int32_t* a, int32_t* b, float q[24]) const {
    if (!settings || index < 0 || index >= CorrectionSettings::kBlockCount || !a || !b || !q)
        return -1;
    settings->block(index, a, b, q);
    return 0;
}

int CorrectionHandle::thumbnail(int index, const uint16_t** cells, int32_t* width, int32_t* height,
                                int32_t* maxValue) const {
    const ImageRecord* rec = analysis ? analysis->record(index) : nullptr;
    if (!rec) return -1;
    *cells = rec->thumbnail.get();
    *width = rec->gridWidth;
    *height = rec->gridHeight;
    *maxValue = rec->maxValue;
    return 0;
}

}  // namespace lh
