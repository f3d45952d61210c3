/*
 * Measures a batch of pictures on small grids and derives for each the numbers its tone curves are
 * built from. begin takes over settings and running statistics, addImage averages each picture
 * down to a grid, and end does the measuring; correctionFor needs the results of end. Wide data
 * first passes through the linear steps, which rewrite the grids using figures shared by the whole
 * batch. The cell planes are working memory that each call of measureCells overwrites, while
 * zones, bands and cast stay with the picture's record.
 */
#include "imaging/correction/CorrectionAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "imaging/correction/CurveMath.h"
#include "imaging/correction/ImageKernels.h"

namespace lh {

namespace {

// The extremes start beyond normal cell values. The first picture then replaces every average,
// because its weight is 1.
void clearRunningStatistics(AnalysisBlock& b) {
    for (int c = 0; c < 3; ++c) {
        b.channelMean[c] = 0.0f;
        b.channelDeviation[c] = 0.0f;
        b.channelMinimum[c] = 100000.0f;
        b.channelMaximum[c] = -100000.0f;
    }
    for (float* v : {b.colourfulness, b.contrast}) {
        v[0] = 100000.0f;
        v[1] = 0.0f;
        v[2] = -100000.0f;
        v[3] = 0.0f;
    }
    std::memset(b.histograms, 0, sizeof b.histograms);
}

// Zone 1 is the centre, 2 and 3 the two ends along the short side, 4 and 5
// the two ends along the long side.
int16_t zoneOf(int i, int j, float c) {
    // t runs from 0 to 1 along the short side and u along the long side. With c at 0.2, cell (20,
    // 5) has t 0.51 and u 0.10 and falls in zone 4.
    const float t = static_cast<float>(i) / 39.0f;
    const float u = static_cast<float>(j) / 49.0f;
    const float d = 1.0f - c;
    if (c < t && t < d) return u < c ? 4 : (u < d ? 1 : 5);
    if (c < u && u < d) {
        if (t < c) return 2;
        if (t >= d) return 3;
    }
    // Corner cells go to the end they lie nearest to: t 0.05 and u 0.1 give zone 2.
    if (u < c) return u > t ? 2 : (t < 1.0f - u ? 4 : 3);
    return 1.0f - u > t ? 2 : (u > t ? 5 : 3);
}

// Until finishZone runs, the sum fields hold totals and the squares fields totals of squares. The
// order M, S, C set here is what indices 0, 1 and 2 mean wherever zones are read.
void addToZone(ZoneStats& z, const float cv[3], float M, float S, float C) {
    z.count += 1.0f;
    for (int c = 0; c < 3; ++c) {
        z.channelSum[c] += cv[c];
        z.channelSquares[c] += cv[c] * cv[c];
        z.channelMinimum[c] = std::min(z.channelMinimum[c], cv[c]);
        z.channelMaximum[c] = std::max(z.channelMaximum[c], cv[c]);
    }
    const float q[3] = {M, S, C};
    for (int k = 0; k < 3; ++k) {
        z.sum[k] += q[k];
        z.squares[k] += q[k] * q[k];
        z.minimum[k] = std::min(z.minimum[k], q[k]);
        z.maximum[k] = std::max(z.maximum[k], q[k]);
    }
}

// Sums become means and sums of squares standard deviations.
void finishZone(ZoneStats& z) {
    // An empty zone keeps its zeros instead of being divided by 0.
    if (z.count > 0.0f) {
        for (int c = 0; c < 3; ++c) {
            float mean = z.channelSum[c] / z.count;
            z.channelSum[c] = mean;
            // Rounding can push the difference slightly below 0, where the root would be NaN.
            // Values 0.2 and 0.4 have mean 0.3 and mean square 0.1, which gives a deviation of
            // 0.1.
            z.channelSquares[c] = std::sqrt(std::fabs(z.channelSquares[c] / z.count - mean * mean));
        }
        for (int k = 0; k < 3; ++k) {
            float mean = z.sum[k] / z.count;
            z.sum[k] = mean;
            z.squares[k] = std::sqrt(std::fabs(z.squares[k] / z.count - mean * mean));
        }
    }
    // Stays 0 without mid-tone cells; deriveCast leaves such a zone out of its divisor.
    if (z.midCount > 0.0f) z.midSum /= z.midCount;
}

void addToBand(BandStats& b, float S) {
    b.count += 1.0f;
    b.minimum = std::min(b.minimum, S);
    b.sum += S;
    b.maximum = std::max(b.maximum, S);
}

void addNeutral(BandStats& b, float S, const float cv[3]) {
    // The level comes from the band's full range of S, so all cells must have gone through
    // addToBand first.
    if (S <= b.level) {
        for (int c = 0; c < 3; ++c) b.neutralSum[c] += cv[c];
        b.neutralCount += 1.0f;
    }
}

}  // namespace

CorrectionAnalysis::CorrectionAnalysis()
    : records_(),
      imageCount_(0),
      settings_(),
      block_(),
      castSums_(),
      synthesis_(),
      maximum16_(65535),
      balance_(),
      density_(),
      tables_() {
    // Built once from the settings the object starts with; begin replaces settings_ without
    // rebuilding the zone grid or the hue weights below.
    const float c = settings_.block(0).q[0];
    for (int i = 0; i < kGridShort; ++i)
        for (int j = 0; j < kGridLong; ++j) weightGrid_[i][j] = zoneOf(i, j, c);

    // Hue weights over (red - green, blue - green) of a layout-0 pixel, both
    // halved into a byte: damped for sky-like hues (region 2), halved for
    // skin-like ones (region 1), raised for foliage (region 3).
    const float* q = settings_.block(4).q;
    for (int k = 0; k < 65536; ++k) {
        // Each byte of k becomes an even number from -256 to 254: k 32960 is the bytes 128 and
        // 192, which give 0 and 128.
        const int b = 2 * (k / 256) - 256;
        const int cc = 2 * (k % 256) - 256;
        auto inside = [b, cc](float bLo, float bHi, float cLo, float cHi) {
            return (bLo < b && b < bHi && cLo < cc && cc < cHi) ? 255.0f : 0.0f;
        };
        const float r1 = inside(q[12], q[9], q[10], q[11]);
        const float r2 = inside(q[16], q[13], q[14], q[15]);
        const float r3 = inside(q[20], q[17], q[18], q[19]);
        // A hue in none of the regions gets 255 * 255 / 512, cut to 127. A matching region scales
        // that by 1 - q[0], 1 + q[1] or 1 - q[2].
        float w =
            (255.0f - r2 * q[0]) * (255.0f + r3 * q[1]) / 255.0f * (255.0f - r1 * q[2]) / 512.0f;
        const int32_t weight = w < 0.0f ? 0 : static_cast<int32_t>(w);
        hueWeights_[k] = weight;
        // The same weight with the two bytes of the index swapped.
        hueWeightsTransposed_[(k % 256) * 256 + k / 256] = weight;
    }
}

CorrectionAnalysis::~CorrectionAnalysis() {
    freeImages();
}

void CorrectionAnalysis::freeImages() {
    // The records are raw pointers that addImage released from their owner, so they are destroyed
    // here. Setting them to null keeps a later call from destroying them again.
    EngineDelete<ImageRecord> destroy;
    for (auto& r : records_) {
        destroy(r);
        r = nullptr;
    }
    imageCount_ = 0;
}

// The record stays owned here: the pointer dies with the next begin, or with an addImage that runs
// out of memory.
const ImageRecord* CorrectionAnalysis::record(int index) const {
    return (index >= 0 && index < imageCount_) ? records_[index] : nullptr;
}

// Starts a new batch and drops the records of the last one. The caller's block is copied, and only
// a successful end writes to it again.
void CorrectionAnalysis::begin(const AnalysisBlock& block, const CorrectionSettings& settings) {
    settings_ = settings;
    block_ = block;
    if (block_.imageCount == 0) clearRunningStatistics(block_);
    std::fill(std::begin(castSums_), std::end(castSums_), 0.0f);
    freeImages();
}

// Returns 0, or 1 for a picture that is accepted although it is small. Negative answers are
// refusals: -1 too small, -2 wrong kind, -3 wrong wide, -4 out of memory and -6 batch full.
int CorrectionAnalysis::addImage(const EngineImage& image, int32_t* index) {
    if (imageCount_ >= kMaxImages) return -6;
    if (image.kind != block_.kind) return -2;
    if (image.wide != block_.wide) return -3;
    const bool portrait = image.width < image.height;
    // A square picture is treated as landscape, so 45 x 45 is refused for its width.
    if (portrait ? (image.width < 40 || image.height < 50)
                 : (image.width < 50 || image.height < 40))
        return -1;
    // The picture was accepted, but is less than five times the minimum on one side: 240 x 180
    // gives 1.
    const int result = portrait ? (image.width < 200 || image.height < 250 ? 1 : 0)
                                : (image.width < 250 || image.height < 200 ? 1 : 0);
    const int slot = imageCount_;
    if (index) *index = slot;
    ++imageCount_;
    try {
        auto rec = makeEngineObject<ImageRecord>();
        rec->correctable = 1;
        rec->kind = image.kind;
        rec->wide = image.wide;
        std::copy(image.gains, image.gains + 3, rec->gains);
        rec->maxValue = image.wide ? 65535 : image.maxValue;
        rec->gridWidth = portrait ? kGridShort : kGridLong;
        rec->gridHeight = portrait ? kGridLong : kGridShort;
        const size_t cells = static_cast<size_t>(rec->gridWidth) * rec->gridHeight;
        rec->thumbnail.reset(cells * 3);
        rec->clipMarks.reset(cells);
        EngineImage target;
        target.kind = image.kind;
        target.layout = 0;
        target.wide = 1;
        target.maxValue = 4096;
        target.width = rec->gridWidth;
        target.height = rec->gridHeight;
        // Three 16-bit channels make 6 bytes a cell.
        target.stride = rec->gridWidth * 6;
        target.pixels = rec->thumbnail.get();
        // A failure of the averaging is handled like a lack of memory and ends in -4.
        if (boxAverage(image, target) != 0) throw std::bad_alloc();
        // Released only once the grid is filled; until then an exception frees the record by
        // itself.
        records_[slot] = rec.release();
    } catch (const std::bad_alloc&) {
        // Drops the whole batch, not just this picture, so indices handed out earlier are no
        // longer valid.
        freeImages();
        return -4;
    }
    return result;
}

// Call it once per begin: castSums_ is not cleared here, and a second run would count the pictures
// again. It returns 1 when there are no pictures and -2 when the block does not match the one
// begun with.
int CorrectionAnalysis::end(AnalysisBlock* block) {
    if (imageCount_ == 0) return 1;
    if (!block || block->kind != block_.kind || block->wide != block_.wide ||
        block->imageCount > block_.imageCount)
        return -2;
    // Must come before the loop, which has to measure the grids as these steps leave them.
    if (block_.wide == 1) runLinearSteps();
    for (int i = 0; i < imageCount_; ++i) {
        ImageRecord& rec = *records_[i];
        measureCells(rec);
        // Wide pictures already got their statistics inside runLinearSteps, from the grid before
        // it was balanced.
        if (!rec.wide) computeStatistics(rec, false);
        deriveCast(rec);
        for (int k = 0; k < 13; ++k) castSums_[k] += rec.cast[k];
        updateRunningAverages(rec);
    }
    *block = block_;
    for (float& v : castSums_) v /= static_cast<float>(imageCount_);
    return 0;
}

// Fills the cell planes, zones, tone fractions and bands from the picture's grid. Each numbered
// step uses results of the ones before it. Zones and bands are reset here, so a record can be
// measured again after its grid has changed.
void CorrectionAnalysis::measureCells(ImageRecord& rec) {
    const int W = rec.gridWidth, H = rec.gridHeight;
    const float V = static_cast<float>(rec.maxValue);
    const bool portrait = W < H;
    const uint16_t* cells = rec.thumbnail.get();
    auto at = [W](int x, int y) { return y * W + x; };
    auto value = [&](int x, int y, float cv[3]) {
        const uint16_t* p = cells + 3 * at(x, y);
        for (int c = 0; c < 3; ++c) cv[c] = static_cast<float>(p[c]) / V;
    };

    // 1. Cell planes.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint16_t* p = cells + 3 * at(x, y);
            // M is the mean of the three channels and S the sum of their distances from it: 0.6,
            // 0.4 and 0.2 give M 0.4 and S 0.4. Grey cells have S 0.
            const float M = static_cast<float>(p[0] + p[1] + p[2]) / (3.0f * V);
            float S = 0.0f;
            for (int c = 0; c < 3; ++c) S += std::fabs(static_cast<float>(p[c]) / V - M);
            cellM_[at(x, y)] = M;
            cellS_[at(x, y)] = S;
        }
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            // Local contrast is the range of M over the cell and its four direct neighbours, which
            // only interior cells have.
            const float m[5] = {cellM_[at(x, y)], cellM_[at(x - 1, y)], cellM_[at(x + 1, y)],
                                cellM_[at(x, y - 1)], cellM_[at(x, y + 1)]};
            cellC_[at(x, y)] = *std::max_element(m, m + 5) - *std::min_element(m, m + 5);
        }
    // Border cells borrow from the next cell inwards. Rows go first, because the columns then fill
    // the corners from cells set here.
    for (int x = 1; x < W - 1; ++x) {
        cellC_[at(x, 0)] = cellC_[at(x, 1)];
        cellC_[at(x, H - 1)] = cellC_[at(x, H - 2)];
    }
    for (int y = 0; y < H; ++y) {
        cellC_[at(0, y)] = cellC_[at(1, y)];
        cellC_[at(W - 1, y)] = cellC_[at(W - 2, y)];
    }

    auto zoneOfCell = [&](int x, int y) {
        // The zone grid is indexed by short side, then long side, and the short side is x in a
        // portrait grid.
        return portrait ? weightGrid_[x][y] : weightGrid_[y][x];
    };

    // 2. Zones.
    for (auto& z : rec.zones) z = ZoneStats();
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            float cv[3];
            value(x, y, cv);
            const int i = at(x, y);
            addToZone(rec.zones[0], cv, cellM_[i], cellS_[i], cellC_[i]);
            addToZone(rec.zones[zoneOfCell(x, y)], cv, cellM_[i], cellS_[i], cellC_[i]);
        }

    // 3. Brightness range, mid-tones and tone fractions.
    const float lo = rec.zones[0].minimum[0];
    const float hi = rec.zones[0].maximum[0];
    const float r = hi - lo;
    float low = 0.0f, middle = 0.0f, high = 0.0f;
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const float M = cellM_[at(x, y)];
            // Mid-tones lie between 10 and 70 percent of the range. With lo 0.1 and hi 0.9 that is
            // 0.18 to 0.66, while low ends at 0.34. In a flat grid r is 0 and every cell counts as
            // high.
            if (lo + 0.1f * r < M && M < lo + 0.7f * r) {
                for (ZoneStats* z : {&rec.zones[0], &rec.zones[zoneOfCell(x, y)]}) {
                    z->midCount += 1.0f;
                    z->midSum += M;
                }
            }
            if (M < lo + 0.3f * r)
                low += 1.0f;
            else if (M < lo + 0.7f * r)
                middle += 1.0f;
            else
                high += 1.0f;
        }
    const float total = low + middle + high;
    rec.toneFractions[0] = low / total;
    rec.toneFractions[1] = middle / total;
    rec.toneFractions[2] = high / total;

    // 4. Finish the zones.
    for (auto& z : rec.zones) finishZone(z);

    // 5. Bands by brightness; the darkest and brightest cells count twice.
    float edge[6];
    for (int k = 1; k <= 4; ++k) edge[k] = lo + 0.2f * r * static_cast<float>(k);
    edge[5] = hi;
    // The first edge above M names the band, 1 to 5 from dark to bright. A cell at hi passes every
    // edge and gets 6.
    auto bandOf = [&edge](float M) {
        for (int k = 1; k <= 5; ++k)
            if (edge[k] > M) return k;
        return 6;
    };
    for (auto& b : rec.bands) b = BandStats();
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const float M = cellM_[at(x, y)], S = cellS_[at(x, y)];
            addToBand(rec.bands[bandOf(M)], S);
            // Bands 0 and 6 gather the outer 5 percent of the range on top of the regular band.
            if (M < lo + 0.05f * r) addToBand(rec.bands[0], S);
            if (M > lo + 0.95f * r) addToBand(rec.bands[6], S);
        }

    // 6. Band means and neutral levels.
    const float q1 = settings_.block(0).q[1];
    // With S from 0.1 to 0.5 and q1 at 0.25 the neutral level is 0.2. It needs the complete range,
    // hence the second pass over the cells in step 7.
    for (auto& b : rec.bands) {
        if (b.count != 0.0f) b.sum /= b.count;
        b.level = b.minimum + q1 * (b.maximum - b.minimum);
    }

    // 7. Neutral colour per band.
    for (int y = 1; y < H - 1; ++y)
        for (int x = 1; x < W - 1; ++x) {
            const float M = cellM_[at(x, y)], S = cellS_[at(x, y)];
            float cv[3];
            value(x, y, cv);
            addNeutral(rec.bands[bandOf(M)], S, cv);
            if (M < lo + 0.05f * r) addNeutral(rec.bands[0], S, cv);
            if (M > lo + 0.95f * r) addNeutral(rec.bands[6], S, cv);
        }
    for (auto& b : rec.bands)
        if (b.neutralCount > 0.0f)
            for (float& s : b.neutralSum) s /= b.neutralCount;
}

