#include "imaging/correction/KernelTables.h"

#include <cmath>
#include <cstring>

namespace lh {

KernelTables::KernelTables() {
    for (int i = 0; i < kSize; ++i) {
        third[i] = static_cast<uint16_t>(i / 3);
        clipToByte[i] = static_cast<uint16_t>(i < 255 ? i : 255);
        clipTo4096[i] = static_cast<uint16_t>(i < 4096 ? i : 4096);
        highByte[i] = static_cast<uint16_t>(i >> 8);
        shiftByFour[i] = static_cast<uint16_t>(i >> 4);
    }
    for (int i = 0; i < kSize12; ++i) shiftByFour12[i] = static_cast<uint16_t>(i >> 4);

    // Extended precision, truncated toward zero. The quotient of the two
    // logarithms is taken first so that the ends come out as exactly 65535
    // and 0 (66047 / 512 and 4223 / 128 are exact).
    const long double base16 = std::log(128.998046875L);
    for (int i = 0; i < kSize; ++i)
        log16[i] =
            static_cast<uint16_t>(std::trunc(65535.0L * (std::log(66047.0L / (i + 512)) / base16)));
    const long double base12 = std::log(32.9921875L);
    for (int i = 0; i < kSize12; ++i)
        log12[i] =
            static_cast<uint16_t>(std::trunc(65535.0L * (std::log(4223.0L / (i + 128)) / base12)));

    maximum16 = 65535;
    std::memcpy(versionText, version(), sizeof versionText);
}

}  // namespace lh
