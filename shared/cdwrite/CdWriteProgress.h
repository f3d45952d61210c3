#pragma once

#include <cstdint>

namespace lh {

// Receives the progress of a burn. Always called on the thread that called
// CDWriteIface::burn, while the burn waits for its workers; every report is
// delivered before burn returns.
//
// Codes: 1 burn starts (number of files); 2 image building starts (0);
// 3 image size known (bytes); 4 image writing starts (0) and its percentage
// grows (percent); 5 image done (percent reached); 6 before copying or
// writing the disc (100); 7 percentage of the files copied or of the track
// written; 0 the track is written, before the session is closed (0);
// 8 the burn ends, whether or not it succeeded (0).
class CdWriteProgress {
public:
    virtual ~CdWriteProgress() = default;
    virtual void cdWriteProgress(int code, int64_t value) = 0;
};

}  // namespace lh
