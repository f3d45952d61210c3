#pragma once

#include <cstdint>

#include "imaging/correction/AnalysisBlock.h"
#include "imaging/correction/CorrectionHandle.h"
#include "imaging/correction/EngineImage.h"

// The photo-correction engine: analyses one or more photos, derives per-channel
// tone curves for each and applies them. A plain handle-first interface that
// never throws: codes below 0 are refusals and leave the handle as it was,
// except where a function says otherwise.
//
// Life of a handle: create -> begin analysis -> add images (up to 1999) ->
// end analysis -> adjustments, statistics, correct (any number of times) ->
// begin again, or end the session -> destroy. After the session ends every
// analysis call refuses with its wrong-state code; settings calls and the
// unsharp mask still work.

namespace lh {

// A new handle, or null when its own block cannot be allocated; a handle
// whose parts could not all be allocated is never ready.
CorrectionHandle* correctionCreate();
void correctionDestroy(CorrectionHandle* handle);

void correctionSetFlags(CorrectionHandle* handle, bool f1, bool f2, bool f3, bool f4, bool f5,
                        bool f6);
void correctionGetFlags(CorrectionHandle* handle, bool* f1, bool* f2, bool* f3, bool* f4, bool* f5,
                        bool* f6);
void correctionSetParameters(CorrectionHandle* handle, const float values[13]);
void correctionGetParameters(CorrectionHandle* handle, float values[13]);
void correctionResetParameters(CorrectionHandle* handle);

// 0; -1 when not ready, an analysis is open, or the block is null.
int correctionBeginAnalysis(CorrectionHandle* handle, const AnalysisBlock* block);

// 0; 1 accepted but below 250 x 200 (200 x 250 portrait); -1 below 50 x 40
// (40 x 50) or no image; -2 kind or -3 wide differs from the block's; -4 out
// of memory (every image of the analysis is dropped); -5 not ready or no
// analysis open; -6 already 1999 images. `index` is written once the checks
// before -4 have passed.
int correctionAddImage(CorrectionHandle* handle, const EngineImage* image, int32_t* index);

// 0; 1 no image was added; -1 not ready or no analysis open; -2 the block's
// kind or wide differs from those at the begin, or its count exceeds the
// one given then. Closes the analysis and marks it finished before the
// checks; on 0 the block receives the updated statistics.
int correctionEndAnalysis(CorrectionHandle* handle, AnalysisBlock* block);

// 0; -1 index not below the image count; -2 not ready or not finished.
// Values are limited to -1 .. 1.
int correctionSetImageAdjustments(CorrectionHandle* handle, int32_t index, float brightness,
                                  float blue, float green, float red, float contrast);
int correctionGetImageAdjustments(CorrectionHandle* handle, int32_t index, float* brightness,
                                  float* blue, float* green, float* red, float* contrast);
int correctionGetImageStatistics(CorrectionHandle* handle, int32_t index, float statistics[30]);

// 0; -5 not ready or not finished; -1 wide destination; -2 source narrower
// or lower than the destination; -3 index not below the image count; else
// the correction stage's code (0, -1, -2, -4).
int correctionCorrect(CorrectionHandle* handle, int32_t index, const EngineImage* source,
                      const EngineImage* destination);

// Analyses `source` alone and corrects it into `destination`; the first
// negative code of the steps is returned. `statistics` may be null.
int correctionRun(CorrectionHandle* handle, AnalysisBlock* block, const EngineImage* source,
                  const EngineImage* destination, float statistics[30]);

// 0; the handle is no longer ready and its image records are freed.
int correctionEndSession(CorrectionHandle* handle);

// 0, -1, -2 as the unsharp-mask kernel; needs no analysis.
int correctionUnsharpMask(CorrectionHandle* handle, const EngineImage* source,
                          const EngineImage* destination, int32_t radius, float amount,
                          float threshold, float limit);

}  // namespace lh
