/*
 * Pixel kernels that check their image descriptions first, then walk rows and read and write
 * single samples through getSample and putSample. Where they need scratch memory they take it
 * before the first write to the destination, so a failed allocation leaves the destination as it
 * was. Kernels with separate images write samples in the source's channel order, and most end in
 * finish, which reorders a colour destination of the other layout. Larger operations build on
 * smaller ones: unsharpMask on boxFilter, equalise on meanHistogram and the table kernels.
 * Arithmetic is mostly integer, with fractions scaled by 256 or 65536. No state is kept between
 * calls.
 */
#include "imaging/correction/ImageKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "imaging/correction/EngineMemory.h"

namespace lh {

namespace {

// Sample access that keeps 16-bit rows at any stride free of unaligned reads.
inline uint32_t getSample(const EngineImage& im, int x, int y, int c) {
    const uint8_t* row = im.row(y);
    if (!im.wide) return row[x * im.channels() + c];
    uint16_t v;
    std::memcpy(&v, row + 2 * (x * im.channels() + c), 2);
    return v;
}

// Narrows without limiting: an 8-bit image keeps the low byte, so 300 is stored as 44. Callers
// that want saturation must pass the value through limit first.
inline void putSample(const EngineImage& im, int x, int y, int c, uint32_t v) {
    uint8_t* row = im.row(y);
    if (!im.wide) {
        row[x * im.channels() + c] = static_cast<uint8_t>(v);
        return;
    }
    uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(row + 2 * (x * im.channels() + c), &w, 2);
}

// The largest value the storage can hold, which is not the image's maxValue: a 16-bit image may
// declare a lower ceiling than 65535.
inline int64_t typeMax(const EngineImage& im) {
    return im.wide ? 65535 : 255;
}

inline int64_t limit(int64_t v, int64_t lo, int64_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

bool sameSize(const EngineImage& a, const EngineImage& b) {
    return a.width == b.width && a.height == b.height;
}

// Both usable and both colour or both grey.
bool compatible(const EngineImage& a, const EngineImage& b) {
    return a.isUsable() && b.isUsable() && a.isColour() == b.isColour();
}

// Compares start addresses only. Two descriptions that overlap at an offset count as different
// images here.
bool samePixels(const EngineImage& a, const EngineImage& b) {
    return a.pixels == b.pixels;
}

// Must run after the last destination write, because it exchanges channels 0 and 2 of the finished
// pixels. Running it earlier would leave later pixels in the source's order.
int finish(const EngineImage& src, const EngineImage& dst) {
    if (src.isColour() && dst.isColour() && src.layout != dst.layout) return swapChannels(dst);
    return 0;
}

}  // namespace

// Only the samples move; the description and its layout field stay as they are. A second call
// therefore restores the first order.
int swapChannels(const EngineImage& image) {
    if (!image.isUsable() || !image.isColour()) return -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint32_t c0 = getSample(image, x, y, 0);
            putSample(image, x, y, 0, getSample(image, x, y, 2));
            putSample(image, x, y, 2, c0);
        }
    return 0;
}

int expandGrey(const EngineImage& grey, const EngineImage& colour) {
    if (!grey.isUsable() || !colour.isUsable() || grey.isColour() || !colour.isColour() ||
        !sameSize(grey, colour) || grey.wide != colour.wide)
        return -1;
    // The depths must match because the value is copied without scaling. The colour layout does
    // not matter, since all three samples receive the same number.
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x) {
            uint32_t v = getSample(grey, x, y, 0);
            for (int c = 0; c < 3; ++c) putSample(colour, x, y, c, v);
        }
    return 0;
}

