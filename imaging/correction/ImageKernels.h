#pragma once

#include <cstdint>

#include "imaging/correction/EngineImage.h"

namespace lh {

// Image kernels of the correction engine. They never throw: 0 on success,
// -1 for mismatched layouts, sizes or depths (or an unusable description,
// nothing written), -2 when a scratch buffer cannot be allocated (nothing
// written). A colour image has layout 0 or 1 and a grey image (layout 2)
// cannot meet a colour one; where a source and destination differ in their
// colour layouts the destination's channels 0 and 2 are swapped at the end.
// The descriptions are taken by value semantics; the pixels are written.

// Swaps channels 0 and 2 of every pixel in place; grey -> -1.
int swapChannels(const EngineImage& image);

// Every grey sample to all three channels of a colour destination.
int expandGrey(const EngineImage& grey, const EngineImage& colour);

// Same size; same depth copies rows, 8 -> 16 bits widens each sample
// unchanged, 16 -> 8 bits keeps the low byte.
int convertSameSize(const EngineImage& src, const EngineImage& dst);

// Every sample replaced in place by table[sample] (65536 entries; 8-bit
// samples take the entry's low byte).
int applyTable(const EngineImage& image, const uint16_t* table);

// Every sample of channel c through curve c: 256 entries for 8-bit samples
// (the low byte is kept), 65536 for 16-bit ones. With layout 0 sample 0 is
// channel 0; with layout 1 sample 0 is channel 2. Grey -> -1.
int applyCurves(const EngineImage& image, const int16_t* curve0, const int16_t* curve1,
                const int16_t* curve2);

// dst sample = table[src sample] in every depth combination.
int applyTableCopy(const EngineImage& src, const EngineImage& dst, const uint16_t* table);

// Area-average downscale into a destination no larger than the source.
// Destination column k covers source columns trunc(k W / w) up to
// trunc((k + 1) W / w) with W / w in single precision, rows alike; a sample
// is blockSum * trunc(65536 / blockArea) >> 16. Any depth combination.
int boxAverage(const EngineImage& src, const EngineImage& dst);

// Nearest-sample downscale: destination column k takes source column
// round((W - 1) / (w - 1) k), rows alike. Same depth; a source smaller than
// the destination -> -1.
int pointResample(const EngineImage& src, const EngineImage& dst);

// Separable moving sum over 2 radius + 1 samples, rows then columns. Every
// output takes a full window, shifted inward near the edges (and shrunk to
// the image when the image is smaller than the window). With `normalise`
// the sum becomes the window's mean (integer division), so flat areas stay
// flat; without it the sum is limited to the sample range. Works in place.
int boxFilter(const EngineImage& src, const EngineImage& dst, int radius, bool normalise);

// Changes the saturation by the gain 1 + x, held within each pixel's
// headroom, when |x| >= 0.05; copies the source otherwise. Same depth; grey -> -1.
int saturation(const EngineImage& src, const EngineImage& dst, float x);

// Sharpens by the difference to a normalised box blur of the given radius
// (0: the larger side / 1000, at least 1). Differences within
// trunc(max * threshold) stay; others are scaled by trunc(amount * 256) / 256
// and limited to trunc(max * limit).
int unsharpMask(const EngineImage& src, const EngineImage& dst, int radius, float amount,
                float threshold, float limit);

// Every sample = trunc(max * x).
int fillConstant(const EngineImage& image, float x);

// counts[0 .. max] (max + 1 entries, filled here) = pixels whose channel
// mean (integer division) has that value. Returns the pixel count, or -1.
int64_t meanHistogram(const EngineImage& image, int64_t* counts);

// Clipped histogram equalisation of the pixel means, mixed with the identity
// by trunc(strength * 256) / 256 and applied to every sample.
int equalise(const EngineImage& src, const EngineImage& dst, float strength, float clip);

// The sum of each colour pixel's three channels, through `table` when
// `useTable` is set, to a grey destination or all channels of a colour one.
int toGrey(const EngineImage& src, const EngineImage& dst, const uint16_t* table, bool useTable);

// Per channel the largest minus the smallest of a sample and its four
// neighbours `distance` away; the margins copy the nearest computed sample.
int localRange(const EngineImage& src, const EngineImage& dst, int distance);

// dst = (a * m + b * (255 - m)) / 255 with m from an 8-bit grey mask.
int blendWithMask(const EngineImage& a, const EngineImage& b, const EngineImage& mask,
                  const EngineImage& dst);

// dst = (a * weightA + b * weightB) >> 8, limited to the sample range.
int weightedSum(const EngineImage& a, const EngineImage& b, const EngineImage& dst, int weightA,
                int weightB);

// As weightedSum, then through `table`.
int weightedSumWithTable(const EngineImage& a, const EngineImage& b, const EngineImage& dst,
                         int weightA, int weightB, const uint16_t* table);

}  // namespace lh