// Fills the 13 cast values: 0 to 2 shadow offsets per channel, 3 shadow grey, 4 lower point, 5 to
// 7 highlight offsets, 8 grey of band 6, 9 white point and 11 lift; 10 and 12 are 0. It reads
// finished zones and bands, so measureCells must have run on this record.
void CorrectionAnalysis::deriveCast(ImageRecord& rec) {
    const ParameterBlock& b0 = settings_.block(0);
    const float* q = b0.q;
    const ZoneStats& z0 = rec.zones[0];
    float* v = rec.cast;

    for (int c = 0; c < 3; ++c) {
        rec.channelMaximum[c] = z0.channelMaximum[c];
        rec.channelMinimum[c] = z0.channelMinimum[c];
    }

    float grey[7], off[7][3];
    for (int k = 0; k < 7; ++k) {
        // Neutral means of 0.5, 0.4 and 0.3 have grey 0.4 and offsets 0.1, 0 and -0.1. A positive
        // offset of the middle channel is halved except in band 0, where q[3] scales it later.
        const float* n = rec.bands[k].neutralSum;
        grey[k] = (n[0] + n[1] + n[2]) / 3.0f;
        for (int c = 0; c < 3; ++c) off[k][c] = n[c] - grey[k];
        if (k >= 1 && off[k][1] > 0.0f) off[k][1] /= 2.0f;
    }

    // Shadows: band 0's cast, held near that of the low bands.
    for (int c = 0; c < 3; ++c) {
        // The clamp needs a q[2] of at least 0, or its limits would cross.
        const float ref = (off[1][c] + off[2][c]) / 2.0f;
        v[c] = std::clamp(off[0][c], ref - q[2], ref + q[2]);
    }
    v[3] = grey[0];
    if (v[1] > 0.0f) v[1] *= q[3];
    if (v[0] < 0.0f) v[0] *= q[5];
    if (v[2] > 0.0f) v[2] *= q[6];

    // Takes at most q[7] off the shadow grey: grey 0.12 with q[7] at 0.05 gives v[4] 0.07, and a
    // grey below q[7] gives 0.
    const float k = std::min(grey[0], q[7]);
    v[4] = grey[0] - k;

    // Highlights: the top bands' cast, or the middle bands' when the top looks odd.
    for (int c = 0; c < 3; ++c) v[5 + c] = (off[5][c] + off[6][c]) / 2.0f;
    // Channels run blue, green, red, so this is the excess of red over blue. A top that is too red
    // is replaced by bands 3 and 4.
    if (v[7] - v[5] > q[8])
        for (int c = 0; c < 3; ++c) v[5 + c] = (off[3][c] + off[4][c]) / 2.0f;
    const float delta = v[5] - v[7];
    // The opposite case: the top must be bluer than q[9] and also exceed the average blue excess
    // of bands 2 to 4 by more than q[10]. With delta 0.3 and a middleSpread of 0.3 that excess is
    // 0.2.
    const float middleSpread =
        (off[2][0] - off[2][2]) + (off[3][0] - off[3][2]) + (off[4][0] - off[4][2]);
    if (delta > q[9] && (3.0f * delta - middleSpread) / 3.0f > q[10])
        for (int c = 0; c < 3; ++c) v[5 + c] = (off[2][c] + off[3][c] + off[4][c]) / 3.0f;
    // Tests whichever cast was chosen above, so a replacement that is still too red is halved too.
    if (v[7] - v[5] > q[11])
        for (int c = 5; c < 8; ++c) v[c] /= 2.0f;

    // White point.
    const float lo = z0.minimum[0];
    const float r = z0.maximum[0] - lo;
    const float o =
        b0.b ? std::max({rec.channelMaximum[0], rec.channelMaximum[1], rec.channelMaximum[2]})
             : grey[6];
    // Where the mean brightness lies within the range: mean 0.3 between 0.1 and 0.9 gives 0.25.
    // The 0.01 test also keeps a flat picture from dividing by 0.
    float u = z0.sum[0] - lo;
    if (u > 0.01f) u = u / r;
    const float vv = u > 0.5f ? 1.0f : q[12];
    const float w = vv * (1.0f - o);
    if (off[6][2] > off[6][0]) {
        v[9] = grey[6] + w / 2.0f;
        if (v[9] > q[13]) v[9] = q[13];
        // Comes after the q[13] limit, so that it wins when grey[6] is itself above q[13].
        if (v[9] < grey[6]) v[9] = grey[6];
    } else {
        // Without a red excess the point may move further, but by no more than half the distance
        // between v[4] and grey[6].
        v[9] = grey[6] + std::min(w, (grey[6] - v[4]) / 2.0f);
    }

    // Brightness lift towards a target mid brightness.
    const float T = u < 0.4f ? q[14] : (u > 0.6f ? q[15] : q[16]);
    float B = 0.0f;
    int n = 0;
    // The centre zone weighs five, and each outer zone with mid-tones weighs one. Three outer
    // means of 0.4 and a centre of 0.4 give 3.2 / 8 = 0.4; against a target of 0.5 the lift is
    // 0.1.
    for (int z = 2; z <= 5; ++z) {
        B += rec.zones[z].midSum;
        if (rec.zones[z].midSum > 0.0f) ++n;
    }
    const float D =
        std::clamp(T - (B + 5.0f * rec.zones[1].sum[0]) / static_cast<float>(n + 5), 0.0f, q[17]);

    v[3] = grey[0];
    v[8] = grey[6];
    v[4] -= D / 2.0f;
    v[10] = 0.0f;
    v[11] = D + k / 3.0f;
    v[12] = 0.0f;
}

