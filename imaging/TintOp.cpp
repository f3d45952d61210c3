/*
 * Applies the tint kernel either into a new image or over the given one. Both ways refuse images
 * of fewer than three bytes a pixel before anything is made or changed.
 */
#include "imaging/TintOp.h"

#include "core/Exception.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/TintKernel.h"
#include "imaging/UndoOp.h"

namespace lh {

RefPtr<Dib> TintOp::apply(Dib* source, RefPtr<UndoOp>* undo) {
    // The kernel reads three bytes a pixel.
    if (DibWalker(*source).bytesPerPixel() < 3) throw Exception(kDibFormatNotSupported);
    RefPtr<Dib> result(new DibSection(source->bitmapInfo()));
    tintKernel(DibWalker(*source).plane(), DibWalker(*result).plane(), static_cast<float>(red_),
               static_cast<float>(green_), static_cast<float>(blue_), true);
    // The record keeps the source itself, which this path leaves unchanged, so no copy is needed.
    if (undo) *undo = new UndoOp(this, source, false);
    return result;
}

void TintOp::applyInPlace(Dib* image, RefPtr<UndoOp>* undo) {
    DibWalker walker(*image);
    // The kernel reads three bytes a pixel.
    if (walker.bytesPerPixel() < 3) throw Exception(kDibFormatNotSupported);
    RefPtr<UndoOp> record;
    // The pixels must be copied before the kernel overwrites them.
    if (undo) {
        RefPtr<Dib> before(new DibSection(image->bitmapInfo()));
        DibWalker(*before).copyRegion(walker);
        record = new UndoOp(this, before.get(), true);
    }
    tintKernel(walker.plane(), walker.plane(), static_cast<float>(red_), static_cast<float>(green_),
               static_cast<float>(blue_), true);
    // Handed over only now, so an exception above leaves the caller's record as it was.
    if (undo) *undo = record;
}

}  // namespace lh
