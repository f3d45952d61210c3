#pragma once

#include <memory>

#include "platform/qt/PixelImage.h"
#include "ui/ResourceImageList.h"
#include "ui/WindowlessElement.h"

namespace lh {

class Dib;

// One frame of a bitmap strip: at its natural size, tiled over the inner area,
// or as a nine-part skin (corners kept, edges and centre tiled or stretched).
// The strip is a plain resource bitmap, a masked or multi-frame resource strip,
// or a picture in memory.
class ImageElement : public WindowlessElement {
public:
    enum ScaleMode : int32_t {
        kNatural = 0,        // the element takes the size of one frame
        kTile = 2,           // the frame tiled over the inner area
        kSkinTiled = 4,      // nine-part skin, edges and centre tiled
        kSkinStretched = 5,  // nine-part skin, edges and centre stretched
    };

    ImageElement();
    // Id `bitmapId`. Throws as ResourceImageList does for a multi-frame or masked strip.
    ImageElement(int32_t bitmapId, int32_t frameCount, int32_t maskColour, int32_t scaleMode);
    ImageElement(const Dib& image, int32_t frameCount, int32_t scaleMode);

    // One frame without mask colour loads a plain bitmap (no picture when it
    // cannot be read); otherwise a strip, which throws when it cannot be made.
    void setBitmap(int32_t bitmapId, int32_t frameCount, int32_t maskColour, int32_t scaleMode);
    // A copy of `image` cut into `frameCount` frames; always drawn at its natural size.
    void setDib(const Dib& image, int32_t frameCount, int32_t scaleMode);
    // The same from 32-bit pixels.
    void setPixels(const PixelImage& image, int32_t frameCount, int32_t scaleMode);

    int32_t frameCount() const;
    Size frameSize() const;

    // A picture while it has a name (a pane's, or a tooltip); unnamed ones
    // are decoration.
    AccessRole accessRole() const override {
        return accessName().empty() ? AccessRole::kNone : AccessRole::kImage;
    }
    int32_t getFrame() const { return frame_; }
    void setFrame(int32_t frame);
    int32_t scaleMode() const { return scaleMode_; }
    // In mode 0 the element takes this size; a frame beyond the strip becomes 0.
    void applyFrameSize(Size size);

    void drawFrame(Canvas& canvas, int32_t x, int32_t y, bool useCache) const;
    void paintContent(Canvas& canvas) override;
    void onSizeChanged() override;

    // The prepared picture of modes 2, 4 and 5 (null when none).
    const PixelImage& cache() const { return cache_; }

private:
    void freePicture();
    void rebuildCache();
    bool cacheMasked() const { return imageList_ && imageList_->hasMask(); }

    int32_t frame_ = 0;
    PixelImage cache_;
    PixelImage bitmap_;
    std::unique_ptr<ResourceImageList> imageList_;
    PixelImage image_;
    int32_t imageFrames_ = 0;
    int32_t scaleMode_ = kNatural;
};

}  // namespace lh