int convertSameSize(const EngineImage& src, const EngineImage& dst) {
    if (!compatible(src, dst) || !sameSize(src, dst)) return -1;
    const int samples = src.width * src.channels();
    if (src.wide == dst.wide) {
        if (!samePixels(src, dst)) {
            // With equal strides one move covers the whole block, including the padding after each
            // row, so both buffers must hold stride * height bytes. With different strides only
            // the samples of each row are moved and the destination's padding is left alone.
            if (src.stride == dst.stride)
                std::memmove(dst.pixels, src.pixels, static_cast<size_t>(src.stride) * src.height);
            else
                for (int y = 0; y < src.height; ++y)
                    std::memmove(dst.row(y), src.row(y),
                                 static_cast<size_t>(samples) * src.sampleBytes());
        }
    } else {
        // A change of depth cannot run in place: widening the first 8-bit sample to two bytes
        // would overwrite the second before it is read.
        if (samePixels(src, dst)) return -1;
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
                for (int c = 0; c < src.channels(); ++c)
                    putSample(
                        dst, x, y, c,
                        src.wide ? (getSample(src, x, y, c) & 0xFF) : getSample(src, x, y, c));
    }
    return finish(src, dst);
}

// The sample itself is the index, with no check against maxValue. An 8-bit image reads entries 0
// to 255, a 16-bit image may read any of the 65536.
int applyTable(const EngineImage& image, const uint16_t* table) {
    if (!image.isUsable() || !table) return -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < image.channels(); ++c)
                putSample(image, x, y, c, table[getSample(image, x, y, c)]);
    return 0;
}

int applyCurves(const EngineImage& image, const int16_t* curve0, const int16_t* curve1,
                const int16_t* curve2) {
    if (!image.isUsable() || !image.isColour() || !curve0 || !curve1 || !curve2) return -1;
    const int16_t* bySample[3] = {curve0, curve1, curve2};
    // The curves are given in blue, green, red order, so a layout with red first needs the outer
    // two exchanged. Only the local pointers are swapped, not the caller's curves.
    if (image.layout == 1) std::swap(bySample[0], bySample[2]);
    if (!image.wide) {
        for (int y = 0; y < image.height; ++y) {
            uint8_t* p = image.row(y);
            for (int x = 0; x < image.width; ++x, p += 3) {
                p[0] = static_cast<uint8_t>(bySample[0][p[0]]);
                p[1] = static_cast<uint8_t>(bySample[1][p[1]]);
                p[2] = static_cast<uint8_t>(bySample[2][p[2]]);
            }
        }
        return 0;
    }
    // Curve entries are signed 16-bit, and the cast to uint16_t brings the upper half back: a
    // stored -1 becomes 65535.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                putSample(image, x, y, c,
                          static_cast<uint16_t>(bySample[c][getSample(image, x, y, c)]));
    return 0;
}

// The lookup uses the source sample at its full depth; only the result is narrowed for an 8-bit
// destination. The source's depth therefore decides how many table entries can be read.
int applyTableCopy(const EngineImage& src, const EngineImage& dst, const uint16_t* table) {
    if (!compatible(src, dst) || !sameSize(src, dst) || !table) return -1;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            for (int c = 0; c < src.channels(); ++c) {
                uint32_t v = table[getSample(src, x, y, c)];
                putSample(dst, x, y, c, dst.wide ? v : (v & 0xFF));
            }
    return finish(src, dst);
}

