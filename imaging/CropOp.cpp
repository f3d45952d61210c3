/*
 * Cuts the masked rectangle out of an image by copying it, walker to walker, into a fresh 24-bit
 * image.
 */
#include "imaging/CropOp.h"

#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/UndoOp.h"

namespace lh {

RefPtr<Dib> CropOp::apply(Dib* source, RefPtr<UndoOp>* undo) {
    if (undo) undo->reset();
    const DibSize size = source->size();
    const DibRect r = mask_.toPixelRect({0, 0, size.width, size.height});
    if (r.isEmpty()) return nullptr;
    DibWalker from(*source, mask_);
    RefPtr<Dib> result(new DibSection(r.width(), r.height(), 3));
    DibWalker(*result).copyRegion(from);
    // Made last, so a throw above leaves the record empty.
    if (undo) *undo = new UndoOp(this, source, false);
    return result;
}

}  // namespace lh
