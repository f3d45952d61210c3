#pragma once

#include <vector>

#include "imaging/Dib.h"
#include "imaging/UndoOp.h"

namespace lh {

// The editable form of an image: answers every image question with its
// current image and keeps the undo records of the operations applied to it,
// oldest first. Listeners hear code 0 whenever the current image changes
// through apply or undo (not through commit or revert).
// User-interface thread only.
class EditSession : public Dib {
public:
    // Starts from `image`, which becomes both the current and the base image.
    explicit EditSession(Dib* image);
    // Reverts, then lets go of both images.
    ~EditSession() override;

    const BitmapInfo* bitmapInfo() const override { return current_->bitmapInfo(); }
    uint8_t* bits() const override { return current_->bits(); }
    const BitmapInfoHeader* header() const override { return current_->header(); }
    int32_t byteSize() const override { return current_->byteSize(); }
    DibSize size() const override { return current_->size(); }

    bool isEditable() const override { return true; }
    bool canUndo() const override { return !records_.empty(); }
    int32_t undoCount() const override { return static_cast<int32_t>(records_.size()); }
    // The current image becomes the base; the history is forgotten.
    void commit() override;
    // Back to the base image; the history is forgotten.
    void revert() override;
    // Applies `op` to the current image. False, and nothing changes, when it
    // makes no image. An operation that makes an image but no record is
    // applied without one. An exception from the operation leaves the
    // session as it was.
    bool apply(EditingOp* op) override;
    // Takes back the last operation; false without records.
    bool undo() override;
    int32_t lastOpKind() const override;
    // Sum of the rotations applied, modulo 360.
    int32_t totalRotation() const override;
    bool hasNonRotationEdit() const override;
    bool hasInstantFix() const override;

    Dib* current() const { return current_.get(); }
    Dib* base() const { return base_.get(); }

private:
    void changed();

    RefPtr<Dib> current_;
    RefPtr<Dib> base_;
    std::vector<RefPtr<UndoOp>> records_;
};

}  // namespace lh
