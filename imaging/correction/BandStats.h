#pragma once

namespace lh {

// Statistics of the interior cells in one brightness band: the spread of
// their colourfulness S, the level below which a cell counts as neutral and
// the mean normalised colour of the neutral cells.
struct BandStats {
    float count = 0;
    float neutralCount = 0;
    float level = 0;
    float minimum = 100000.0f;
    float sum = 0;
    float maximum = -100000.0f;
    float neutralSum[3] = {};
};

}  // namespace lh
