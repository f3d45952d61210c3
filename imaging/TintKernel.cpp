/*
 * Recolours pixels by table lookup: the weighted sum of a pixel's three bytes picks a row, and the
 * row holds the three output bytes. The power curves are worked out once per call, not per pixel.
 */
#include "imaging/TintKernel.h"

#include <cmath>
#include <vector>

namespace lh {
namespace {

constexpr int32_t kTableRows = 2041;  // 2 x 255 + 5 x 255 + 255 + 1

uint8_t curveEntry(int32_t row, float exponent) {
    double value = 255.9 * std::pow(static_cast<double>(row) / (kTableRows - 1), exponent);
    // Parameters outside (0, 1] would give values past a byte; keep them in
    // range rather than convert an out-of-range double.
    if (!(value >= 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<uint8_t>(value);
}

}  // namespace

void tintKernel(const PixelPlane& source, const PixelPlane& dest, float red, float green,
                float blue, bool bgr) {
    const float log2 = std::log10(2.0f);
    // Put in byte order, so that table column i belongs to byte i.
    const float params[3] = {bgr ? blue : red, green, bgr ? red : blue};
    float exponents[3];
    // This is minus the base-2 logarithm: 0.5 gives exponent 1, a straight line, and 0.25 gives 2,
    // so half brightness maps to a quarter.
    for (int i = 0; i < 3; ++i) exponents[i] = -std::log10(params[i]) / log2;

    std::vector<uint8_t> table(kTableRows * 3);
    for (int32_t row = 0; row < kTableRows; ++row)
        for (int i = 0; i < 3; ++i) table[row * 3 + i] = curveEntry(row, exponents[i]);

    for (int32_t y = 0; y < dest.height; ++y) {
        for (int32_t x = 0; x < dest.width; ++x) {
            const uint8_t* s = source.at(x, y);
            uint8_t* d = dest.at(x, y);
            // Looked up before the writes below, since source and destination may be the same
            // plane.
            const uint8_t* entry = &table[(2 * s[0] + 5 * s[1] + s[2]) * 3];
            d[0] = entry[0];
            d[1] = entry[1];
            d[2] = entry[2];
        }
    }
}

}  // namespace lh
