/*
 * Holds a picture from one of three sources and paints its current frame, either directly or
 * through a prepared cache. A setter frees the old picture, fills one source and lets
 * applyFrameSize settle the size, the frame index and the cache. The tiling and skin modes compose
 * the whole inner area ahead of painting, so the cache has to be rebuilt whenever the size, the
 * frame or the picture changes. At most one source is set at a time, which the size, count and
 * draw methods rely on.
 */
#include "ui/ImageElement.h"

#include <cstring>

#include "core/Exception.h"
#include "imaging/Dib.h"
#include "resources/ResourceBitmap.h"
#include "ui/DibPixels.h"
#include "ui/ResourceBitmaps.h"

namespace lh {

namespace {

// For a mode outside the list `known` is false and the constructors leave the alignment alone.
// Only they use this: a later setBitmap or setPixels changes the mode but not the alignment.
Alignment alignmentOf(int32_t mode, bool& known) {
    known = true;
    switch (mode) {
        case ImageElement::kNatural:
            return {kAlignCenter, kAlignCenter};
        case ImageElement::kTile:
        case ImageElement::kSkinTiled:
        case ImageElement::kSkinStretched:
            return {kAlignStretch, kAlignStretch};
        default:
            known = false;
            return {};
    }
}

}  // namespace

ImageElement::ImageElement() : WindowlessElement(0, true) {}

ImageElement::ImageElement(int32_t bitmapId, int32_t frameCount, int32_t maskColour,
                           int32_t scaleMode)
    : WindowlessElement(bitmapId, true) {
    bool known;
    Alignment a = alignmentOf(scaleMode, known);
    if (known) setAlignment(a.h, a.v);
    setBitmap(bitmapId, frameCount, maskColour, scaleMode);
}

ImageElement::ImageElement(const Dib& image, int32_t frameCount, int32_t scaleMode)
    : WindowlessElement(0, true) {
    bool known;
    Alignment a = alignmentOf(scaleMode, known);
    if (known) setAlignment(a.h, a.v);
    setDib(image, frameCount, scaleMode);
}

// All three sources go, because the readers test them in turn and would take a leftover one for
// the new picture. The frame index and the mode stay.
void ImageElement::freePicture() {
    bitmap_ = PixelImage();
    imageList_.reset();
    image_ = PixelImage();
    imageFrames_ = 0;
    cache_ = PixelImage();
}

void ImageElement::setBitmap(int32_t bitmapId, int32_t frameCount, int32_t maskColour,
                             int32_t scaleMode) {
    freePicture();
    scaleMode_ = scaleMode;
    Size size;
    // A negative mask colour means none: 1 frame with -1 takes the plain path, while 3 frames with
    // -1 or 1 frame with colour 0 take the strip. If the strip throws, the old picture is already
    // gone.
    if (frameCount == 1 && maskColour < 0) {
        ResourceBitmap bitmap;
        if (ResourceBitmaps::load(bitmapId, bitmap)) bitmap_ = toPixelImage(bitmap);
        size = {bitmap_.width(), bitmap_.height()};
    } else {
        imageList_ = std::make_unique<ResourceImageList>(bitmapId, frameCount, maskColour);
        size = imageList_->frameSize();
    }
    applyFrameSize(size);
    invalidate(nullptr);
}

void ImageElement::setDib(const Dib& image, int32_t frameCount, int32_t scaleMode) {
    setPixels(pixelsOfDib(image), frameCount, scaleMode);
}

void ImageElement::setPixels(const PixelImage& image, int32_t frameCount, int32_t scaleMode) {
    freePicture();
    scaleMode_ = scaleMode;
    image_ = image;
    // 0 frames marks an unusable picture and keeps frameSize from dividing by it. A picture 90 by
    // 20 with 3 frames has frames of 30 by 20.
    imageFrames_ = image_.isNull() || frameCount < 1 ? 0 : frameCount;
    applyFrameSize(frameSize());
    invalidate(nullptr);
}

int32_t ImageElement::frameCount() const {
    if (imageList_) return imageList_->frameCount();
    if (!image_.isNull()) return imageFrames_;
    if (!bitmap_.isNull()) return 1;
    return 0;
}

Size ImageElement::frameSize() const {
    if (!image_.isNull())
        return imageFrames_ > 0 ? Size{image_.width() / imageFrames_, image_.height()} : Size{};
    if (imageList_) return imageList_->frameSize();
    if (!bitmap_.isNull()) return {bitmap_.width(), bitmap_.height()};
    return {};
}

// The index is stored unchecked; drawFrame draws nothing for one outside the strip.
void ImageElement::setFrame(int32_t frame) {
    frame_ = frame;
    rebuildCache();
    redraw(true, nullptr);
}

void ImageElement::applyFrameSize(Size size) {
    if (scaleMode_ == kNatural) setSize(size.width, size.height);
    // Corrected before the rebuild, which makes no cache for a frame beyond the strip.
    if (frame_ >= frameCount()) frame_ = 0;
    rebuildCache();
}

void ImageElement::onSizeChanged() {
    rebuildCache();
}

void ImageElement::drawFrame(Canvas& canvas, int32_t x, int32_t y, bool useCache) const {
    if (frame_ < 0 || frame_ >= frameCount()) return;
    if (!image_.isNull()) {
        // Frames lie side by side: frame 2 of width 30 starts at x = 60. This branch does not look
        // at useCache.
        Size f = frameSize();
        canvas.drawPixels(image_.view(), Rect::fromSize(frame_ * f.width, 0, f.width, f.height),
                          {x, y});
    } else if (!bitmap_.isNull()) {
        const PixelImage& source = useCache ? cache_ : bitmap_;
        if (!source.isNull())
            canvas.drawPixels(source.view(), {0, 0, source.width(), source.height()}, {x, y});
    } else if (imageList_) {
        if (useCache) {
            if (!cache_.isNull())
                canvas.drawPixels(cache_.view(), {0, 0, cache_.width(), cache_.height()}, {x, y},
                                  cacheMasked() ? kMaskKey : kColorNone);
        } else {
            imageList_->draw(canvas, frame_, x, y);
        }
    }
}

void ImageElement::paintContent(Canvas& canvas) {
    switch (scaleMode_) {
        case kNatural:
            drawFrame(canvas, 0, 0, false);
            break;
        case kTile:
        case kSkinTiled:
        case kSkinStretched:
            drawFrame(canvas, 0, 0, true);
            break;
        default:
            break;
    }
}

void ImageElement::rebuildCache() {
    if (scaleMode_ != kTile && scaleMode_ != kSkinTiled && scaleMode_ != kSkinStretched) return;
    // Dropped first, so that the size check below can return without leaving a picture of the old
    // size.
    cache_ = PixelImage();
    Rect inner = getInnerRect();
    const int32_t W = inner.width(), H = inner.height();
    Size f = frameSize();
    // Without a picture (or with frames of no size) every tiling step would be 0
    // pixels long and the loops below would never end.
    if (W <= 0 || H <= 0 || f.width <= 0 || f.height <= 0 || frame_ >= frameCount()) return;

    // Masked strips keep their key in the cache so the cache is drawn masked too.
    cache_ = PixelImage(W, H, cacheMasked() ? kMaskKey : rgb(0, 0, 0));
    Canvas canvas(cache_);
    if (scaleMode_ == kTile) {
        for (int32_t y = 0; y < H; y += f.height)
            for (int32_t x = 0; x < W; x += f.width) drawFrame(canvas, x, y, false);
        return;
    }
    // Nine-part skins are cut from a plain bitmap only.
    if (bitmap_.isNull()) return;
    // A bitmap 32 wide gives parts of 10, taken at 0, 10 and 20; its last 2 pixel columns are not
    // used.
    const int32_t cw = f.width / 3, ch = f.height / 3;
    if (cw <= 0 || ch <= 0) return;
    const PixelView src = bitmap_.view();
    auto cell = [&](int32_t col, int32_t row, int32_t x, int32_t y) {
        canvas.drawPixels(src, Rect::fromSize(col * cw, row * ch, cw, ch), {x, y});
    };
    if (scaleMode_ == kSkinTiled) {
        // Tiles may run into the last column or row, so those are drawn afterwards. W = 100 and cw
        // = 30 put tiles at 0, 30 and 60, the last one reaching 90; the right part at 70 then
        // covers the excess. The bottom row covers the rows above it in the same way.
        for (int32_t y = 0; y < H - ch; y += ch) {
            int32_t row = y == 0 ? 0 : 1;
            for (int32_t x = 0; x < W - cw; x += cw) cell(x == 0 ? 0 : 1, row, x, y);
            cell(2, row, W - cw, y);
        }
        int32_t y = H - ch;
        cell(0, 2, 0, y);
        for (int32_t x = cw; x < W - cw; x += cw) cell(1, 2, x, y);
        cell(2, 2, W - cw, y);
        return;
    }
    // Stretched skin: corners at natural size, edges and centre scaled.
    const int32_t mw = W - 2 * cw, mh = H - 2 * ch;
    cell(0, 0, 0, 0);
    cell(2, 0, W - cw, 0);
    cell(0, 2, 0, H - ch);
    cell(2, 2, W - cw, H - ch);
    auto stretch = [&](int32_t col, int32_t row, const Rect& dest) {
        // W = 60 with cw = 30 leaves mw = 0, so there is no middle to stretch into.
        if (!dest.isEmpty())
            canvas.stretchPixels(src, Rect::fromSize(col * cw, row * ch, cw, ch), dest, false);
    };
    stretch(1, 0, Rect::fromSize(cw, 0, mw, ch));
    stretch(1, 2, Rect::fromSize(cw, H - ch, mw, ch));
    stretch(0, 1, Rect::fromSize(0, ch, cw, mh));
    stretch(2, 1, Rect::fromSize(W - cw, ch, cw, mh));
    stretch(1, 1, Rect::fromSize(cw, ch, mw, mh));
}

}  // namespace lh
