/*
 * Turns a source photo into a corrected 8-bit one in a fixed order: fill the destination, filter
 * detail, apply tone curves, change saturation. Everything after the fill works in place on the
 * destination. Linear 16-bit sources pass through lookup tables that are rebuilt for each mapping,
 * and the detail curve is rebuilt before each filter walk. These tables are members, so one stage
 * object cannot serve two calls at the same time.
 */
#include "imaging/correction/CorrectionStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "imaging/correction/EngineMemory.h"
#include "imaging/correction/ImageKernels.h"

namespace lh {

CorrectionStage::CorrectionStage()
    : detailCurve_(), toneOutput_(), density_(), balanceTables_(), tables_() {
    // The table spans -765 to 1020, 1786 entries: the lowest and highest sums of a sample (0 to
    // 255) and a detail offset (-765 to 765).
    for (int k = -kCurveReach; k <= 1020; ++k)
        clip_[k + kCurveReach] = static_cast<uint8_t>(std::clamp(k, 0, 255));
}

int CorrectionStage::correct(const EngineImage& src, const EngineImage& dst,
                             const CorrectionRecord& record, const CorrectionSettings& settings) {
    if (!src.isUsable() || !dst.isUsable() || dst.wide) return -1;
    if (src.width < dst.width || src.height < dst.height) return -1;
    const bool sameSize = src.width == dst.width && src.height == dst.height;

    if (!src.wide) {
        // Source and destination may share one pixel buffer, which skips the copy. That works only
        // at equal size, so a shared buffer with different sizes is refused.
        if (src.pixels != dst.pixels) {
            if (sameSize) {
                // A source the destination cannot hold (grey into colour)
                // must not pass for a corrected image.
                if (convertSameSize(src, dst) != 0) return -1;
            } else if (pointResample(src, dst) != 0) {
                return -2;
            }
        } else if (!sameSize) {
            return -1;
        }
    } else if (!sameSize) {
        // Copying the header keeps layout, gains and the wide mark for the mapping step. Only
        // size, stride (three 16-bit samples, 6 bytes a pixel) and pixels are replaced, so the
        // source's own buffer is never the one freed below.
        EngineImage temporary = src;
        temporary.width = dst.width;
        temporary.height = dst.height;
        temporary.stride = dst.width * 6;
        if (allocImage(&temporary) != 0) return -2;
        int rc = pointResample(src, temporary);
        if (rc == 0)
            rc = mapLinearImage(temporary, dst, record, settings);
        else
            rc = -2;
        freeImage(&temporary);
        if (rc != 0) return rc;
    } else {
        const int rc = mapLinearImage(src, dst, record, settings);
        if (rc != 0) return rc;
    }

    // An image found not correctable still counts as a success, but gets no detail filter, curves
    // or saturation.
    if (!record.correctable) {
        if (settings.flag(6)) boxFilter(dst, dst, 1, true);
        return 0;
    }
    // A nonzero switch `a` in block 4 puts the detail mask in the destination instead of the
    // photo, bypassing flags 1, 2 and 5. The saturation step below still runs.
    if (settings.block(4).a) {
        const int rc = detailMaskView(dst, record, settings);
        if (rc != 0) return rc;
    } else {
        if (settings.flag(5)) {
            const int rc = detailFilter(dst, record, settings);
            if (rc != 0) return rc;
        }
        if (settings.flag(1) || settings.flag(2)) {
            const int rc = applyCurves(dst, record);
            if (rc != 0) return rc;
        }
    }
    const float p2 = settings.parameter(2);
    if (std::fabs(p2) > 0.02f) saturation(dst, dst, p2);
    return 0;
}

int CorrectionStage::unsharpMask(const EngineImage& src, const EngineImage& dst, int radius,
                                 float amount, float threshold, float limit) {
    return lh::unsharpMask(src, dst, radius, amount, threshold, limit);
}

// Fills a curve odd around zero: nothing up to d, a rise to the peak at g, a fall back to nothing
// at c. Strength grows with image size until the geometric mean of the sides reaches 1000. With
// the defaults 8, 30, 50, p11 = 1 and a 1200 x 900 image, s is 1: deviation 19 gives 30 x 11 / 22
// = 15, 30 gives 30, 40 gives 15 and -19 gives -15.
void CorrectionStage::buildDetailCurve(const CorrectionSettings& settings,
                                       const EngineImage& image) {
    const float e = std::min(
        std::sqrt(static_cast<float>(image.width) * static_cast<float>(image.height)), 1000.0f);
    const float s = settings.parameter(11) * e * 0.001f;
    const float* q = settings.block(4).q;
    const float d = q[6], g = q[7], c = q[8];
    for (int i = -kCurveReach; i <= kCurveReach; ++i) {
        const float a = static_cast<float>(i < 0 ? -i : i);
        float v = 0.0f;
        // Testing this case first also protects the divisions: the rise is reached only when g
        // exceeds d, and the fall only when c exceeds g.
        if (a <= d || a >= c) v = 0.0f;
        // Multiplying before dividing keeps whole-number points of the
        // ramps exact (30 x s at the peak) before the truncation.
        else if (a <= g)
            v = s * g * (a - d) / (g - d);
        else
            v = s * g * (c - a) / (c - g);
        detailCurve_[i + kCurveReach] = static_cast<int32_t>(i < 0 ? -v : v);
    }
}

// Calls `rule` for each pixel that has all eight neighbours, passing the original pixel, its 3 x 3
// channel means, their sum, the dark and active marks, the hue weight and the output position. A
// rule that writes nothing leaves the pixel as it was. The one-pixel border is never changed, and
// an image under 3 pixels either way is accepted untouched.
template <class PixelRule>
int CorrectionStage::walkInterior(const EngineImage& image, const CorrectionRecord& record,
                                  const CorrectionSettings& settings, PixelRule rule) {
    if (!image.isUsable() || image.wide || !image.isColour()) return -1;
    const int W = image.width, H = image.height;
    if (W < 3 || H < 3) return 0;
    const size_t rowBytes = static_cast<size_t>(W) * 3;
    EngineBuffer<uint8_t> above, current;
    EngineBuffer<int32_t> columns;
    try {
        above.reset(rowBytes);
        current.reset(rowBytes);
        columns.reset(rowBytes);
    } catch (const std::bad_alloc&) {
        return -4;
    }
    const float* q = settings.block(4).q;
    // The sum of the means is never negative, so a limit of 0 switches the dark case off when flag
    // 6 is off.
    const float dark = settings.flag(6) ? q[3] : 0.0f;
    const float lower = q[4];
    const float upper = image.wide ? q[21] : q[5];
    // With the other layout, samples 0 and 2 trade places, which exchanges row and column of the
    // weight lookup; the transposed table compensates.
    const int32_t* weights = image.layout == 0 ? record.hueWeights : record.hueWeightsTransposed;

    // Every pixel is computed from neighbours not yet changed: the rows above
    // and at the pixel are kept as they were, the row below is untouched.
    std::memcpy(above.get(), image.row(0), rowBytes);
    std::memcpy(current.get(), image.row(1), rowBytes);
    for (int y = 1; y < H - 1; ++y) {
        const uint8_t* below = image.row(y + 1);
        // Vertical sums are made once per row and shared by the three windows that cover each
        // column.
        for (size_t i = 0; i < rowBytes; ++i) columns[i] = above[i] + current[i] + below[i];
        uint8_t* out = image.row(y);
        for (int x = 1; x < W - 1; ++x) {
            int m[3];
            for (int c = 0; c < 3; ++c)
                m[c] =
                    (columns[3 * (x - 1) + c] + columns[3 * x + c] + columns[3 * (x + 1) + c]) / 9;
            const int t = m[0] + m[1] + m[2];
            const uint8_t* p = current.get() + 3 * x;
            const float ft = static_cast<float>(t);
            const bool isDark = ft < dark;
            const bool active = lower < ft && ft < upper;
            // Each difference lies in -255 to 255; adding 255 and halving gives 0 to 255, an index
            // into a 256 x 256 table. Neutral means give 127 twice, entry 127 x 256 + 127 = 32639.
            const int32_t w =
                weights[((m[2] - m[1] + 255) >> 1) * 256 + ((m[0] - m[1] + 255) >> 1)];
            rule(p, m, t, isDark, active, w, out + 3 * x);
        }
        std::swap(above, current);
        std::memcpy(current.get(), image.row(y + 1), rowBytes);
    }
    return 0;
}

// Dark pixels become their local mean; active ones get one offset added to all three channels,
// taken from how far their sum departs from the local one. Weights are in 256ths: weight 256,
// pixel sum 419 and local sum 400 give k = 19, which adds 15 under the curve example above.
int CorrectionStage::detailFilter(const EngineImage& image, const CorrectionRecord& record,
                                  const CorrectionSettings& settings) {
    buildDetailCurve(settings, image);
    return walkInterior(image, record, settings,
                        [this](const uint8_t* p, const int* m, int t, bool isDark, bool active,
                               int32_t w, uint8_t* out) {
                            if (isDark) {
                                for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(m[c]);
                            } else if (active) {
                                const int k = std::clamp((w * (p[0] + p[1] + p[2] - t)) >> 8,
                                                         -kCurveReach, kCurveReach);
                                const int o = detailCurve(k);
                                for (int c = 0; c < 3; ++c)
                                    out[c] = clip(std::clamp(p[c] + o, -kCurveReach, 1020));
                            }
                        });
}

// Draws what the filter would act on: 0 for dark pixels, 255 for strongly weighted active ones,
// 128 for the rest. The unsigned cast makes negative products huge, so they count as strong too.
int CorrectionStage::detailMaskView(const EngineImage& image, const CorrectionRecord& record,
                                    const CorrectionSettings& settings) {
    buildDetailCurve(settings, image);
    return walkInterior(image, record, settings,
                        [this](const uint8_t* p, const int*, int t, bool isDark, bool active,
                               int32_t w, uint8_t* out) {
                            uint8_t grey = 0;
                            if (!isDark) {
                                grey = 128;
                                const uint32_t strength =
                                    static_cast<uint32_t>(detailCurve(p[0] + p[1] + p[2] - t) * w);
                                if (active && strength > 127) grey = 255;
                            }
                            out[0] = out[1] = out[2] = grey;
                        });
}

int CorrectionStage::applyCurves(const EngineImage& image, const CorrectionRecord& record) {
    return lh::applyCurves(image, record.curves[0], record.curves[1], record.curves[2]);
}

// Scales each sample by its gain, converts it to a density, subtracts a balance that depends on
// the pixel's mean density, and looks the result up in the output tone table. Pixels are written
// in the source's sample order until the final swap.
int CorrectionStage::mapLinearImage(const EngineImage& src, const EngineImage& dst,
                                    const CorrectionRecord& record,
                                    const CorrectionSettings& settings) {
    if (!src.isUsable() || !dst.isUsable() || !src.wide || dst.wide || !src.isColour() ||
        !dst.isColour() || src.width != dst.width || src.height != dst.height)
        return -1;
    const ParameterBlock& block6 = settings.block(6);
    const float* q = block6.q;

    // Rebuilt on each call because q[9] can change between calls. The linear part falls from
    // 6553.5 at v = 0 to nothing at 65535.
    for (int v = 0; v < 65536; ++v)
        density_[v] = static_cast<uint16_t>(q[9] * static_cast<float>(tables_.log16[v]) +
                                            0.1f * static_cast<float>(65535 - v));

    // The gains become divisors below, so near-zero ones end the mapping with a constant fill.
    if (src.gains[0] < 0.0001f || src.gains[1] < 0.0001f || src.gains[2] < 0.0001f)
        return fillConstant(dst, 0.5f);

    // Balance entries by sample position of the source.
    LinearBalance balance = record.balance;
    if (src.layout == 1) {
        std::swap(balance.highestRatio[0], balance.highestRatio[2]);
        std::swap(balance.offset[0], balance.offset[2]);
        std::swap(balance.slope[0], balance.slope[2]);
    }
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 65536; ++v)
            balanceTables_[c][v] =
                static_cast<int32_t>(v * balance.slope[c] + 65535.0 * balance.offset[c]);

