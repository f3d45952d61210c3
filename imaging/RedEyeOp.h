#pragma once

#include "imaging/EditingOp.h"
#include "imaging/MemoryDib.h"

namespace lh {

// Takes the red out of a pupil near a point given as 0..1 across and down the
// image, looking within `radius` pixels of it (redEyeKernel). Its record keeps
// only the treated square. Not for use by two sessions at once: the masks are
// working memory of the operation.
class RedEyeOp : public EditingOp {
public:
    // Makes the two square masks, 2 x radius + 1 on each side. Throws
    // Exception kDibBadSize for a negative radius.
    RedEyeOp(double x, double y, int32_t radius);

    double x() const { return x_; }
    double y() const { return y_; }
    int32_t radius() const { return radius_; }

    // A new image of the source's format, or null and no record when the
    // point lies outside 0..1 or no pixel would change (no pupil found, or a
    // red area too large to be one).
    RefPtr<Dib> apply(Dib* source, RefPtr<UndoOp>* undo) override;

private:
    double x_;
    double y_;
    int32_t radius_;
    RefPtr<MemoryDib> redness_;
    RefPtr<MemoryDib> region_;
};

}  // namespace lh