int boxAverage(const EngineImage& src, const EngineImage& dst) {
    if (!compatible(src, dst) || dst.width > src.width || dst.height > src.height ||
        samePixels(src, dst))
        return -1;
    const int ch = src.channels();
    const float ratioX = static_cast<float>(src.width) / static_cast<float>(dst.width);
    const float ratioY = static_cast<float>(src.height) / static_cast<float>(dst.height);
    // First source index of block k. Going from 10 columns to 3 the edges are 0, 3, 6 and 10,
    // giving blocks of 3, 3 and 4 columns. The minimum keeps single-precision rounding from
    // passing the end of the source.
    auto edge = [](int k, float ratio, int whole) {
        int e = static_cast<int>(static_cast<float>(k) * ratio);
        return std::min(e, whole);
    };
    EngineBuffer<int64_t> sums;
    try {
        // One row of destination sums is enough, as a row of blocks is summed and written before
        // the next one starts.
        sums.reset(static_cast<size_t>(dst.width) * ch);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int ky = 0; ky < dst.height; ++ky) {
        const int y0 = edge(ky, ratioY, src.height);
        // Forces at least one source row into a block, even if rounding makes two edges equal. The
        // block area used as a divisor below can then not be zero.
        const int y1 = std::max(y0 + 1, edge(ky + 1, ratioY, src.height));
        std::fill(sums.get(), sums.get() + sums.size(), 0);
        for (int kx = 0; kx < dst.width; ++kx) {
            const int x0 = edge(kx, ratioX, src.width);
            const int x1 = std::max(x0 + 1, edge(kx + 1, ratioX, src.width));
            int64_t* s = sums.get() + static_cast<size_t>(kx) * ch;
            for (int y = y0; y < y1; ++y) {
                if (!src.wide) {
                    const uint8_t* p = src.row(y) + static_cast<size_t>(x0) * ch;
                    for (int x = x0; x < x1; ++x, p += ch)
                        for (int c = 0; c < ch; ++c) s[c] += p[c];
                } else {
                    for (int x = x0; x < x1; ++x)
                        for (int c = 0; c < ch; ++c) s[c] += getSample(src, x, y, c);
                }
            }
            // The reciprocal is truncated on purpose: it decides the
            // thumbnail values that the whole analysis measures.
            const int64_t reciprocal = 65536 / (static_cast<int64_t>(x1 - x0) * (y1 - y0));
            // For a 3 x 3 block the reciprocal is 65536 / 9 = 7281. A flat area of 255 sums to
            // 2295, and 2295 * 7281 >> 16 gives 254, so flat areas can come out one lower than
            // their source.
            for (int c = 0; c < ch; ++c)
                putSample(dst, kx, ky, c,
                          static_cast<uint32_t>(limit((s[c] * reciprocal) >> 16, 0, typeMax(dst))));
        }
    }
    return finish(src, dst);
}

int pointResample(const EngineImage& src, const EngineImage& dst) {
    if (!compatible(src, dst) || src.wide != dst.wide || src.width < dst.width ||
        src.height < dst.height || samePixels(src, dst))
        return -1;
    // Maps the first and last destination positions to the first and last source positions: from
    // 10 samples to 4 the ratio is 3 and the picks are 0, 3, 6 and 9. A single destination sample
    // takes index 0, which also avoids dividing by to - 1 = 0.
    auto index = [](int k, int from, int to) {
        if (to == 1) return 0;
        float ratio = static_cast<float>(from - 1) / static_cast<float>(to - 1);
        long i = std::lround(ratio * static_cast<float>(k));
        return static_cast<int>(std::clamp<long>(i, 0, from - 1));
    };
    const int ch = src.channels();
    for (int ky = 0; ky < dst.height; ++ky) {
        const int sy = index(ky, src.height, dst.height);
        for (int kx = 0; kx < dst.width; ++kx) {
            const int sx = index(kx, src.width, dst.width);
            for (int c = 0; c < ch; ++c) putSample(dst, kx, ky, c, getSample(src, sx, sy, c));
        }
    }
    return finish(src, dst);
}

