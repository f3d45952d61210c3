#pragma once

#include "imaging/EditingOp.h"

namespace lh {

// Turns the picture clockwise by 90, 180 or 270 degrees into a new 24-bit
// image. Its record keeps no pixels: it is the opposite rotation.
class RotateOp : public EditingOp {
public:
    explicit RotateOp(int32_t angle) : EditingOp(kRotate), angle_(angle) {}

    int32_t angle() const { return angle_; }

    // Any other angle throws the walker's Exception and makes nothing.
    RefPtr<Dib> apply(Dib* source, RefPtr<UndoOp>* undo) override;

private:
    int32_t angle_;
};

}  // namespace lh
