#pragma once

#include "imaging/EditingOp.h"

namespace lh {

// Turns the picture into a monochrome image with a colour cast (tintKernel);
// red, green and blue parameters in (0, 1]. Works in place too. Its record
// holds the earlier image.
class TintOp : public EditingOp {
public:
    TintOp(double red, double green, double blue)
        : EditingOp(kTint), red_(red), green_(green), blue_(blue) {}

    // A new image of the source's format. Throws Exception "Dib format not
    // supported" unless the source has 24 or 32 bits.
    RefPtr<Dib> apply(Dib* source, RefPtr<UndoOp>* undo) override;
    bool supportsInPlaceOp() const override { return true; }
    // With `undo`, a copy of the image is kept in an in-place record first.
    void applyInPlace(Dib* image, RefPtr<UndoOp>* undo) override;

private:
    double red_;
    double green_;
    double blue_;
};

}  // namespace lh