// Keeps in `columns` the sum over the current window for each column and channel, and in `ring`
// the row sums that make it up. Moving down one row subtracts one ring slot and adds a new one, so
// the cost per pixel hardly depends on the radius.
int boxFilter(const EngineImage& src, const EngineImage& dst, int radius, bool normalise) {
    if (!compatible(src, dst) || !sameSize(src, dst) || src.wide != dst.wide || radius < 0)
        return -1;
    const int W = src.width, H = src.height, ch = src.channels();
    const int64_t window = 2 * static_cast<int64_t>(radius) + 1;
    // An image smaller than the window shrinks it to the whole side. The start position is then 0
    // for every sample and the window never moves.
    const int winX = static_cast<int>(std::min<int64_t>(window, W));
    const int winY = static_cast<int>(std::min<int64_t>(window, H));
    const size_t rowLength = static_cast<size_t>(W) * ch;
    EngineBuffer<int64_t> ring, columns;
    try {
        ring.reset(rowLength * winY);
        columns.reset(rowLength);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    // First index of the window for position i. With 10 samples and radius 2 the window is 5 wide:
    // positions 0 to 2 start at 0, position 3 at 1, and positions 7 to 9 at 5.
    auto start = [radius](int i, int win, int whole) {
        return static_cast<int>(
            std::clamp<int64_t>(static_cast<int64_t>(i) - radius, 0, whole - win));
    };
    // Row pass of source row y: windowed sums per column and channel.
    auto rowPass = [&](int y, int64_t* out) {
        for (int c = 0; c < ch; ++c) {
            int64_t sum = 0;
            for (int x = 0; x < winX; ++x) sum += getSample(src, x, y, c);
            int from = 0;
            for (int x = 0; x < W; ++x) {
                int want = start(x, winX, W);
                // Slides the sum by adding the sample that enters on the right and dropping the
                // one that leaves on the left, so it always covers from to from + winX - 1.
                while (from < want) {
                    sum += static_cast<int64_t>(getSample(src, from + winX, y, c)) -
                           getSample(src, from, y, c);
                    ++from;
                }
                out[static_cast<size_t>(x) * ch + c] = sum;
            }
        }
    };
    // Fills the ring with the first winY rows before any output is written. From here on `columns`
    // equals the sum of all ring slots, which the loop below must preserve.
    for (int y = 0; y < winY; ++y) {
        int64_t* slot = ring.get() + rowLength * y;
        rowPass(y, slot);
        for (size_t i = 0; i < rowLength; ++i) columns[i] += slot[i];
    }
    const int64_t area = static_cast<int64_t>(winX) * winY;
    int from = 0;
    for (int y = 0; y < H; ++y) {
        int want = start(y, winY, H);
        // Rows entering the window are still unwritten, so the filter may
        // run in place; rows leaving it are taken from the ring.
        while (from < want) {
            // Row `from` and row from + winY share a slot, so the leaving row must be subtracted
            // before rowPass overwrites it. With winY = 3, slot 1 holds rows 1, 4, 7 and so on.
            int64_t* slot = ring.get() + rowLength * (from % winY);
            for (size_t i = 0; i < rowLength; ++i) columns[i] -= slot[i];
            rowPass(from + winY, slot);
            for (size_t i = 0; i < rowLength; ++i) columns[i] += slot[i];
            ++from;
        }
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < ch; ++c) {
                int64_t sum = columns[static_cast<size_t>(x) * ch + c];
                // The area is the same for every output because windows are shifted at the edges,
                // not cut. With radius 1 a flat 40 gives 360 / 9 = 40, corners included.
                int64_t v = normalise ? sum / area : limit(sum, 0, typeMax(dst));
                putSample(dst, x, y, c, static_cast<uint32_t>(v));
            }
    }
    return finish(src, dst);
}

// Spreads the three samples away from their mean by a gain in 1/256 steps. The gain is reduced per
// pixel, not per channel, so the proportions between the channel differences are kept up to
// rounding.
int saturation(const EngineImage& src, const EngineImage& dst, float x) {
    if (!compatible(src, dst) || !src.isColour() || !sameSize(src, dst) || src.wide != dst.wide)
        return -1;
    if (std::fabs(x) < 0.05f) {
        if (samePixels(src, dst)) return 0;
        return convertSameSize(src, dst);
    }
    const int64_t max = src.maxValue;
    const int64_t gain = static_cast<int64_t>((1.0f + x) * 256.0f);
    for (int y = 0; y < src.height; ++y)
        for (int px = 0; px < src.width; ++px) {
            int64_t s[3];
            for (int c = 0; c < 3; ++c) s[c] = getSample(src, px, y, c);
            const int64_t m = (s[0] + s[1] + s[2]) / 3;
            int64_t d[3], D = 0;
            for (int c = 0; c < 3; ++c) {
                d[c] = s[c] - m;
                D = std::max(D, d[c] < 0 ? -d[c] : d[c]);
            }
            // Distance from the mean to the nearer end of 0 to max; the largest channel difference
            // may grow to this and no further.
            const int64_t headroom = m > max / 2 ? max - m : m;
            int64_t G = gain;
            // Example with max 255, gain 512 and samples 200, 100, 60: the mean is 120, D is 80
            // and the headroom 120. Since 30720 < 40960, G becomes 30720 / 80 = 384 and the result
            // is 240, 90, 30. The floor of 256 keeps a pixel that already exceeds its headroom
            // from losing saturation.
            if (headroom * 256 < G * D) G = std::max<int64_t>(256, headroom * 256 / D);
            for (int c = 0; c < 3; ++c)
                putSample(dst, px, y, c,
                          static_cast<uint32_t>(limit(m + ((d[c] * G) >> 8), 0, typeMax(dst))));
        }
    return finish(src, dst);
}

