#pragma once

#include "imaging/DibRect.h"
#include "imaging/PixelPoint.h"

namespace lh {

// A point normalised to a rectangle (0 to 1 across and down), so that it
// survives showing the picture at another size.
struct DibPoint {
    double x = 0;
    double y = 0;

    // Normalises (px, py) to `rect`. Throws Exception "Cannot set DibPoint from
    // empty rect." when the rectangle has no width or no height; the point
    // is unchanged then.
    void set(double px, double py, const DibRect& rect);
    // The pixel in `rect`, truncated toward zero.
    PixelPoint toPixel(const DibRect& rect) const;
};

}  // namespace lh
