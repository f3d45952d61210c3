/*
 * Corrects red-eye in one pass over a small area. Each pixel first gets a redness value, the best
 * seed near the click is grown into a region, and cumulative counts and boxes per level then
 * decide where the pupil ends. Only pixels above that level are recoloured, by an amount that
 * grows with their distance from it. The two masks carry the data between the stages: redness is
 * filled first and read by the growth, and both are read again while painting.
 */
#include "imaging/RedEyeKernel.h"

#include <algorithm>
#include <array>

#include "imaging/PixelMath.h"

namespace lh {
namespace {

// Rises from 0 to 255, steepest at the dark end, so that a dark red counts
// for more than its plain value.
std::array<int32_t, 256> rednessCurve() {
    std::array<int32_t, 256> curve{};
    const float k = 1.0f / 255.0f;
    for (int32_t i = 0; i < 256; ++i) {
        double e = i * k;
        // The cubic is 0 at 0 and 1 at 1. For example 64 maps to 106 and 128 to 176.
        double f = e * (e * (e * 0.5 - 1.5) + 2);
        curve[i] = clampToByte(static_cast<int32_t>(255.9 * f));
    }
    return curve;
}

uint8_t& maskAt(const PixelPlane& plane, int32_t x, int32_t y) { return *plane.at(x, y); }

// Raises `p` to what its neighbour `n` lets through; true when it grew.
bool spread(const PixelPlane& redness, const PixelPlane& region, int32_t px, int32_t py,
            int32_t nx, int32_t ny) {
    // The value is the smaller of the pixel's own redness and the neighbour's region value:
    // redness 90 beside a region value of 60 gives 60. Values only rise and never pass the
    // redness, so the sweeps come to an end.
    uint8_t& target = maskAt(region, px, py);
    uint8_t value = std::min(maskAt(redness, px, py), maskAt(region, nx, ny));
    if (value <= target) return false;
    target = value;
    return true;
}

// Right and bottom are exclusive, so a box with right equal to width holds the last column.
bool touchesBorder(const DibRect& box, int32_t width, int32_t height) {
    return box.left <= 0 || box.top <= 0 || box.right >= width || box.bottom >= height;
}

}  // namespace

void growRedRegion(const PixelPlane& redness, const PixelPlane& region, PixelPoint seed) {
    const int32_t w = region.width, h = region.height;
    const int32_t sx = seed.x, sy = seed.y;
    // The seed's redness caps the whole region, as each value is passed on through a minimum.
    maskAt(region, sx, sy) = maskAt(redness, sx, sy);
    if (maskAt(region, sx, sy) == 0) return;

    // The first pass starts at the seed so that most of the region is reached
    // at once; later passes sweep the whole area until nothing grows.
    int64_t changes = 0;
    for (int32_t x = sx + 1; x < w; ++x) changes += spread(redness, region, x, sy, x - 1, sy);
    for (int32_t x = sx - 1; x >= 0; --x) changes += spread(redness, region, x, sy, x + 1, sy);
    for (int32_t y = sy + 1; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) changes += spread(redness, region, x, y, x, y - 1);
    for (int32_t y = sy - 1; y >= 0; --y)
        for (int32_t x = 0; x < w; ++x) changes += spread(redness, region, x, y, x, y + 1);

    // A path that winds back on itself needs further sweeps. If the first pass changed nothing,
    // the seed's neighbours all have redness 0 and there is nothing left to reach.
    while (changes != 0) {
        changes = 0;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 1; x < w; ++x) changes += spread(redness, region, x, y, x - 1, y);
            for (int32_t x = w - 2; x >= 0; --x) changes += spread(redness, region, x, y, x + 1, y);
        }
        for (int32_t y = 1; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) changes += spread(redness, region, x, y, x, y - 1);
        for (int32_t y = h - 2; y >= 0; --y)
            for (int32_t x = 0; x < w; ++x) changes += spread(redness, region, x, y, x, y + 1);
    }
}

