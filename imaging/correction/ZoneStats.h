#pragma once

namespace lh {

// Statistics of the interior thumbnail cells of one picture zone: per channel
// the normalised value, and the cell quantities M (brightness), S
// (colourfulness) and C (local contrast). Sums turn into means and sums of
// squares into standard deviations when the zone is finished.
struct ZoneStats {
    float count = 0;
    float midCount = 0;
    float channelSum[3] = {};
    float channelSquares[3] = {};
    float channelMinimum[3] = {100000.0f, 100000.0f, 100000.0f};
    float channelMaximum[3] = {-100000.0f, -100000.0f, -100000.0f};
    // Index 0: M, 1: S, 2: C.
    float sum[3] = {};
    float squares[3] = {};
    float minimum[3] = {100000.0f, 100000.0f, 100000.0f};
    float maximum[3] = {-100000.0f, -100000.0f, -100000.0f};
    float midSum = 0;
};

}  // namespace lh