// Lays the figures out in the order statistics hands them on: 0 to 2 gains, 3 kind, 4 wide, 5 to
// 16 channel mean, deviation, minimum and maximum, 17 to 24 the same kind of figures for S and C,
// and 25 to 27 derived scores. Zone 0 must be finished, as its sums are read as means.
void CorrectionAnalysis::computeStatistics(ImageRecord& rec, bool linear) {
    float* s = rec.statistics;
    const ZoneStats& z = rec.zones[0];
    std::fill(s, s + 30, 0.0f);
    for (int c = 0; c < 3; ++c) {
        s[c] = rec.gains[c];
        s[5 + c] = z.channelSum[c];
        s[8 + c] = z.channelSquares[c];
        s[11 + c] = z.channelMinimum[c];
        s[14 + c] = z.channelMaximum[c];
    }
    s[3] = static_cast<float>(rec.kind);
    s[4] = static_cast<float>(rec.wide);
    for (int k = 0; k < 2; ++k) {
        const int q = k + 1;  // S, then C
        s[17 + 4 * k] = z.minimum[q];
        s[18 + 4 * k] = z.sum[q];
        s[19 + 4 * k] = z.maximum[q];
        s[20 + 4 * k] = z.squares[q];
    }
    auto mean3 = [s](int i) { return (s[i] + s[i + 1] + s[i + 2]) / 3.0f; };
    const float a = mean3(5);
    // Falls as deviation and range grow. A mean deviation of 0.1 and a range of 0.5 give about
    // 0.486; with mean brightness 0.4, c is then about 0.291 and s[25] about 0.54.
    const float b = (1.0f - mean3(8) / (2.0f * std::sqrt(3.0f))) * (1.0f - (mean3(14) - mean3(11)));
    const float c = b * (1.0f - a);
    s[25] = std::sqrt(std::fabs(c));
    s[26] = linear ? std::sqrt(std::fabs(a * (1.0f - c))) : a * (1.0f - c);
    s[27] = b;
    s[28] = 0.0f;
}

