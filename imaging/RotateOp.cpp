/*
 * Copies the source through a rotated walker into a new image that takes its size from the walker
 * after the turn.
 */
#include "imaging/RotateOp.h"

#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/UndoOp.h"

namespace lh {

RefPtr<Dib> RotateOp::apply(Dib* source, RefPtr<UndoOp>* undo) {
    DibWalker turned(*source);
    turned.rotate(angle_);
    RefPtr<Dib> result(new DibSection(turned.width(), turned.height(), 3));
    DibWalker(*result).copyRegion(turned);
    // 90 is undone by 270, and 180 by itself.
    if (undo) *undo = new UndoOp(this, new RotateOp(360 - angle_));
    return result;
}

}  // namespace lh
