#include "acquire/AutoLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lh {
namespace {

uint8_t brightest(const uint8_t* p) {
    return std::max({p[0], p[1], p[2]});
}

// The bin at which `remainder` runs out walking from `start` by `step`
// (+1 or -1); the neighbour back when less than half of that bin was needed.
// With `limit` at or above 0 the walk also stops at the first bin above it.
int walkBins(const int64_t* histogram, int start, int step, int64_t remainder, int64_t limit) {
    for (int i = start; i >= 0 && i <= 255; i += step) {
        const int64_t bin = histogram[i];
        if (limit >= 0 && bin > limit) return i;
        if (remainder == bin) return i;
        if (remainder > bin) {
            remainder -= bin;
            continue;
        }
        return 2 * remainder < bin ? i - step : i;
    }
    return start + 255 * step;
}

}  // namespace

void autoLevelsView(const PixelView& view) {
    if (!view.pixels || view.width <= 0 || view.height <= 0) return;
    int64_t histogram[256] = {};
    for (int32_t y = 0; y < view.height; ++y) {
        const uint8_t* p = view.row(y);
        for (int32_t x = 0; x < view.width; ++x, p += view.pixelStep) ++histogram[brightest(p)];
    }
    const int64_t count = int64_t{view.width} * view.height;

    // A median that steps back below bin 0 counts as 0.
    const int median = std::max(0, walkBins(histogram, 0, 1, count / 2, -1));
    int curve[256];
    if (median <= 127) {
        double gamma = std::log(0.5) / std::log(median / 255.0);
        if (gamma < 0.6) gamma = gamma / 3 + 0.4;
        for (int j = 0; j < 256; ++j) curve[j] = static_cast<int>(255 * std::pow(j / 255.0, gamma));
    } else {
        for (int j = 0; j < 256; ++j) curve[j] = j;
    }

    const int64_t clip = static_cast<int64_t>(0.03 * static_cast<double>(count));
    const int64_t largest = *std::max_element(histogram, histogram + 256);
    const int64_t significant = static_cast<int64_t>(0.05 * static_cast<double>(largest));
    // Stepping back past either end of the table stays at that end.
    const int low = std::clamp(walkBins(histogram, 0, 1, clip, significant), 0, 255);
    const int high = std::clamp(walkBins(histogram, 255, -1, clip, significant), 0, 255);
    const int span = curve[high] - curve[low];
    if (span <= 0) return;

    int final[256];
    for (int j = 0; j < 256; ++j) {
        if (j <= low)
            final[j] = 0;
        else if (j >= high)
            final[j] = 255;
        else
            final[j] = (curve[j] - curve[low]) * 255 / span;
    }

    for (int32_t y = 0; y < view.height; ++y) {
        uint8_t* p = view.row(y);
        for (int32_t x = 0; x < view.width; ++x, p += view.pixelStep) {
            const int most = brightest(p);
            if (most == 0) continue;
            const int least = std::min({p[0], p[1], p[2]});
            const double saturation = (most - least) / 255.0;
            const double target = final[most];
            for (int c = 0; c < 3; ++c) {
                const double v = (1 - saturation) * (target - (most - p[c])) +
                                 saturation * (target / most) * p[c];
                p[c] = static_cast<uint8_t>(std::max(0.0, v));
            }
        }
    }
}

}  // namespace lh
