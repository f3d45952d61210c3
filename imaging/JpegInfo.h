#pragma once

#include <cstdint>

namespace lh {

// What a JPEG's header says, for the checks made before a photo is sent or
// ordered (channels x 8 is its bits per pixel).
struct JpegInfo {
    // Colour kinds.
    enum : uint8_t {
        kRgb = 0,
        kBgr = 1,
        kYCbCr = 2,
        kGrey = 3,
        kRgba = 4,
        kYCbCrA = 5,
        kOther = 6,
    };

    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    // Follows from the channel count: 1 grey, 3 YCbCr, 4 YCbCrA, else other.
    uint8_t colorKind = kOther;
    // The codec's encode quality when the header was read.
    int32_t quality = 0;
};

}  // namespace lh
