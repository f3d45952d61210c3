/*
 * Wraps the analysis and correction stages in free functions that take a handle and report failure
 * through return codes. A handle moves through three flags: ready gates the session, analysisOpen
 * lets images be added, and analysisFinished lets adjustments, statistics and corrections be used.
 * The order is therefore begin, add images, end, then correct by the index that adding returned.
 * Settings calls need only the settings object, so they work in any of these states. Negative
 * codes are local to each function: the same number means different things in different calls.
 */
#include "imaging/correction/CorrectionEngine.h"

#include <new>

#include "imaging/correction/ImageKernels.h"

namespace lh {

namespace {

bool isReady(const CorrectionHandle* h) {
    return h && h->ready;
}

}  // namespace

// Construction may throw; the catch turns that into a null handle, which the functions here accept
// and answer with an error code or no action.
CorrectionHandle* correctionCreate() {
    try {
        return makeEngineObject<CorrectionHandle>().release();
    } catch (...) {
        return nullptr;
    }
}

void correctionDestroy(CorrectionHandle* handle) {
    EngineDelete<CorrectionHandle>()(handle);
}

void correctionSetFlags(CorrectionHandle* handle, bool f1, bool f2, bool f3, bool f4, bool f5,
                        bool f6) {
    if (handle && handle->settings) handle->settings->setFlags(f1, f2, f3, f4, f5, f6);
}

void correctionGetFlags(CorrectionHandle* handle, bool* f1, bool* f2, bool* f3, bool* f4, bool* f5,
                        bool* f6) {
    if (handle && handle->settings) handle->settings->getFlags(f1, f2, f3, f4, f5, f6);
}

void correctionSetParameters(CorrectionHandle* handle, const float values[13]) {
    if (handle && handle->settings && values) handle->settings->setParameters(values);
}

// Copies kParameterCount values, so the caller's array must hold at least that many; it stays
// untouched when the handle or its settings are missing.
void correctionGetParameters(CorrectionHandle* handle, float values[13]) {
    if (handle && handle->settings && values)
        for (int i = 0; i < CorrectionSettings::kParameterCount; ++i)
            values[i] = handle->settings->parameter(i);
}

void correctionResetParameters(CorrectionHandle* handle) {
    if (handle && handle->settings) handle->settings->resetParameters();
}

// Refuses to start while another analysis is open. Starting again after a finished one is allowed,
// and clearing analysisFinished blocks access to results until the new analysis ends.
int correctionBeginAnalysis(CorrectionHandle* handle, const AnalysisBlock* block) {
    if (!isReady(handle) || handle->analysisOpen || !block) return -1;
    handle->analysis->begin(*block, *handle->settings);
    handle->analysisOpen = true;
    handle->analysisFinished = false;
    return 0;
}

int correctionAddImage(CorrectionHandle* handle, const EngineImage* image, int32_t* index) {
    if (!isReady(handle) || !handle->analysisOpen) return -5;
    if (!image) return -1;
    try {
        return handle->analysis->addImage(*image, index);
    } catch (...) {
        // Drops the images already added too, so indices handed out earlier in this analysis no
        // longer refer to anything.
        handle->analysis->freeImages();
        return -4;
    }
}

int correctionEndAnalysis(CorrectionHandle* handle, AnalysisBlock* block) {
    if (!isReady(handle) || !handle->analysisOpen) return -1;
    // The state changes before the measuring runs, so the analysis counts as closed and finished
    // even when end reports an error or throws.
    handle->analysisOpen = false;
    handle->analysisFinished = true;
    try {
        return handle->analysis->end(block);
    } catch (...) {
        return -2;
    }
}

int correctionSetImageAdjustments(CorrectionHandle* handle, int32_t index, float brightness,
                                  float blue, float green, float red, float contrast) {
    if (!isReady(handle) || !handle->analysisFinished) return -2;
    // Blue, green and red go to balance0, balance1 and balance2, matching the engine's channel
    // order.
    return handle->analysis->setAdjustments(index, brightness, blue, green, red, contrast);
}

int correctionGetImageAdjustments(CorrectionHandle* handle, int32_t index, float* brightness,
                                  float* blue, float* green, float* red, float* contrast) {
    if (!isReady(handle) || !handle->analysisFinished) return -2;
    if (!brightness || !blue || !green || !red || !contrast) return -1;
    return handle->analysis->adjustments(index, brightness, blue, green, red, contrast);
}

int correctionGetImageStatistics(CorrectionHandle* handle, int32_t index, float statistics[30]) {
    if (!isReady(handle) || !handle->analysisFinished) return -2;
    if (!statistics) return -1;
    return handle->analysis->statistics(index, statistics);
}

int correctionCorrect(CorrectionHandle* handle, int32_t index, const EngineImage* source,
                      const EngineImage* destination) {
    if (!isReady(handle) || !handle->analysisFinished) return -5;
    if (!destination || destination->wide) return -1;
    // The destination may be smaller than the source but not larger: a 3000 x 2000 source serves a
    // 1500 x 1000 destination, while a 3001 wide destination gives -2.
    if (!source || source->width < destination->width || source->height < destination->height)
        return -2;
    if (index < 0 || index >= handle->analysis->imageCount()) return -3;
    try {
        CorrectionRecord record;
        if (!handle->analysis->correctionFor(index, &record)) return -3;
        return handle->stage->correct(*source, *destination, record, *handle->settings);
    } catch (const std::bad_alloc&) {
        // Must precede the catch-all, which would otherwise report running out of memory as -1.
        return -2;
    } catch (...) {
        return -1;
    }
}

int correctionRun(CorrectionHandle* handle, AnalysisBlock* block, const EngineImage* source,
                  const EngineImage* destination, float statistics[30]) {
    int rc = correctionBeginAnalysis(handle, block);
    if (rc < 0) return rc;
    int32_t index = 0;
    rc = correctionAddImage(handle, source, &index);
    // Only negative codes stop the run; 1 means the image was accepted although small, so
    // processing continues.
    if (rc < 0) return rc;
    rc = correctionEndAnalysis(handle, block);
    if (rc < 0) return rc;
    // A 1 here means there was no image to measure, so correction is skipped and the run still
    // returns 0.
    if (rc != 1) {
        rc = correctionCorrect(handle, index, source, destination);
        if (rc < 0) return rc;
    }
    if (statistics) correctionGetImageStatistics(handle, index, statistics);
    return 0;
}

int correctionEndSession(CorrectionHandle* handle) {
    if (!handle) return 0;
    // Clearing ready makes later analysis and correction calls fail their first check, while the
    // handle itself stays allocated until correctionDestroy.
    handle->ready = false;
    handle->analysisOpen = false;
    handle->analysisFinished = false;
    if (handle->analysis) handle->analysis->freeImages();
    return 0;
}

int correctionUnsharpMask(CorrectionHandle* handle, const EngineImage* source,
                          const EngineImage* destination, int32_t radius, float amount,
                          float threshold, float limit) {
    (void)handle;
    // The handle plays no part, so sharpening works without an analysis and even with a null
    // handle.
    if (!source || !destination) return -1;
    return unsharpMask(*source, *destination, radius, amount, threshold, limit);
}

}  // namespace lh