void CorrectionAnalysis::updateRunningAverages(const ImageRecord& rec) {
    const int n = block_.imageCount;
    // 1 / (n + 1) yields the plain mean: with n 3, a running 0.4 and a new 0.8 give 0.5. Past 999
    // pictures the weight stays at 0.001, so new ones keep counting.
    const float w = n == 0 ? 1.0f : (n > 999 ? 0.001f : 1.0f / static_cast<float>(n + 1));
    auto mix = [w](float& running, float value) { running = w * value + (1.0f - w) * running; };
    const ZoneStats& z = rec.zones[0];
    for (int c = 0; c < 3; ++c) {
        mix(block_.channelMean[c], z.channelSum[c]);
        mix(block_.channelDeviation[c], z.channelSquares[c]);
        // An average of the pictures' minimums, not the lowest value seen; the maximums work the
        // same way.
        mix(block_.channelMinimum[c], z.channelMinimum[c]);
        mix(block_.channelMaximum[c], z.channelMaximum[c]);
    }
    float* running[2] = {block_.colourfulness, block_.contrast};
    for (int k = 0; k < 2; ++k) {
        const int q = k + 1;
        mix(running[k][0], z.minimum[q]);
        mix(running[k][1], z.sum[q]);
        mix(running[k][2], z.maximum[q]);
        mix(running[k][3], z.squares[q]);
    }
    block_.imageCount = n + 1;
}

