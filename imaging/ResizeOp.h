#pragma once

#include "imaging/DibSize.h"
#include "imaging/EditingOp.h"

namespace lh {

// Fits the picture into a box (fitFactor), into a new 24-bit image made by
// our area-averaging stretch; or a 32-bit one with every fourth byte 255,
// the form a screen draws without converting. Never makes an undo record.
class ResizeOp : public EditingOp {
public:
    ResizeOp(int32_t maxWidth, int32_t maxHeight, bool enlarge, int32_t channels = 3)
        : EditingOp(kResize),
          maxWidth_(maxWidth),
          maxHeight_(maxHeight),
          enlarge_(enlarge),
          channels_(channels == 4 ? 4 : 3) {}

    // Each side of the result is at least 1 pixel. Throws Exception
    // kDibTooLarge when the result would be too large.
    RefPtr<Dib> apply(Dib* source, RefPtr<UndoOp>* undo) override;
    // The size apply makes of a picture of `source` size. Throws as apply.
    static DibSize fittedSize(DibSize source, int32_t maxWidth, int32_t maxHeight, bool enlarge);
    bool recordsUndo() const override { return false; }

private:
    int32_t maxWidth_;
    int32_t maxHeight_;
    bool enlarge_;
    int32_t channels_;
};

}  // namespace lh
