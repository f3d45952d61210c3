#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "imaging/AreaAverage.h"
#include "imaging/DibWalker.h"

namespace lh {
namespace {

// The stretch written the plain way: each destination pixel sums its source
// columns, then its rows, weight by weight in source order. The fast one must
// give the same bytes.
void plainStretch(const DibWalker& source, const DibWalker& dest) {
    const PixelPlane s = source.plane(), d = dest.plane();
    const bool grey = source.bytesPerPixel() == 1;
    auto weights = [](int64_t from, int64_t to, int64_t sourceLength, int64_t destLength) {
        std::vector<std::pair<int64_t, double>> list;
        for (int64_t j = from / destLength; j * destLength < to; ++j) {
            const int64_t overlap =
                std::min(to, (j + 1) * destLength) - std::max(from, j * destLength);
            list.push_back({j, static_cast<double>(overlap) / sourceLength});
        }
        return list;
    };
    std::vector<float> rows(static_cast<size_t>(s.height) * d.width * 3);
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < d.width; ++x) {
            double sum[3] = {0, 0, 0};
            for (auto [j, w] :
                 weights(int64_t(x) * s.width, int64_t(x + 1) * s.width, s.width, d.width)) {
                const uint8_t* p = s.at(int32_t(j), y);
                for (int c = 0; c < 3; ++c) sum[c] += w * p[grey ? 0 : c];
            }
            for (int c = 0; c < 3; ++c)
                rows[(size_t(y) * d.width + x) * 3 + c] = static_cast<float>(sum[c]);
        }
    for (int32_t y = 0; y < d.height; ++y)
        for (int32_t x = 0; x < d.width; ++x) {
            double sum[3] = {0, 0, 0};
            for (auto [j, w] :
                 weights(int64_t(y) * s.height, int64_t(y + 1) * s.height, s.height, d.height))
                for (int c = 0; c < 3; ++c) sum[c] += w * rows[(size_t(j) * d.width + x) * 3 + c];
            uint8_t* out = d.at(x, y);
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>(std::clamp(std::floor(sum[c] + 0.5), 0.0, 255.0));
        }
}

struct Buffer {
    Buffer(int32_t width, int32_t height, int32_t step, uint8_t fill)
        : rowStep(width * step + 5),  // rows padded past their pixels
          bytes(size_t(rowStep) * size_t(height), fill),
          walker(bytes.data(), width, height, step, rowStep, step) {}
    int32_t rowStep;
    std::vector<uint8_t> bytes;
    DibWalker walker;
};

TEST(AreaAverage, GivesTheSameBytesAsThePlainSums) {
    struct Case {
        int32_t sw, sh, sourceStep, dw, dh, destStep;
    };
    const Case cases[] = {
        {103, 77, 3, 41, 31, 3},  // shrunk by an uneven factor
        {40, 30, 3, 16, 12, 3},   // by 2.5 both ways, as a view shows a photo
        {40, 30, 4, 16, 12, 4},   // four bytes a pixel on both sides
        {37, 23, 1, 11, 9, 3},    // grey source
        {7, 5, 3, 3, 2, 4},       // tiny
        {5, 4, 3, 13, 9, 3},      // enlarged
        {9, 9, 4, 9, 9, 3},       // same size
        {30, 10, 3, 45, 4, 3},    // wider and much lower
        {200, 3, 3, 7, 1, 3},     // a many-tap row
        {1, 1, 3, 6, 5, 3},       // one pixel spread
        {64, 48, 3, 1, 1, 3},     // everything into one pixel
    };
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << "/" << c.sourceStep << " -> "
                                        << c.dw << "x" << c.dh << "/" << c.destStep);
        Buffer source(c.sw, c.sh, c.sourceStep, 0);
        // Noise with runs of the extremes, where rounding and clamping matter.
        for (uint8_t& b : source.bytes) {
            const uint32_t r = random();
            b = r % 5 == 0 ? 255 : r % 7 == 0 ? 0 : uint8_t(r >> 8);
        }
        Buffer plain(c.dw, c.dh, c.destStep, 0xA5);
        plainStretch(source.walker, plain.walker);
        for (bool wide : {false, true}) {
            Buffer fast(c.dw, c.dh, c.destStep, 0xA5);
            areaAverageStretch(source.walker, fast.walker, wide);
            // Every byte, the fourth of a pixel and the row padding included:
            // the stretch writes three bytes a pixel and nothing else.
            EXPECT_EQ(fast.bytes, plain.bytes) << (wide ? "wide registers" : "every processor's");
        }
    }
}

TEST(AreaAverage, HalfwayValuesRoundUpAndFlatAreasStayFlat) {
    Buffer source(4, 1, 3, 0);
    const uint8_t pixels[] = {10, 20, 30, 11, 21, 31, 255, 255, 255, 0, 0, 0};
    std::copy(std::begin(pixels), std::end(pixels), source.bytes.begin());
    Buffer half(2, 1, 3, 0);
    areaAverageStretch(source.walker, half.walker);
    const std::vector<uint8_t> expected = {11, 21, 31, 128, 128, 128};  // 10.5 -> 11, 127.5 -> 128
    EXPECT_EQ(std::vector<uint8_t>(half.bytes.begin(), half.bytes.begin() + 6), expected);

    Buffer flat(50, 40, 3, 200), small(7, 3, 3, 0);
    areaAverageStretch(flat.walker, small.walker);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 7; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(small.walker.plane().at(x, y)[c], 200);
}

}  // namespace
}  // namespace lh