// Turns the grids of wide pictures from linear values into balanced, stretched density values. The
// channel ratios and the balance fit are gathered over the whole batch, so each pass must finish
// for all pictures before the next begins.
void CorrectionAnalysis::runLinearSteps() {
    const float* q6 = settings_.block(6).q;
    const bool discardBalance = settings_.block(6).b != 0;
    const bool keepStretch = settings_.block(6).a != 0;

    // 1. Density table.
    for (int v = 0; v < 65536; ++v)
        density_[v] = static_cast<uint16_t>(q6[9] * static_cast<float>(tables_.log16[v]) +
                                            0.1f * static_cast<float>(65535 - v));

    // The gains are divisors in steps 2 and 3. A picture that fails this test is skipped by every
    // pass and keeps its grid as it was.
    auto valid = [](const ImageRecord& r) {
        return r.gains[0] >= 0.0001f && r.gains[1] >= 0.0001f && r.gains[2] >= 0.0001f;
    };

    // 2. Clip marks and the highest channel ratios over every valid image.
    balance_ = LinearBalance();
    const int clipLevel = static_cast<int>(q6[8] * 4095.0f);
    int validCount = 0;
    for (int i = 0; i < imageCount_; ++i) {
        ImageRecord& rec = *records_[i];
        if (!valid(rec)) {
            rec.correctable = 0;
            continue;
        }
        ++validCount;
        const size_t cells = static_cast<size_t>(rec.gridWidth) * rec.gridHeight;
        uint16_t highest[3] = {0, 0, 0};
        for (size_t k = 0; k < cells; ++k) {
            const uint16_t* p = rec.thumbnail.get() + 3 * k;
            // Marked now, because step 3 overwrites the values that clipLevel refers to.
            rec.clipMarks[k] = (p[0] > clipLevel || p[1] > clipLevel || p[2] > clipLevel) ? 1 : 0;
            for (int c = 0; c < 3; ++c) highest[c] = std::max(highest[c], p[c]);
        }
        for (int c = 0; c < 3; ++c)
            balance_.highestRatio[c] =
                std::max(balance_.highestRatio[c], highest[c] / static_cast<double>(rec.gains[c]));
    }
    // Without a valid picture there is nothing to fit, and n below would be 0.
    if (validCount == 0) return;

    // 3. Into density space.
    for (int i = 0; i < imageCount_; ++i) {
        ImageRecord& rec = *records_[i];
        if (!valid(rec)) continue;
        const size_t cells = static_cast<size_t>(rec.gridWidth) * rec.gridHeight;
        for (size_t k = 0; k < cells; ++k)
            for (int c = 0; c < 3; ++c) {
                uint16_t& s = rec.thumbnail[3 * k + c];
                // Scales by the batch's highest ratio, so one factor per channel serves all
                // pictures apart from their gains. Value 2000 with gain 1 and ratio 4000 reads
                // density entry 32766. The 0.1 keeps the divisor above 0.
                double v = s * 65535.0 / (rec.gains[c] * (balance_.highestRatio[c] + 0.1));
                s = density_[static_cast<int>(std::clamp(v, 0.0, 65535.0))];
            }
    }

    // 4. Balance regression over the unmarked cells.
    double* S = balance_.sums;
    for (int i = 0; i < imageCount_; ++i) {
        const ImageRecord& rec = *records_[i];
        if (!valid(rec)) continue;
        const size_t cells = static_cast<size_t>(rec.gridWidth) * rec.gridHeight;
        for (size_t k = 0; k < cells; ++k) {
            // A clipped channel no longer shows the cell's true colour and would bend the fit.
            if (rec.clipMarks[k]) continue;
            const uint16_t* p = rec.thumbnail.get() + 3 * k;
            const double m = (p[0] + p[1] + p[2]) / 3.0;
            double dev[3], a = 0.0;
            for (int c = 0; c < 3; ++c) {
                dev[c] = p[c] - m;
                a += std::fabs(dev[c]);
            }
            // The weight rises with brightness up to half of full scale and falls to 0 as the
            // colour deviation nears q6[0] of full scale, so bright, nearly grey cells lead the
            // fit.
            const double w =
                std::min(2.0 * m, 65535.0) / 65535.0 * std::max(0.0, 1.0 - a / (65535.0 * q6[0]));
            const double w1 = w / 65535.0;
            // Per channel, S[0] to S[2] sum the deviation and S[4] to S[6] brightness times
            // deviation. S[3], S[7] and S[8] sum brightness, its square and the weight, with
            // values scaled to 0..1.
            for (int c = 0; c < 3; ++c) {
                S[c] += w1 * dev[c];
                S[4 + c] += w1 * (m / 65535.0) * dev[c];
            }
            S[3] += w1 * m;
            S[7] += w1 * m * m / 65535.0;
            S[8] += w;
        }
    }
    const double n = validCount;
    double o = 0.0;
    // The fit needs enough weight and brightness per picture. o is the variance of brightness
    // divided by its mean: equal weights at 0.2 and 0.6 give 0.5 - 0.4 = 0.1.
    if (3.0 * S[8] / n / 6000.0 > q6[1] && 15.0 * S[3] / n / 6000.0 > q6[2])
        o = S[7] / S[3] - S[3] / S[8];
    if (o > q6[3] && !discardBalance)
        for (int c = 0; c < 3; ++c) {
            // A weighted least-squares line of each channel's deviation against brightness. It is
            // fitted only when o exceeds q6[3], as cells of equal brightness define no slope.
            balance_.slope[c] = (S[4 + c] / S[3] - S[c] / S[8]) / o;
            balance_.offset[c] = S[c] / S[8] - (S[3] / S[8]) * balance_.slope[c];
        }

    for (int i = 0; i < imageCount_; ++i) {
        ImageRecord& rec = *records_[i];
        if (!valid(rec)) continue;
        // 5. Statistics of the converted grid.
        measureCells(rec);
        // Taken before the balance below changes the grid; end does not compute them again for
        // wide pictures.
        computeStatistics(rec, true);
        if (rec.statistics[25] > 0.8f || rec.statistics[26] > 0.7f || rec.statistics[27] > 0.8f)
            rec.correctable = 0;

        // 6. Balance and stretch.
        const size_t cells = static_cast<size_t>(rec.gridWidth) * rec.gridHeight;
        double highest = -1e300, lowest = 1e300;
        auto balanced = [this](const uint16_t* p, int c) {
            const double m = (p[0] + p[1] + p[2]) / 3.0;
            return p[c] - balance_.offset[c] * 65535.0 - balance_.slope[c] * m;
        };
        for (size_t k = 0; k < cells; ++k)
            for (int c = 0; c < 3; ++c) {
                const double b = balanced(rec.thumbnail.get() + 3 * k, c);
                highest = std::max(highest, b);
                lowest = std::min(lowest, b);
            }
        lowest = std::max(lowest, 0.0);
        rec.highest = highest;
        rec.lowest = lowest;
        double h = q6[5];
        double stretch = 1.0;
        // Too narrow a range marks the picture as not correctable and leaves the stretch at 1,
        // though the balance is still applied.
        if (highest - lowest <= q6[4] * 65535.0) {
            rec.correctable = 0;
        } else {
            // The share of the lowest value to subtract. With highest 50000 and lowest 10000, h is
            // about 0.816 and the stretch 65535 / 41835, about 1.57.
            h = keepStretch ? q6[5]
                            : std::min(0.9, std::sqrt((highest - lowest) / (highest + lowest)));
            stretch = 65535.0 / std::min(65535.0, highest - h * lowest);
        }
        for (size_t k = 0; k < cells; ++k) {
            // All three results are worked out before any is stored, because balanced reads the
            // cell's mean from the grid.
            double out[3];
            for (int c = 0; c < 3; ++c)
                out[c] =
                    std::clamp(stretch * (balanced(rec.thumbnail.get() + 3 * k, c) - h * lowest),
                               0.0, 65535.0);
            for (int c = 0; c < 3; ++c) rec.thumbnail[3 * k + c] = static_cast<uint16_t>(out[c]);
        }
        // 1.1111 cancels the 0.9 limit, so an h of 0.9 gives the full q6[6].
        const float strength = q6[6] * static_cast<float>(h) * 1.1111f;
        if (rec.correctable && strength > 0.05f) {
            EngineImage grid;
            grid.layout = 0;
            grid.wide = 1;
            grid.maxValue = 65535;
            grid.width = rec.gridWidth;
            grid.height = rec.gridHeight;
            grid.stride = rec.gridWidth * 6;
            grid.pixels = rec.thumbnail.get();
            equalise(grid, grid, strength, q6[7]);
        }
    }
}

