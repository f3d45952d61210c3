#pragma once

#include "imaging/ImageCanvas.h"

namespace lh {

class Canvas;

// Lets pictures draw themselves (Picture::draw) on a window's or an image's
// canvas. Images of 3 or 4 bytes a pixel are handed to the canvas as they lie
// in memory, smoothed, without a copy; grey images are widened first. The
// canvas must outlive this object.
class PictureCanvas : public ImageCanvas {
public:
    explicit PictureCanvas(Canvas& canvas) : canvas_(canvas) {}
    void drawStretched(const Dib& image, const DibRect& target) override;

private:
    Canvas& canvas_;
};

}  // namespace lh
