#pragma once

#include "imaging/DibRect.h"

namespace lh {

class Dib;

// The surface a picture draws on. The platform's canvas implements it; tests
// record the calls. Engine code never sees the window system behind it.
class ImageCanvas {
public:
    virtual ~ImageCanvas() = default;
    // Draws the whole image (24 or 32 bits, top-down rows) into `target`,
    // stretched with smoothing.
    virtual void drawStretched(const Dib& image, const DibRect& target) = 0;
};

}  // namespace lh