// The blur is completed in its own buffer before the first output is written. Source and
// destination may therefore be the same pixels.
int unsharpMask(const EngineImage& src, const EngineImage& dst, int radius, float amount,
                float threshold, float limitFraction) {
    if (!compatible(src, dst) || !sameSize(src, dst) || src.wide != dst.wide || radius < 0)
        return -1;
    if (radius == 0) radius = std::max(1, std::max(src.width, src.height) / 1000);
    EngineImage blurred = src;
    // The scratch rows are packed without padding, so the stride copied from the source must be
    // replaced. The layout stays the source's, which keeps boxFilter from swapping channels in the
    // blur.
    blurred.stride = src.width * src.pixelBytes();
    EngineBuffer<uint8_t> scratch;
    try {
        scratch.reset(static_cast<size_t>(blurred.stride) * src.height);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    blurred.pixels = scratch.get();
    blurred.reserved = 0;
    int rc = boxFilter(src, blurred, radius, true);
    if (rc != 0) return rc;
    const int64_t max = src.maxValue;
    // Threshold and limit are fractions of maxValue, while the amount is a gain in 1/256 steps.
    // With max 255, a threshold of 0.02 gives T = 5 and a limit of 0.1 gives L = 25.
    const int64_t T = static_cast<int64_t>(static_cast<float>(max) * threshold);
    const int64_t L = static_cast<int64_t>(static_cast<float>(max) * limitFraction);
    const int64_t A = static_cast<int64_t>(amount * 256.0f);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            for (int c = 0; c < src.channels(); ++c) {
                int64_t s = getSample(src, x, y, c);
                int64_t d = s - getSample(blurred, x, y, c);
                int64_t out = s;
                // Small differences are passed through so that flat areas are not roughened. With
                // T = 5, L = 25 and an amount of 1.5, a sample 100 over a blur of 80 has d = 20,
                // scaled to 30, limited to 25, and becomes 125.
                if (d > T || d < -T) {
                    d = limit((d * A) >> 8, -L, L);
                    out = limit(s + d, 0, max);
                }
                putSample(dst, x, y, c, static_cast<uint32_t>(limit(out, 0, typeMax(dst))));
            }
    return finish(src, dst);
}

int fillConstant(const EngineImage& image, float x) {
    if (!image.isUsable()) return -1;
    // Truncates and then limits to the storage: max 255 with x = 0.5 fills with 127.
    const int64_t v =
        limit(static_cast<int64_t>(static_cast<float>(image.maxValue) * x), 0, typeMax(image));
    for (int y = 0; y < image.height; ++y)
        for (int px = 0; px < image.width; ++px)
            for (int c = 0; c < image.channels(); ++c)
                putSample(image, px, y, c, static_cast<uint32_t>(v));
    return 0;
}

// The caller must provide maxValue + 1 entries; old contents are cleared here, so counts do not
// add up over calls.
int64_t meanHistogram(const EngineImage& image, int64_t* counts) {
    if (!image.isUsable() || !counts || image.maxValue < 0) return -1;
    const int64_t max = image.maxValue;
    std::fill(counts, counts + max + 1, 0);
    const int ch = image.channels();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            int64_t sum = 0;
            for (int c = 0; c < ch; ++c) sum += getSample(image, x, y, c);
            // Means above maxValue are counted in the last bin, which keeps the index inside the
            // array.
            ++counts[std::min(sum / ch, max)];
        }
    return static_cast<int64_t>(image.width) * image.height;
}