DibRect redEyeKernel(const PixelPlane& source, const PixelPlane& dest, PixelPoint click,
                     const PixelPlane& redness, const PixelPlane& region, bool bgr,
                     bool maskView) {
    const int32_t w = dest.width, h = dest.height;
    if (w <= 0 || h <= 0 || click.x < 0 || click.y < 0 || click.x >= w || click.y >= h)
        return {};
    const int32_t redByte = bgr ? 2 : 0, blueByte = bgr ? 0 : 2;

    const std::array<int32_t, 256> curve = rednessCurve();
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = source.at(x, y);
            // Red must beat the stronger of green and blue. Red 128 with green and blue 64 gives
            // 176 - 106 = 70; greys give 0.
            int32_t value = curve[p[redByte]] - std::max(curve[p[1]], curve[p[blueByte]]);
            maskAt(redness, x, y) = static_cast<uint8_t>(std::max(0, value));
        }
    }

    // The clicked pixel may miss the pupil by a little: look around it, the
    // farther away the less a pixel counts.
    const int32_t cx = click.x, cy = click.y;
    // The window reaches at most 10 pixels and never past the nearest border, so the reads below
    // stay inside the mask. A click on the border leaves just the clicked pixel.
    const int32_t g = std::min({cx, w - cx - 1, cy, h - cy - 1, 10});
    int32_t best = maskAt(redness, cx, cy);
    PixelPoint seed = click;
    for (int32_t row = cy - g; row <= cy + g; ++row) {
        for (int32_t col = cx - g; col <= cx + g; ++col) {
            // The penalty is a quarter of the squared distance: redness 100 at an offset of (3, 4)
            // scores 100 - 25 / 4 = 94.
            int32_t score = maskAt(redness, col, row) -
                            ((row - cy) * (row - cy) + (col - cx) * (col - cx)) / 4;
            if (score > best) {
                best = score;
                seed = {col, row};
            }
        }
    }
    // The seed's plain redness, without the penalty. It is also the highest value the region can
    // hold.
    const int32_t v = maskAt(redness, seed.x, seed.y);
    if (v < 8) return {};

    growRedRegion(redness, region, seed);

    // count[k] and box[k]: the pixels of region value at least k.
    std::array<int64_t, 256> count{};
    std::array<DibRect, 256> box;
    // Inverted boxes: the first pixel replaces all four sides, and a level without pixels touches
    // no border.
    box.fill(DibRect{65535, 65535, -65535, -65535});
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            int32_t k = maskAt(region, x, y);
            ++count[k];
            DibRect& b = box[k];
            b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1),
                 std::max(b.bottom, y + 1)};
        }
    }
    // Turns the figures for exactly k into figures for at least k, from the top down. box[0]
    // becomes the whole area, so the level search below meets the border at level 1 at the latest.
    for (int32_t k = 254; k >= 0; --k) {
        const DibRect& a = box[k + 1];
        DibRect& b = box[k];
        b = {std::min(b.left, a.left), std::min(b.top, a.top), std::max(b.right, a.right),
             std::max(b.bottom, a.bottom)};
        count[k] += count[k + 1];
    }

    const DibRect whole{0, 0, w, h};
    if (touchesBorder(box[v], w, h)) return v > 128 ? whole : DibRect{};

    // The cut-off sits where lowering the level would add many pixels at
    // once: the step out of the pupil into the surrounding skin.
    float bestScore = 0.0f;
    int32_t chosen = v;
    for (int32_t l = v; l >= 1; --l) {
        // The growth ratio times the number of added pixels; the 16 damps ratios of small counts.
        // Going from 100 to 300 pixels scores 316 / 116 * 200, about 545, while 100 to 120 scores
        // about 23.
        float score = static_cast<float>(count[l - 1] + 16) / static_cast<float>(count[l] + 16) *
                      static_cast<float>(count[l - 1] - count[l]);
        if (score > bestScore) {
            bestScore = score;
            chosen = l;
        }
        // Level l has been scored by now, but l - 1 can no longer be chosen, so the painted box
        // stays clear of the border.
        if (touchesBorder(box[l - 1], w, h)) {
            if (l > 128) return whole;
            break;
        }
    }

    const DibRect& paint = box[chosen];
    for (int32_t y = paint.top; y < paint.bottom; ++y) {
        for (int32_t x = paint.left; x < paint.right; ++x) {
            const uint8_t* s = source.at(x, y);
            uint8_t* d = dest.at(x, y);
            const int32_t R = maskAt(region, x, y);
            if (maskView) {
                d[0] = d[1] = d[2] = static_cast<uint8_t>(R);
                continue;
            }
            const int32_t r = s[redByte], gr = s[1], b = s[blueByte];
            // Pixels at the cut-off keep their colour. With chosen equal to v nothing lies above
            // it and no pixel changes.
            if (R <= chosen) {
                d[redByte] = static_cast<uint8_t>(r);
                d[1] = static_cast<uint8_t>(gr);
                d[blueByte] = static_cast<uint8_t>(b);
                continue;
            }
            // Not 0 here: the region value is above chosen, which is at least 1, and never exceeds
            // the redness.
            const int32_t A = maskAt(redness, x, y);
            const int32_t m = std::max(gr, b);
            // A factor in 1/256 steps, at least 1.0: a red excess of 150 with A 100 gives 384,
            // which is 1.5.
            const int32_t F = r - m > A ? ((r - m) * 256) / A : 256;
            // Pixels redder than the seed were capped at v, so their own redness is used instead.
            const int32_t D = R == v ? A : R;
            int32_t S = ((D - chosen) * F * 2) >> 8;
            int32_t newRed = std::max(r - S, m);
            // From here S is a share of 256 that pulls the larger of green and blue towards the
            // smaller: green 80, blue 60 and S 128 give green 70. Red loses the same U, so at 256
            // all three come out equal.
            S = std::min(S, 256);
            int32_t newGreen = gr, newBlue = b, U;
            if (gr >= b) {
                U = ((gr - b) * S) >> 8;
                newGreen = gr - U;
            } else {
                U = ((b - gr) * S) >> 8;
                newBlue = b - U;
            }
            newRed -= U;
            d[redByte] = static_cast<uint8_t>(clampToByte(newRed));
            d[1] = static_cast<uint8_t>(clampToByte(newGreen));
            d[blueByte] = static_cast<uint8_t>(clampToByte(newBlue));
        }
    }
    return paint;
}

}  // namespace lh
