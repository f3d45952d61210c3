#include "imaging/AreaAverage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Exception.h"
#include "imaging/DibWalker.h"

namespace lh {
namespace {

// For each destination index along one axis: the first source index it
// covers and the weights of the source indices from there on.
struct AxisWeights {
    std::vector<int32_t> first;
    std::vector<int32_t> begin;  // into weights; begin[i + 1] ends index i
    std::vector<double> weights;
};

AxisWeights weightsFor(int64_t sourceLength, int64_t destLength) {
    AxisWeights axis;
    axis.first.resize(destLength);
    axis.begin.resize(destLength + 1);
    // Measured in 1 / (sourceLength * destLength) of the axis, so that every
    // edge falls on an integer: destination i spans [i S, (i + 1) S) and
    // source j spans [j D, (j + 1) D).
    for (int64_t i = 0; i < destLength; ++i) {
        const int64_t from = i * sourceLength, to = (i + 1) * sourceLength;
        const int64_t j0 = from / destLength;
        axis.first[i] = static_cast<int32_t>(j0);
        axis.begin[i] = static_cast<int32_t>(axis.weights.size());
        for (int64_t j = j0; j * destLength < to; ++j) {
            const int64_t overlap =
                std::min(to, (j + 1) * destLength) - std::max(from, j * destLength);
            axis.weights.push_back(static_cast<double>(overlap) / sourceLength);
        }
    }
    axis.begin[destLength] = static_cast<int32_t>(axis.weights.size());
    return axis;
}

}  // namespace

void areaAverageStretch(const DibWalker& source, const DibWalker& dest) {
    if (dest.bytesPerPixel() < 3) throw Exception("Dib format not supported");
    const PixelPlane s = source.plane(), d = dest.plane();
    if (s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0) return;
    const bool grey = source.bytesPerPixel() == 1;
    const AxisWeights across = weightsFor(s.width, d.width);
    const AxisWeights down = weightsFor(s.height, d.height);

    // Rows of the source, already shrunk or stretched across: three channels
    // per destination column.
    std::vector<float> rows(static_cast<size_t>(s.height) * d.width * 3);
    for (int32_t y = 0; y < s.height; ++y) {
        float* out = &rows[static_cast<size_t>(y) * d.width * 3];
        for (int32_t x = 0; x < d.width; ++x) {
            double sum[3] = {0, 0, 0};
            int32_t j = across.first[x];
            for (int32_t k = across.begin[x]; k < across.begin[x + 1]; ++k, ++j) {
                const uint8_t* p = s.at(j, y);
                const double w = across.weights[k];
                for (int c = 0; c < 3; ++c) sum[c] += w * p[grey ? 0 : c];
            }
            for (int c = 0; c < 3; ++c) out[x * 3 + c] = static_cast<float>(sum[c]);
        }
    }
    for (int32_t y = 0; y < d.height; ++y) {
        for (int32_t x = 0; x < d.width; ++x) {
            double sum[3] = {0, 0, 0};
            int32_t j = down.first[y];
            for (int32_t k = down.begin[y]; k < down.begin[y + 1]; ++k, ++j) {
                const float* p = &rows[(static_cast<size_t>(j) * d.width + x) * 3];
                for (int c = 0; c < 3; ++c) sum[c] += down.weights[k] * p[c];
            }
            uint8_t* out = d.at(x, y);
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(std::clamp(std::floor(sum[c] + 0.5), 0.0, 255.0));
        }
    }
}

}  // namespace lh