// Builds one lookup table from the histogram of pixel means, then sends each channel's samples
// through it. The steps are capping, accumulating, smoothing and mixing with the identity.
int equalise(const EngineImage& src, const EngineImage& dst, float strength, float clip) {
    if (!compatible(src, dst) || !sameSize(src, dst) || src.wide != dst.wide || src.maxValue < 1 ||
        src.maxValue > 65535)
        return -1;
    const int64_t max = src.maxValue;
    EngineBuffer<int64_t> hist, cumulative;
    EngineBuffer<uint16_t> table;
    try {
        hist.reset(max + 1);
        cumulative.reset(max + 1);
        // Covers the full 16-bit range even when maxValue is lower, because the table kernels
        // index with the raw sample.
        table.reset(65536);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    const int64_t pixels = meanHistogram(src, hist.get());
    // Cap every non-empty bin; a bin after a run of empty ones may hold more.
    int64_t emptyRun = 0;
    for (int64_t v = 0; v <= max; ++v) {
        if (hist[v] == 0) {
            ++emptyRun;
            continue;
        }
        const double run = static_cast<double>(emptyRun + 1);
        // With 1000 pixels, max 255 and clip 2, a bin right after another filled one is capped at
        // 7; after three empty bins the run is 4 and the cap 31. Pixels cut off are dropped, not
        // spread over other bins.
        const int64_t cap = static_cast<int64_t>(run * static_cast<double>(pixels) * clip /
                                                 static_cast<double>(max + 1));
        hist[v] = std::min(hist[v], cap);
        emptyRun = 0;
    }
    int64_t sum = 0;
    for (int64_t v = 0; v <= max; ++v) {
        sum += hist[v];
        // Leaves out bin 0, so a large black area does not lift the tones above it.
        cumulative[v] = sum - hist[0];
    }
    // Mean of three neighbouring cumulative values; at both ends the end value is used twice in
    // place of the missing neighbour.
    auto smoothed = [&](int64_t v) {
        int64_t lo = cumulative[v > 0 ? v - 1 : 0];
        int64_t hi = cumulative[v < max ? v + 1 : max];
        return (lo + cumulative[v] + hi) / 3;
    };
    const int64_t top = smoothed(max);
    const int64_t s = static_cast<int64_t>(strength * 256.0f);
    for (int64_t v = 0; v < 65536; ++v) {
        const int64_t i = std::min(v, max);
        // Scaling by the smoothed end value makes the entry for max come out as max. If top is 0,
        // for instance when all pixels fall in bin 0, the identity is used and the division
        // avoided.
        const int64_t equalised = top > 0 ? smoothed(i) * max / top : i;
        // A strength of 0.5 gives s = 128, so an input of 100 equalised to 160 becomes (12800 +
        // 20480) >> 8 = 130. Strength 0 leaves values up to max unchanged.
        table[v] = static_cast<uint16_t>(limit(((256 - s) * i + s * equalised) >> 8, 0, max));
    }
    if (samePixels(src, dst)) return applyTable(dst, table.get());
    return applyTableCopy(src, dst, table.get());
}

int toGrey(const EngineImage& src, const EngineImage& dst, const uint16_t* table, bool useTable) {
    if (!src.isUsable() || !dst.isUsable() || !src.isColour() || !sameSize(src, dst) ||
        (useTable && !table))
        return -1;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            int64_t sum = static_cast<int64_t>(getSample(src, x, y, 0)) + getSample(src, x, y, 1) +
                          getSample(src, x, y, 2);
            // The index is the sum, not the mean. Three 16-bit samples can reach 196605, so larger
            // sums use the last entry, 65535. Without a table the sum is stored directly and
            // saturates: 100 + 90 + 80 becomes 255 in an 8-bit destination.
            int64_t v = useTable ? table[std::min<int64_t>(sum, 65535)] : sum;
            v = limit(v, 0, typeMax(dst));
            for (int c = 0; c < dst.channels(); ++c)
                putSample(dst, x, y, c, static_cast<uint32_t>(v));
        }
    return 0;
}