// Keeps five adjustments, each limited to -1..1, for one picture. They enter when correctionFor
// builds the curves, so no new analysis is needed.
int CorrectionAnalysis::setAdjustments(int index, float brightness, float balance0, float balance1,
                                       float balance2, float contrast) {
    if (index < 0 || index >= imageCount_) return -1;
    ImageRecord& rec = *records_[index];
    rec.brightness = clampFloat(brightness, -1.0f, 1.0f);
    rec.balance[0] = clampFloat(balance0, -1.0f, 1.0f);
    rec.balance[1] = clampFloat(balance1, -1.0f, 1.0f);
    rec.balance[2] = clampFloat(balance2, -1.0f, 1.0f);
    rec.contrast = clampFloat(contrast, -1.0f, 1.0f);
    return 0;
}

int CorrectionAnalysis::adjustments(int index, float* brightness, float* balance0, float* balance1,
                                    float* balance2, float* contrast) const {
    // On -1 the outputs are left unwritten.
    if (index < 0 || index >= imageCount_) return -1;
    const ImageRecord& rec = *records_[index];
    *brightness = rec.brightness;
    *balance0 = rec.balance[0];
    *balance1 = rec.balance[1];
    *balance2 = rec.balance[2];
    *contrast = rec.contrast;
    return 0;
}

