/*
 * Takes an edit back by one of three methods, chosen by the constructor used: giving back a kept
 * image, pasting a kept region into a copy, or running an inverse operation. Only the methods with
 * a saved image work in place, and only the whole-image and in-place paths make a redo record.
 */
#include "imaging/UndoOp.h"

#include "core/Exception.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"

namespace lh {
namespace {

// A new image of the same format holding a copy of `image`.
RefPtr<Dib> copyOf(Dib& image) {
    RefPtr<Dib> copy(new DibSection(image.bitmapInfo()));
    DibWalker to(*copy);
    DibWalker from(image);
    to.copyRegion(from);
    return copy;
}

}  // namespace

UndoOp::UndoOp(EditingOp* origin, Dib* saved, bool inPlace)
    : EditingOp(kUndo), method_(kWholeImage), origin_(origin), saved_(saved), inPlace_(inPlace) {}

UndoOp::UndoOp(EditingOp* origin, DibWalker& region, int32_t x, int32_t y)
    : EditingOp(kUndo), method_(kRegion), origin_(origin), x_(x), y_(y) {
    saved_ = new DibSection(region.width(), region.height(), 3);
    DibWalker to(*saved_);
    to.copyRegion(region);
}

UndoOp::UndoOp(EditingOp* origin, EditingOp* inverse)
    : EditingOp(kUndo), method_(kInverseOp), origin_(origin), inverse_(inverse) {}

RefPtr<Dib> UndoOp::apply(Dib* current, RefPtr<UndoOp>* undo) {
    switch (method_) {
        case kWholeImage:
            // The redo record keeps the current image and names this record as its origin, so undo
            // and redo can alternate.
            if (undo) *undo = new UndoOp(this, current, true);
            return saved_;
        case kRegion: {
            if (undo) undo->reset();
            // Pasting goes into a copy, so the current image stays as it was.
            RefPtr<Dib> result = copyOf(*current);
            DibWalker from(*saved_);
            DibWalker to(*result, x_, y_, from.width(), from.height());
            to.copyRegion(from);
            return result;
        }
        case kInverseOp:
            if (undo) undo->reset();
            // Passing null asks the inverse for no record of its own.
            return inverse_->apply(current, nullptr);
        default:
            throw Exception("Unknown UndoOp method.");
    }
}

void UndoOp::applyInPlace(Dib* image, RefPtr<UndoOp>* undo) {
    // A record with an inverse operation has no saved pixels to copy.
    if (!saved_) throw Exception("EditingOp does not support InPlaceOp");
    DibWalker to(*image);
    DibWalker from(*saved_);
    if (undo) {
        // Copied first, because the next step overwrites the image.
        RefPtr<Dib> before = copyOf(*image);
        to.copyRegion(from);
        *undo = new UndoOp(this, before.get(), true);
        return;
    }
    to.copyRegion(from);
}

}  // namespace lh