    const double max = dst.maxValue;
    const double highest = record.highest, lowest = record.lowest;
    const double spread = highest - lowest;
    double h = q[5];
    if (spread > q[4] * 65535.0) {
        // With `a` unset, h follows the relative spread. For highest 40000 and lowest 10000 it is
        // sqrt(30000 / 50000), about 0.775, so densities up to about 7746 map to 0 and 40000 maps
        // to the full maximum.
        h = block6.a ? q[5] : std::min(0.9, std::sqrt(spread / (highest + lowest)));
        const double C = std::min(65535.0, highest - h * lowest);
        for (int i = 0; i < 65536; ++i)
            toneOutput_[i] = static_cast<uint8_t>(
                std::clamp((i - h * lowest) * max / C, 0.0, std::min(max, 255.0)));
    } else {
        // A low-spread image is only shifted down by `lowest` at a fixed slope, not stretched over
        // the output range; h stays at q[5].
        for (int i = 0; i < 65536; ++i)
            toneOutput_[i] = static_cast<uint8_t>(
                std::clamp((i - lowest) * max / 65535.0, 0.0, std::min(max, 255.0)));
    }

    double divisor[3];
    for (int p = 0; p < 3; ++p) {
        // Gains are still in channel order and need the index reversed for layout 1, whereas the
        // local balance was already swapped and is read by position.
        const int channel = src.layout == 1 ? 2 - p : p;
        divisor[p] = src.gains[channel] * (balance.highestRatio[p] + 0.1);
    }
    for (int y = 0; y < src.height; ++y) {
        const uint8_t* in = src.row(y);
        uint8_t* out = dst.row(y);
        for (int x = 0; x < src.width; ++x) {
            int d[3];
            for (int p = 0; p < 3; ++p) {
                uint16_t s;
                // Copying the bytes avoids reading a 16-bit value through a pointer that may not
                // be aligned for it.
                std::memcpy(&s, in + 6 * x + 2 * p, 2);
                const double v = std::clamp(s * 65535.0 / divisor[p], 0.0, 65535.0);
                d[p] = density_[static_cast<int>(v)];
            }
            // All three channels look up their balance by this shared mean, so the correction
            // follows the pixel's overall density.
            const int m = (d[0] + d[1] + d[2]) / 3;
            for (int p = 0; p < 3; ++p)
                out[3 * x + p] = toneOutput_[std::clamp(d[p] - balanceTables_[p][m], 0, 65535)];
        }
    }

    // The factor 1.1111 cancels the 0.9 ceiling of h: at h = 0.9 the strength is practically q[6].
    const float strength = q[6] * static_cast<float>(h) * 1.1111f;
    if (record.correctable && strength > 0.05f) equalise(dst, dst, strength, q[7]);
    if (src.layout != dst.layout) swapChannels(dst);
    return 0;
}

// Replaces `pixels` without releasing what it pointed to, so the caller must keep any earlier
// buffer. Success must be paired with freeImage.
int CorrectionStage::allocImage(EngineImage* image) {
    try {
        image->pixels = EngineMemory::allocate(static_cast<size_t>(image->stride) * image->height);
    } catch (const std::bad_alloc&) {
        image->pixels = nullptr;
        return -1;
    }
    image->reserved = 0;
    return 0;
}

void CorrectionStage::freeImage(EngineImage* image) {
    EngineMemory::release(image->pixels);
    image->pixels = nullptr;
}

}  // namespace lh
