#pragma once

#include "imaging/Dib.h"
#include "imaging/EditingOp.h"

namespace lh {

class DibWalker;

// The record that takes one edit back, kept on an edit session's stack. It
// keeps as little as its edit needs: a shared handle to the whole earlier
// image (kWholeImage), a 24-bit copy of the earlier pixels of a region
// (kRegion), or an operation that undoes the edit (kInverseOp).
class UndoOp : public EditingOp {
public:
    enum Method : int32_t { kWholeImage = 0, kRegion = 1, kInverseOp = 2 };

    // kWholeImage: holds `saved` (not copied). `inPlace` is what
    // supportsInPlaceOp answers.
    UndoOp(EditingOp* origin, Dib* saved, bool inPlace);
    // kRegion: copies the walker's pixels into a new 24-bit image that goes
    // back at (x, y).
    UndoOp(EditingOp* origin, DibWalker& region, int32_t x, int32_t y);
    // kInverseOp: keeps no pixels.
    UndoOp(EditingOp* origin, EditingOp* inverse);

    int32_t method() const { return method_; }
    // The operation whose edit this record takes back.
    EditingOp* origin() const { return origin_.get(); }
    EditingOp* inverse() const { return inverse_.get(); }
    Dib* saved() const { return saved_.get(); }
    int32_t x() const { return x_; }
    int32_t y() const { return y_; }

    // kWholeImage gives the saved image itself, and with `undo` a redo record
    // holding `current`; kRegion gives a copy of `current` with the region put
    // back; kInverseOp gives the inverse operation's result.
    RefPtr<Dib> apply(Dib* current, RefPtr<UndoOp>* undo) override;
    bool supportsInPlaceOp() const override { return inPlace_; }
    // Copies the saved image over `image` (sizes must match); with `undo` a
    // copy of the image becomes a redo record.
    void applyInPlace(Dib* image, RefPtr<UndoOp>* undo) override;

private:
    int32_t method_;
    RefPtr<EditingOp> origin_;
    RefPtr<EditingOp> inverse_;
    RefPtr<Dib> saved_;
    int32_t x_ = 0;
    int32_t y_ = 0;
    bool inPlace_ = false;
};

}  // namespace lh
