#pragma once

#include <cstdint>

#include "imaging/DibRect.h"

namespace lh {

// A rectangle normalised to an image (0 to 1 across and down): the crop frame.
// It may keep an aspect ratio measured in the pixels of the image it belongs
// to; `anchors` names the edges an update must leave in place.
struct DibMask {
    enum Anchor : int32_t { kTop = 1, kLeft = 2, kBottom = 4, kRight = 8 };

    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t aspectShort = 0;  // both 0: no ratio
    int32_t aspectLong = 0;
    int32_t anchors = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    // A ratio of a:b in either order (the short side is kept first) for an
    // image of the given size, reset to the centred starting rectangle.
    DibMask(int32_t a, int32_t b, int32_t imageWidth, int32_t imageHeight);

    // No anchors, the rectangle (0.1, 0.1, 0.9, 0.9) fitted to the ratio.
    void reset();
    // Takes the edges that are not anchored, then keeps the ratio.
    void setRect(double left, double top, double right, double bottom);
    // The same from a rectangle in pixels of `bounds`; a rectangle turned
    // inside out is put right and its anchors follow the swapped edges. Throws
    // Exception "Cannot set DibMask from empty rect." when the bounds have no
    // width or no height; the mask is unchanged then.
    void setFromPixelRect(const DibRect& rect, const DibRect& bounds);
    DibRect toPixelRect(const DibRect& bounds) const;
    // Which edges a point in pixels of `bounds` grabs (Anchor bits); 0 inside,
    // away from the border of the bounds.
    int32_t hitTest(int32_t x, int32_t y, const DibRect& bounds, int32_t margin) const;
    // The rectangle in image pixels is at least as high as it is wide; never
    // for a 1:1 (or free) ratio.
    bool isPortrait() const;

private:
    void constrain();
    void constrainSingleEdge();
    DibRect imagePixels() const;
};

}  // namespace lh
