#pragma once

#include "imaging/DibMask.h"
#include "imaging/EditingOp.h"

namespace lh {

// Keeps the part of the picture under a normalised rectangle (only the mask's
// rectangle is used), in a new 24-bit image. Its record holds the source.
class CropOp : public EditingOp {
public:
    explicit CropOp(const DibMask& mask) : EditingOp(kCrop), mask_(mask) {}

    const DibMask& mask() const { return mask_; }

    // Null, and no record, when the rectangle holds no pixel of the source.
    // A rectangle reaching outside the image throws the walker's Exception.
    RefPtr<Dib> apply(Dib* source, RefPtr<UndoOp>* undo) override;

private:
    DibMask mask_;
};

}  // namespace lh
