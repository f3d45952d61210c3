#pragma once

#include <cstdint>

namespace lh {

// The lookup tables shared by the analysis and the correction stage, built
// once by the constructor of each owner. Every entry is an integer so that
// the per-sample work of the kernels is a table look-up.
class KernelTables {
public:
    static constexpr int kSize = 65536;
    static constexpr int kSize12 = 4096;

    KernelTables();

    static const char* version() { return "01.01"; }

    uint16_t third[kSize];        // i / 3: the mean of a three-sample sum
    uint16_t clipToByte[kSize];   // min(i, 255)
    uint16_t clipTo4096[kSize];   // min(i, 4096)
    uint16_t highByte[kSize];     // i >> 8
    uint16_t shiftByFour[kSize];  // i >> 4
    uint16_t shiftByFour12[kSize12];
    // Logarithmic density curves falling from 65535 at 0 to 0 at the top.
    uint16_t log16[kSize];
    uint16_t log12[kSize12];
    int32_t maximum16;  // 65535
    char versionText[6];
};

}  // namespace lh
