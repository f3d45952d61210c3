#pragma once

#include "imaging/EditingOp.h"

namespace lh {

// Fits the picture into a box (fitFactor), into a new 24-bit image made by
// our area-averaging stretch. Never makes an undo record.
class ResizeOp : public EditingOp {
public:
    ResizeOp(int32_t maxWidth, int32_t maxHeight, bool enlarge)
        : EditingOp(kResize), maxWidth_(maxWidth), maxHeight_(maxHeight), enlarge_(enlarge) {}

    // Each side of the result is at least 1 pixel. Throws Exception
    // kDibTooLarge when the result would be too large.
    RefPtr<Dib> apply(Dib* source, RefPtr<UndoOp>* undo) override;
    bool recordsUndo() const override { return false; }

private:
    int32_t maxWidth_;
    int32_t maxHeight_;
    bool enlarge_;
};

}  // namespace lh