int CorrectionAnalysis::statistics(int index, float out[30]) const {
    if (index < 0 || index >= imageCount_) return -1;
    const ImageRecord& rec = *records_[index];
    // Copies 29 values only. The last one carries a byte, not a number, and has to be read back
    // bytewise.
    std::copy(rec.statistics, rec.statistics + 29, out);
    // The correctable byte travels as the first byte of the last value.
    uint8_t last[sizeof(float)] = {rec.correctable, 0, 0, 0};
    std::memcpy(&out[29], last, sizeof(float));
    return 0;
}

// Builds the curves anew on each call from this picture's cast, the batch average in castSums_ and
// the current adjustments, so it belongs after end. The curves are handed out as pointers, not
// copied. On false, out is not written.
bool CorrectionAnalysis::correctionFor(int index, CorrectionRecord* out) {
    if (index < 0 || index >= imageCount_ || !out) return false;
    const ImageRecord& rec = *records_[index];
    const int16_t* curves[3];
    if (!synthesizeCurves(synthesis_, curves, settings_, castSums_, rec.cast, rec.channelMaximum,
                          rec.channelMinimum, rec.brightness, rec.balance, rec.contrast))
        return false;
    std::copy(rec.cast, rec.cast + 13, synthesis_.cast);
    for (int c = 0; c < 3; ++c) out->curves[c] = curves[c];
    out->hueWeights = hueWeights_;
    out->hueWeightsTransposed = hueWeightsTransposed_;
    out->balance = balance_;
    out->highest = rec.highest;
    out->lowest = rec.lowest;
    out->correctable = rec.correctable;
    return true;
}

}  // namespace lh
