#pragma once

#include "platform/qt/PixelImage.h"

namespace lh {

class Dib;

// A 32-bit copy of an image of 1 (grey), 3 or 4 bytes a pixel; a null picture
// for any other form.
PixelImage pixelsOfDib(const Dib& dib);

}  // namespace lh
