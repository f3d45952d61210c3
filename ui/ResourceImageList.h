#pragma once

#include <cstdint>

#include "platform/qt/Canvas.h"
#include "platform/qt/Color.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/Rect.h"

namespace lh {

class ResourceBitmap;

// A bitmap strip of the resource library cut into equal frames side by side,
// drawn frame by frame; pixels of the mask colour are left out. A strip the
// library also holds at twice its size is drawn from that picture on a screen
// of 1.5 device pixels a pixel or more; sizes stay those of the plain strip.
class ResourceImageList {
public:
    // A negative mask colour (-1) means none. Throws Exception("Could not load
    // bitmap") when the bitmap is missing or unreadable, and Exception("Could not
    // create image list") when it cannot be cut into `frameCount` frames.
    ResourceImageList(int32_t bitmapId, int32_t frameCount, int32_t maskColour);
    // The same over a bitmap already in memory.
    ResourceImageList(const ResourceBitmap& bitmap, int32_t frameCount, int32_t maskColour);

    Size frameSize() const { return {frameWidth_, frameHeight_}; }
    int32_t frameCount() const { return frameCount_; }
    // Frame `index` with its top-left corner at x, y; nothing for a frame outside the strip.
    void draw(Canvas& canvas, int32_t index, int32_t x, int32_t y) const;
    // Whether the strip has its picture at twice the size.
    bool hasDoubleSize() const { return !twice_.isNull(); }
    // The colour of a pixel of frame `index`; kColorNone outside or where masked.
    Color pixel(int32_t index, int32_t x, int32_t y) const;
    bool hasMask() const { return mask_ != kColorNone; }
    Color maskColor() const { return mask_; }
    // The whole strip; frame `index` is its part frameRect(index).
    const PixelImage& pixels() const { return pixels_; }
    Rect frameRect(int32_t index) const {
        return Rect::fromSize(index * frameWidth_, 0, frameWidth_, frameHeight_);
    }

private:
    void build(const ResourceBitmap& bitmap, int32_t frameCount, int32_t maskColour);

    PixelImage pixels_;
    PixelImage twice_;  // null when the library has no twice-size picture
    Color mask_ = kColorNone;
    int32_t frameCount_ = 0;
    int32_t frameWidth_ = 0;
    int32_t frameHeight_ = 0;
};

// The 32-bit pixels of a resource bitmap (its alpha dropped).
PixelImage toPixelImage(const ResourceBitmap& bitmap);

}  // namespace lh