int localRange(const EngineImage& src, const EngineImage& dst, int distance) {
    if (!compatible(src, dst) || !sameSize(src, dst) || src.wide != dst.wide || distance < 0 ||
        2 * static_cast<int64_t>(distance) >= src.width ||
        2 * static_cast<int64_t>(distance) >= src.height)
        return -1;
    const int W = src.width, H = src.height, ch = src.channels(), d = distance;
    EngineBuffer<uint16_t> out;
    try {
        // Results are held back until all are computed, since later pixels still need their
        // neighbours' original samples when source and destination are the same.
        out.reset(static_cast<size_t>(W) * H * ch);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Moves the centre inward so all four neighbours exist. With width 10 and distance 2,
            // columns 0 and 1 use centre 2, columns 8 and 9 use centre 7. The size check above
            // guarantees that the lower bound does not exceed the upper.
            const int cx = std::clamp(x, d, W - 1 - d), cy = std::clamp(y, d, H - 1 - d);
            for (int c = 0; c < ch; ++c) {
                const uint32_t v[5] = {getSample(src, cx, cy, c), getSample(src, cx - d, cy, c),
                                       getSample(src, cx + d, cy, c), getSample(src, cx, cy - d, c),
                                       getSample(src, cx, cy + d, c)};
                out[(static_cast<size_t>(y) * W + x) * ch + c] = static_cast<uint16_t>(
                    *std::max_element(v, v + 5) - *std::min_element(v, v + 5));
            }
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < ch; ++c)
                putSample(dst, x, y, c, out[(static_cast<size_t>(y) * W + x) * ch + c]);
    return finish(src, dst);
}

int blendWithMask(const EngineImage& a, const EngineImage& b, const EngineImage& mask,
                  const EngineImage& dst) {
    if (!compatible(a, b) || !compatible(a, dst) || !mask.isUsable() || mask.isColour() ||
        mask.wide || !sameSize(a, b) || !sameSize(a, dst) || !sameSize(a, mask) ||
        a.wide != b.wide || a.wide != dst.wide || a.layout != b.layout)
        return -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const int64_t m = getSample(mask, x, y, 0);
            for (int c = 0; c < a.channels(); ++c) {
                // The weights add up to 255, so the result lies between the two samples and needs
                // no limit. Mask 255 gives exactly a, mask 0 exactly b.
                int64_t v = (getSample(a, x, y, c) * m + getSample(b, x, y, c) * (255 - m)) / 255;
                putSample(dst, x, y, c, static_cast<uint32_t>(v));
            }
        }
    return finish(a, dst);
}

namespace {

int weighted(const EngineImage& a, const EngineImage& b, const EngineImage& dst, int weightA,
             int weightB, const uint16_t* table) {
    if (!compatible(a, b) || !compatible(a, dst) || !sameSize(a, b) || !sameSize(a, dst) ||
        a.wide != b.wide || a.wide != dst.wide || a.layout != b.layout)
        return -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < a.channels(); ++c) {
                // A weight of 256 stands for one, and weights may be negative: 200 and 100 with
                // weights 384 and -128 give 64000 >> 8 = 250.
                int64_t v = (static_cast<int64_t>(getSample(a, x, y, c)) * weightA +
                             static_cast<int64_t>(getSample(b, x, y, c)) * weightB) >>
                            8;
                // Must come before the lookup, as a negative or oversized sum would index outside
                // the table.
                v = limit(v, 0, typeMax(dst));
                if (table) v = limit(table[v], 0, typeMax(dst));
                putSample(dst, x, y, c, static_cast<uint32_t>(v));
            }
    return finish(a, dst);
}

}  // namespace

int weightedSum(const EngineImage& a, const EngineImage& b, const EngineImage& dst, int weightA,
                int weightB) {
    return weighted(a, b, dst, weightA, weightB, nullptr);
}

int weightedSumWithTable(const EngineImage& a, const EngineImage& b, const EngineImage& dst,
                         int weightA, int weightB, const uint16_t* table) {
    // A null table means "no table" to the shared helper, so it has to be refused here or the
    // lookup would be skipped silently.
    if (!table) return -1;
    return weighted(a, b, dst, weightA, weightB, table);
}

}  // namespace lh
