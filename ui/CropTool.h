#pragma once

#include <cstdint>

#include "imaging/DibMask.h"
#include "imaging/Picture.h"
#include "ui/EditTool.h"

namespace lh {

// The crop frame: shows the crop rectangle (a DibMask, normalised to the
// picture) over a dimmed copy of the picture and lets the user move it or drag
// its edges and corners, the mask keeping its aspect ratio. Dragged edges stop
// `minSize` view pixels short of the opposite edge; a press within `margin`
// view pixels of the picture's border grabs that border's edge.
//
// The dimmed copy (the backdrop) is made from the view's display copy when the
// tool is attached and whenever the view's size or image changes, never while
// dragging. Without a display copy, or when it cannot be tinted, there is no
// backdrop and the rest of the picture is not drawn.
//
// Clicks are never taken: the view still raises its click command.
class CropTool : public EditTool {
public:
    static constexpr int32_t kDefaultMinSize = 50;
    static constexpr int32_t kDefaultMargin = 10;

    // Four-by-six on a 100 x 100 picture until the owner sets the real mask.
    CropTool();
    CropTool(const DibMask& mask, int32_t minSize, int32_t margin);

    void attach() override;
    void detach() override;
    void onViewResized() override;
    // A drag step for kMouseMoved while dragging; never taken.
    bool onMouseState(int32_t code) override;
    // A left press starts a drag (moving the rectangle from inside it, else
    // the edges the press grabbed) and takes one drag step at once; a left
    // release ends it. Never taken.
    bool onClick(int32_t code) override;
    Cursor cursor() override;
    bool paint(Canvas& canvas) override;
    // The dimmed copy of the view's display copy; none when there is nothing to dim.
    virtual void makeBackdrop();

    const DibMask& mask() const { return mask_; }
    // Replaces the rectangle (and ratio); ends a drag.
    void setMask(const DibMask& mask);
    Picture* backdrop() const { return backdrop_.get(); }
    int32_t minSize() const { return minSize_; }
    int32_t margin() const { return margin_; }

private:
    struct Edges {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    void dragStep(const Rect& picture, Point pointer);
    void redrawView();

    DibMask mask_;
    Edges dragStart_;
    Point pressPoint_;
    int32_t minSize_;
    RefPtr<Picture> backdrop_;
    int32_t margin_;
};

}  // namespace lh
