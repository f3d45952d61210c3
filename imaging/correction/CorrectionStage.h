#pragma once

#include <cstdint>

#include "imaging/correction/CorrectionRecord.h"
#include "imaging/correction/CorrectionSettings.h"
#include "imaging/correction/EngineImage.h"
#include "imaging/correction/KernelTables.h"

namespace lh {

// Applies what the analysis decided to a full-size image: brings the source
// into the 8-bit destination (copy, nearest-sample resampling, or tone
// mapping of linear 16-bit data), optionally runs the hue-aware detail
// filter, maps every channel through its tone curve and optionally changes
// the saturation. Keeps nothing between calls but its tables; never throws.
class CorrectionStage {
public:
    static constexpr int kCurveReach = 765;

    CorrectionStage();

    // 0; -1 wide destination, source smaller than the destination, or
    // mismatched layouts; -2 resampling or a temporary image failed; -4 the
    // detail filter could not allocate its rows (the destination then holds
    // the copied source).
    int correct(const EngineImage& src, const EngineImage& dst, const CorrectionRecord& record,
                const CorrectionSettings& settings);

    int unsharpMask(const EngineImage& src, const EngineImage& dst, int radius, float amount,
                    float threshold, float limit);

    // The detail curve for an image of the destination's size, entries for
    // deviations -765 .. 765.
    void buildDetailCurve(const CorrectionSettings& settings, const EngineImage& image);
    int32_t detailCurve(int deviation) const { return detailCurve_[deviation + kCurveReach]; }

    int detailFilter(const EngineImage& image, const CorrectionRecord& record,
                     const CorrectionSettings& settings);
    int detailMaskView(const EngineImage& image, const CorrectionRecord& record,
                       const CorrectionSettings& settings);
    int applyCurves(const EngineImage& image, const CorrectionRecord& record);
    int mapLinearImage(const EngineImage& src, const EngineImage& dst,
                       const CorrectionRecord& record, const CorrectionSettings& settings);

    // A temporary 16-bit image of stride x height bytes; -1 when it cannot be allocated.
    int allocImage(EngineImage* image);
    void freeImage(EngineImage* image);

    uint8_t clip(int k) const { return clip_[k + kCurveReach]; }

private:
    template <class PixelRule>
    int walkInterior(const EngineImage& image, const CorrectionRecord& record,
                     const CorrectionSettings& settings, PixelRule rule);

    int32_t detailCurve_[2 * kCurveReach + 1];
    uint8_t clip_[1786];
    uint8_t toneOutput_[65536];
    uint16_t density_[65536];
    int32_t balanceTables_[3][65536];
    KernelTables tables_;
};

}  // namespace lh
