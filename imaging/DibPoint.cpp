/*
 * Converts between pixels and fractions of a rectangle, relative to its left and top.
 */
#include "imaging/DibPoint.h"

#include "core/Exception.h"

namespace lh {

void DibPoint::set(double px, double py, const DibRect& rect) {
    if (rect.width() == 0 || rect.height() == 0)
        throw Exception("Cannot set DibPoint from empty rect.");
    x = (px - rect.left) / rect.width();
    y = (py - rect.top) / rect.height();
}

PixelPoint DibPoint::toPixel(const DibRect& rect) const {
    // The cast comes after the offset is added: width 5, x 0.5 and left 0 give 2.
    return {static_cast<int32_t>(rect.width() * x + rect.left),
            static_cast<int32_t>(rect.height() * y + rect.top)};
}

}  // namespace lh
