#pragma once

#include "core/Counted.h"
#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "imaging/Dib.h"
#include "imaging/DibSize.h"

namespace lh {

class ImageCanvas;

// The shared, counted holder of one image that views, documents and printing
// pass around. A picture opened for editing holds an EditSession. The held
// image is set at construction and never replaced; edits change the session
// inside. User-interface thread only.
class Picture : public Counted {
public:
    // The code listeners hear, with the picture as the source, when edits of
    // the held image are about to be committed.
    static constexpr int32_t kCommitting = 1;

    // Holds `image` (may be null); with `editable` it is first wrapped in a
    // new EditSession.
    Picture(Dib* image, bool editable);
    ~Picture() override = default;

    // The held image: the session of an editable picture.
    Dib* getDib() const { return dib_.get(); }
    // (0, 0) without an image.
    DibSize getSize() const;
    // Each side times `factor`, truncated, at least 1; (0, 0) without an image.
    DibSize scaledSize(double factor) const;
    double fitScale(int32_t maxWidth, int32_t maxHeight, bool enlarge) const;
    // Draws the whole image at (x, y) scaled by `factor` (at least 1 x 1);
    // nothing without an image.
    void draw(ImageCanvas& canvas, int32_t x, int32_t y, double factor) const;
    // A new, not editable picture of the image fitted into the box by the
    // resize operation (`channels` as ResizeOp takes them); null when there
    // is nothing to resize.
    RefPtr<Picture> createScaled(int32_t maxWidth, int32_t maxHeight, bool enlarge,
                                 int32_t channels = 3) const;
    // When the image holds undo records: listeners hear kCommitting first
    // (they may still ask the session about its edits), then the session
    // commits. Without records nothing happens.
    void commit();

    ListenerSet<CodeListener>& listeners() { return listeners_; }

private:
    ListenerSet<CodeListener> listeners_;
    RefPtr<Dib> dib_;
};

}  // namespace lh
