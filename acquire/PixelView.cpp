#include "acquire/PixelView.h"

#include <cstring>

namespace lh {

void copyPixelView(const PixelView& source, const PixelView& destination) {
    for (int32_t y = 0; y < source.height; ++y) {
        const uint8_t* s = source.row(y);
        uint8_t* d = destination.row(y);
        if (source.pixelStep == 3 && destination.pixelStep == 3) {
            std::memmove(d, s, static_cast<size_t>(source.width) * 3);
            continue;
        }
        for (int32_t x = 0; x < source.width;
             ++x, s += source.pixelStep, d += destination.pixelStep) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

}  // namespace lh
