#pragma once

#include <memory>

#include "platform/qt/Color.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/Rect.h"

namespace lh {

// The picture that follows the pointer while something is dragged inside the
// program: a small frameless window that shows one frame of an artwork strip,
// its mask colour left out, with a hotspot that sits on the pointer. It takes
// no input, is never activated and is not a layer Window, so
// Window::fromPoint never finds it and every mouse message still goes where
// it would without it. Created hidden. User-interface thread only.
class DragImage {
public:
    // The `source` part of `pixels` (copied); pixels of `maskKey` are not
    // shown (kColorNone: all are). `hotspot` is in the frame's coordinates.
    DragImage(const PixelView& pixels, const Rect& source, Color maskKey, Point hotspot);
    ~DragImage();
    DragImage(const DragImage&) = delete;
    DragImage& operator=(const DragImage&) = delete;

    // Shows the image, when hidden, with its hotspot at the screen point.
    void moveTo(Point screen);
    void hide();
    bool isShown() const;

    // The top-left corner on the screen.
    Point position() const;
    Point hotspot() const;
    Size size() const;
    // The colour the image shows at x, y of the frame; kColorNone outside it
    // and where the mask leaves it out.
    Color pixel(int32_t x, int32_t y) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
