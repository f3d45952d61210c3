/*
 * Supplies the in-place fallback, which throws for operations that do not override it.
 */
#include "imaging/EditingOp.h"

#include "core/Exception.h"
#include "imaging/Dib.h"
#include "imaging/UndoOp.h"

namespace lh {

void EditingOp::applyInPlace(Dib*, RefPtr<UndoOp>*) {
    throw Exception("EditingOp does not support InPlaceOp");
}

}  // namespace lh
