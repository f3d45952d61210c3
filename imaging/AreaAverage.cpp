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

// Two lanes of doubles: a pixel's first two channels, then its third and a spare.
// Element-wise arithmetic on them is the same as on single doubles.
typedef double Lanes __attribute__((vector_size(16)));

// One source row as doubles, three a pixel (grey counts for all three
// colours). Rows of three bytes a pixel are converted as one run.
void unpackRow(const PixelPlane& s, int32_t y, bool grey, double* out) {
    const uint8_t* p = s.at(0, y);
    if (!grey && s.pixelStep == 3) {
        const size_t n = size_t(s.width) * 3;
        for (size_t i = 0; i < n; ++i) out[i] = p[i];
        return;
    }
    for (int32_t x = 0; x < s.width; ++x, p += s.pixelStep, out += 3) {
        out[0] = p[0];
        out[1] = grey ? p[0] : p[1];
        out[2] = grey ? p[0] : p[2];
    }
}

// A source row shrunk or stretched across: three channels per destination
// column, each the weighted sum in source order, kept as a float.
template <int32_t Taps>
void stretchRow(const double* in, const AxisWeights& across, int32_t width, int32_t taps,
                float* out) {
    const int32_t n = Taps > 0 ? Taps : taps;
    const int32_t* index = across.index.data();
    const double* weights = across.weights.data();
    for (int32_t x = 0; x < width; ++x, index += n, weights += n) {
        Lanes rg = {0, 0}, b = {0, 0};
        for (int32_t t = 0; t < n; ++t) {
            // The second pair is the blue and the next pixel's red, not used.
            const double* p = in + 3 * index[t];
            Lanes pr, pb;
            __builtin_memcpy(&pr, p, sizeof pr);
            __builtin_memcpy(&pb, p + 2, sizeof pb);
            const Lanes w = {weights[t], weights[t]};
            rg += w * pr;
            b += w * pb;
        }
        out[3 * x] = static_cast<float>(rg[0]);
        out[3 * x + 1] = static_cast<float>(rg[1]);
        out[3 * x + 2] = static_cast<float>(b[0]);
    }
}

void stretchRow(const double* in, const AxisWeights& across, int32_t width, float* out) {
    switch (across.taps) {
        case 1:
            return stretchRow<1>(in, across, width, 1, out);
        case 2:
            return stretchRow<2>(in, across, width, 2, out);
        case 3:
            return stretchRow<3>(in, across, width, 3, out);
        case 4:
            return stretchRow<4>(in, across, width, 4, out);
        default:
            return stretchRow<0>(in, across, width, across.taps, out);
    }
}

// Rounded to nearest and kept in a byte: the same as clamping floor(v + 0.5)
// to 0..255, since truncation and floor agree from 0 up.
void toBytes(const double* sums, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
        const double v = std::min(std::max(sums[i] + 0.5, 0.0), 255.0);
        out[i] = static_cast<uint8_t>(static_cast<int32_t>(v));
    }
}

}  // namespace

void areaAverageStretch(const DibWalker& source, const DibWalker& dest) {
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
    // One more than the row: the last pixel's third channel is read in a pair.
    std::vector<double> unpacked(size_t(s.width) * 3 + 1);
    std::vector<uint8_t> bytes(rowLength);
    std::vector<double> sums(rowLength);
    auto stretched = [&](int32_t j) -> const float* {
        const size_t slot = size_t(j % ring);
        float* row = &rows[slot * rowLength];
        if (held[slot] != j) {
            unpackRow(s, j, grey, unpacked.data());
            stretchRow(unpacked.data(), across, d.width, row);
            held[slot] = j;
        }
        return row;
    };

    for (int32_t y = 0; y < d.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int32_t t = 0; t < down.taps; ++t) {
            const size_t k = size_t(y) * size_t(down.taps) + size_t(t);
            const double w = down.weights[k];
            // Padding adds nothing and need not make its row.
            if (t > 0 && w == 0) continue;
            const float* row = stretched(down.index[k]);
            double* sum = sums.data();
            for (size_t i = 0; i < rowLength; ++i) sum[i] += w * row[i];
        }
        uint8_t* out = d.at(0, y);
        if (d.pixelStep == 3) {
            toBytes(sums.data(), rowLength, out);
            continue;
        }
        toBytes(sums.data(), rowLength, bytes.data());
        for (int32_t x = 0; x < d.width; ++x, out += d.pixelStep)
            std::memcpy(out, &bytes[size_t(x) * 3], 3);
    }
}

}  // namespace lh
