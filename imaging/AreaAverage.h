#pragma once

namespace lh {

class DibWalker;

// Our smooth stretch: every destination pixel is the average of the source
// pixels under it, each weighted by the area it covers, rounded to nearest.
// Shrinking keeps every source pixel's share; enlarging repeats pixels
// (areas that fall within one source pixel take its value). The source may
// have 1, 3 or 4 bytes per pixel (grey counts for all three colours); the
// destination 3 or 4 (a fourth byte is left alone).
// The work goes through wide vector registers where the processor has them;
// `wide` false keeps to the registers every processor has. The bytes are
// the same either way.
void areaAverageStretch(const DibWalker& source, const DibWalker& dest, bool wide = true);

}  // namespace lh
