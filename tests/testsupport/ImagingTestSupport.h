#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/BufferDib.h"
#include "imaging/Dib.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/MemoryDib.h"

namespace lh::test {

// Packed colour as the walker reads it: red in the low byte.
constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | green << 8 | blue << 16;
}

// A new image of `channels` (1, 3 or 4) whose pixel (x, y) is pixel(x, y).
inline RefPtr<Dib> makeImage(int32_t width, int32_t height, int32_t channels,
                             const std::function<uint32_t(int32_t, int32_t)>& pixel) {
    RefPtr<Dib> image;
    if (channels == 1)
        image = new MemoryDib(width, height);
    else
        image = new DibSection(width, height, channels);
    DibWalker walker(*image);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) walker.setPixel(pixel(x, y), x, y);
    return image;
}

// A new image from rows of packed colours (all rows as long as the first).
inline RefPtr<Dib> imageFromRows(const std::vector<std::vector<uint32_t>>& rows,
                                 int32_t channels = 3) {
    return makeImage(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()),
                     channels, [&](int32_t x, int32_t y) { return rows[y][x]; });
}

// Every pixel distinct: position coded in the colour.
inline uint32_t pattern(int32_t x, int32_t y) {
    return rgb(x & 0xFF, y & 0xFF, ((x >> 8) & 0xF) | ((y >> 8) & 0xF) << 4);
}

inline RefPtr<Dib> patterned(int32_t width, int32_t height, int32_t channels = 3) {
    return makeImage(width, height, channels, pattern);
}

// The packed colours of a walker's area, row by row.
inline std::vector<std::vector<uint32_t>> rowsOf(const DibWalker& walker) {
    std::vector<std::vector<uint32_t>> rows(walker.height(), std::vector<uint32_t>(walker.width()));
    for (int32_t y = 0; y < walker.height(); ++y)
        for (int32_t x = 0; x < walker.width(); ++x) rows[y][x] = walker.getPixel(x, y);
    return rows;
}

inline std::vector<std::vector<uint32_t>> rowsOf(Dib& image) {
    return rowsOf(DibWalker(image));
}

// The largest difference of any colour channel between two images of one size.
inline int maxChannelDifference(Dib& a, Dib& b) {
    DibWalker wa(a), wb(b);
    int worst = 0;
    for (int32_t y = 0; y < wa.height(); ++y)
        for (int32_t x = 0; x < wa.width(); ++x) {
            const uint32_t pa = wa.getPixel(x, y), pb = wb.getPixel(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF);
                worst = std::max(worst, d < 0 ? -d : d);
            }
        }
    return worst;
}

}  // namespace lh::test
