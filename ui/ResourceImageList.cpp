/*
 * Cuts a bitmap strip into frames and draws them or reads their pixels. Both constructors go
 * through one build step that checks the frame count and sets the sizes; the one that loads by
 * number then also tries to add the double-size picture. Frames are addressed by offset within the
 * strip and are not copied out.
 */
#include "ui/ResourceImageList.h"

#include <cstring>

#include "core/Exception.h"
#include "resources/ResourceBitmap.h"
#include "ui/ResourceBitmaps.h"

namespace lh {

PixelImage toPixelImage(const ResourceBitmap& bitmap) {
    PixelImage image(bitmap.width(), bitmap.height());
    // The block is copied in one go, which relies on both bitmaps having the same row length in
    // bytes and the same pixel layout.
    if (!image.isNull())
        std::memcpy(image.bits(), bitmap.bits(),
                    static_cast<size_t>(image.stride()) * image.height());
    return image;
}

ResourceImageList::ResourceImageList(int32_t bitmapId, int32_t frameCount, int32_t maskColour) {
    ResourceBitmap bitmap;
    if (!ResourceBitmaps::load(bitmapId, bitmap)) throw Exception("Could not load bitmap");
    build(bitmap, frameCount, maskColour);
    ResourceBitmap twice;
    // A picture of any other size would not cut into frames matching the strip's.
    if (ResourceBitmaps::loadAtTwice(bitmapId, twice) && twice.width() == 2 * bitmap.width() &&
        twice.height() == 2 * bitmap.height() && bitmap.width() % frameCount == 0)
        twice_ = toPixelImage(twice);
}

ResourceImageList::ResourceImageList(const ResourceBitmap& bitmap, int32_t frameCount,
                                     int32_t maskColour) {
    if (bitmap.empty()) throw Exception("Could not load bitmap");
    build(bitmap, frameCount, maskColour);
}

void ResourceImageList::build(const ResourceBitmap& bitmap, int32_t frameCount,
                              int32_t maskColour) {
    // A frame count the strip cannot hold would give frames without width.
    if (frameCount < 1 || bitmap.width() / frameCount < 1)
        throw Exception("Could not create image list");
    pixels_ = toPixelImage(bitmap);
    frameCount_ = frameCount;
    // Rounded down: a strip 100 pixels wide with 3 frames gets frames of 33, and its last column
    // belongs to no frame.
    frameWidth_ = bitmap.width() / frameCount;
    frameHeight_ = bitmap.height();
    mask_ = maskColour < 0 ? kColorNone : static_cast<Color>(maskColour);
}

void ResourceImageList::draw(Canvas& canvas, int32_t index, int32_t x, int32_t y) const {
    if (index < 0 || index >= frameCount_) return;
    // The source rectangle is doubled while x and y are not: frame 2 of 16 by 16 pixels is taken
    // from x 64, 32 by 32, and the final 2 keeps it at its plain size.
    if (!twice_.isNull() && canvas.devicePixelRatio() >= 1.5) {
        canvas.drawPixels(
            twice_.view(),
            Rect::fromSize(2 * index * frameWidth_, 0, 2 * frameWidth_, 2 * frameHeight_), {x, y},
            mask_, 2);
        return;
    }
    canvas.drawPixels(pixels_.view(),
                      Rect::fromSize(index * frameWidth_, 0, frameWidth_, frameHeight_), {x, y},
                      mask_);
}

Color ResourceImageList::pixel(int32_t index, int32_t x, int32_t y) const {
    if (index < 0 || index >= frameCount_ || x < 0 || x >= frameWidth_ || y < 0 ||
        y >= frameHeight_)
        return kColorNone;
    // Read from the plain strip even where draw uses the double-size picture, so coordinates are
    // those of the plain frame.
    Color c = pixels_.pixel(index * frameWidth_ + x, y);
    return c == mask_ ? kColorNone : c;
}

}  // namespace lh
