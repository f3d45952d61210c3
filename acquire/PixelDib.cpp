#include "acquire/PixelDib.h"

#include <cstdlib>

namespace lh {

int32_t PixelDib::byteSize() const {
    const DibSize s = size();
    return static_cast<int32_t>(rowStride(s.width, info_.bmiHeader.biBitCount / 8) * s.height);
}

DibSize PixelDib::size() const {
    return {info_.bmiHeader.biWidth, std::abs(info_.bmiHeader.biHeight)};
}

}  // namespace lh
