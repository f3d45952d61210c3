#pragma once

#include <cstdint>

#include "core/Counted.h"

namespace lh {

class Dib;
class UndoOp;

// One change to a picture: takes an image and returns a new one, and can hand
// back an UndoOp that takes the change back. `apply` never modifies its
// source. Counted; immutable after construction. User-interface thread only.
class EditingOp : public Counted {
public:
    enum Kind : int32_t {
        kUndo = 1,
        kRotate = 2,
        kInstantFix = 3,
        kResize = 4,
        kCrop = 5,
        kRedEye = 6,
        kTint = 7,
    };

    explicit EditingOp(int32_t kind) : kind_(kind) {}
    ~EditingOp() override = default;

    int32_t kind() const { return kind_; }

    // The edited image, or null when the operation changes nothing. When `undo`
    // is given it receives the record that takes the edit back (or null).
    // `source` must be a counted image: records may keep a count of it.
    // Failures (Exception from allocation or walkers) leave the source intact.
    virtual RefPtr<Dib> apply(Dib* source, RefPtr<UndoOp>* undo) = 0;
    virtual bool supportsInPlaceOp() const { return false; }
    // False only for operations that never make an undo record (resize).
    virtual bool recordsUndo() const { return true; }
    // Changes `image` itself. This base throws Exception "EditingOp does not
    // support InPlaceOp".
    virtual void applyInPlace(Dib* image, RefPtr<UndoOp>* undo);

private:
    int32_t kind_;
};

}  // namespace lh
