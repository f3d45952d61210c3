#include "imaging/AreaAverage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/Exception.h"
#include "imaging/DibWalker.h"

namespace lh {
namespace {

// For each destination index along one axis: the source indices it covers
// and their weights, `taps` of them for every index. Indices that cover
// fewer are padded with weight 0 on their first source index; adding 0 to a
// sum of non-negative terms leaves it as it was, so every index takes the
// same steps and the result does not change.
struct AxisWeights {
    int32_t taps = 0;
    std::vector<int32_t> first;   // the first source index of each destination index
    std::vector<int32_t> index;   // taps per destination index
    std::vector<double> weights;  // taps per destination index
};

AxisWeights weightsFor(int64_t sourceLength, int64_t destLength) {
    AxisWeights axis;
    axis.first.resize(size_t(destLength));
    // Measured in 1 / (sourceLength * destLength) of the axis, so that every
    // edge falls on an integer: destination i spans [i S, (i + 1) S) and
    // source j spans [j D, (j + 1) D).
    for (int64_t i = 0; i < destLength; ++i) {
        const int64_t from = i * sourceLength, to = (i + 1) * sourceLength;
        const int64_t j0 = from / destLength;
        const int64_t j1 = (to + destLength - 1) / destLength;  // one past the last
        axis.first[size_t(i)] = static_cast<int32_t>(j0);
        axis.taps = std::max(axis.taps, static_cast<int32_t>(j1 - j0));
    }
    const size_t taps = size_t(axis.taps);
    axis.index.assign(size_t(destLength) * taps, 0);
    axis.weights.assign(size_t(destLength) * taps, 0.0);
    for (int64_t i = 0; i < destLength; ++i) {
        const int64_t from = i * sourceLength, to = (i + 1) * sourceLength;
        const int64_t j0 = axis.first[size_t(i)];
        size_t k = size_t(i) * taps;
        for (size_t t = 0; t < taps; ++t) axis.index[k + t] = static_cast<int32_t>(j0);
        for (int64_t j = j0; j * destLength < to; ++j, ++k) {
            const int64_t overlap =
                std::min(to, (j + 1) * destLength) - std::max(from, j * destLength);
            axis.index[k] = static_cast<int32_t>(j);
            axis.weights[k] = static_cast<double>(overlap) / sourceLength;
        }
    }
    return axis;
}

}  // namespace

// The inner loops, built twice: for every processor, and for those with
// 256-bit vector registers, where the same operations on the same values
// take half the instructions (no fused multiply-add: the sums stay those of
// the plain loops to the last bit).
namespace plainKernels {
#include "imaging/AreaAverageKernels.inc"
}  // namespace plainKernels

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LH_WIDE_KERNELS 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace wideKernels {
#include "imaging/AreaAverageKernels.inc"
}  // namespace wideKernels
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

namespace {

struct Kernels {
    void (*unpackRow)(const PixelPlane&, int32_t, bool, double*);
    void (*stretchRow)(const double*, const int32_t*, const double*, int32_t, int32_t, float*);
    void (*accumulate)(double*, const float*, double, size_t);
    void (*toBytes)(const double*, size_t, uint8_t*);
};

const Kernels& kernels(bool wide) {
    static const Kernels plain{&plainKernels::unpackRow, &plainKernels::stretchRow,
                               &plainKernels::accumulate, &plainKernels::toBytes};
#if LH_WIDE_KERNELS
    static const bool canWiden = __builtin_cpu_supports("avx2");
    static const Kernels widened{&wideKernels::unpackRow, &wideKernels::stretchRow,
                                 &wideKernels::accumulate, &wideKernels::toBytes};
    if (wide && canWiden) return widened;
#else
    (void)wide;
#endif
    return plain;
}

}  // namespace

void areaAverageStretch(const DibWalker& source, const DibWalker& dest, bool wide) {
    if (dest.bytesPerPixel() < 3) throw Exception("Dib format not supported");
    const PixelPlane s = source.plane(), d = dest.plane();
    if (s.width <= 0 || s.height <= 0 || d.width <= 0 || d.height <= 0) return;
    const bool grey = source.bytesPerPixel() == 1;
    const AxisWeights across = weightsFor(s.width, d.width);
    const AxisWeights down = weightsFor(s.height, d.height);

    // The rows stretched across are made as the destination rows first need
    // them and kept in a ring of as many rows as one destination row covers:
    // the rows under a destination row follow on from those of the row above,
    // so each is made once, and the whole stretched image is never held.
    const size_t rowLength = size_t(d.width) * 3;
    const int32_t ring = down.taps;
    std::vector<float> rows(size_t(ring) * rowLength);
    std::vector<int32_t> held(size_t(ring), -1);  // the source row each slot holds
    // One more than the row: the last pixel is read as four values.
    std::vector<double> unpacked(size_t(s.width) * 3 + 1);
    std::vector<uint8_t> bytes(rowLength);
    std::vector<double> sums(rowLength);
    const Kernels& k = kernels(wide);
    auto stretched = [&](int32_t j) -> const float* {
        const size_t slot = size_t(j % ring);
        float* row = &rows[slot * rowLength];
        if (held[slot] != j) {
            k.unpackRow(s, j, grey, unpacked.data());
            k.stretchRow(unpacked.data(), across.index.data(), across.weights.data(), across.taps,
                         d.width, row);
            held[slot] = j;
        }
        return row;
    };

    for (int32_t y = 0; y < d.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int32_t t = 0; t < down.taps; ++t) {
            const size_t at = size_t(y) * size_t(down.taps) + size_t(t);
            const double w = down.weights[at];
            // Padding adds nothing and need not make its row.
            if (t > 0 && w == 0) continue;
            k.accumulate(sums.data(), stretched(down.index[at]), w, rowLength);
        }
        uint8_t* out = d.at(0, y);
        if (d.pixelStep == 3) {
            k.toBytes(sums.data(), rowLength, out);
            continue;
        }
        k.toBytes(sums.data(), rowLength, bytes.data());
        for (int32_t x = 0; x < d.width; ++x, out += d.pixelStep)
            std::memcpy(out, &bytes[size_t(x) * 3], 3);
    }
}

}  // namespace lh
