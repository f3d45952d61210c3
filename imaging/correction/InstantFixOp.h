#pragma once

#include "imaging/EditingOp.h"

namespace lh {

class DibWalker;

// One-click automatic correction: a new 24-bit image corrected by the
// correction engine with its default settings, analysed on its own. Keeps no
// state between runs. Its record holds the earlier image.
class InstantFixOp : public EditingOp {
public:
    InstantFixOp() : EditingOp(kInstantFix) {}

    // Always a new 24-bit image of the source's size. When the engine refuses
    // the picture (smaller than 50 x 40 or 40 x 50, out of memory) or fails,
    // the new image holds the source unchanged. Failure to make the image or
    // its walkers propagates as their Exception.
    RefPtr<Dib> apply(Dib* source, RefPtr<UndoOp>* undo) override;
};

// Corrects `source` into `destination`, two walkers of equal size. The
// source is copied over first, so whatever the engine refuses to do, the
// destination holds at least the source. A destination that is not three
// bytes a pixel gets a black and white marker pattern instead.
void runInstantFix(DibWalker& source, DibWalker& destination);

}  // namespace lh
