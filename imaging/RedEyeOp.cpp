/*
 * Corrects one eye in a copy of the picture and leaves the source as it is. The kernel works on a
 * square around the point, clipped to the image, and the undo record is cut from the untouched
 * source. The two masks are made once at full size and reused by each call.
 */
#include "imaging/RedEyeOp.h"

#include <algorithm>

#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/RedEyeKernel.h"
#include "imaging/UndoOp.h"

namespace lh {
namespace {

bool samePixels(DibWalker& a, DibWalker& b) {
    // Both walkers must cover areas of the same size, and they are left moved.
    a.moveToStart();
    b.moveToStart();
    do {
        if (a.get() != b.get()) return false;
    } while (a.next() && b.next());
    return true;
}

}  // namespace

RedEyeOp::RedEyeOp(double x, double y, int32_t radius)
    : EditingOp(kRedEye),
      x_(x),
      y_(y),
      radius_(radius),
      redness_(new MemoryDib(2 * radius + 1, 2 * radius + 1)),
      region_(new MemoryDib(2 * radius + 1, 2 * radius + 1)) {}

RefPtr<Dib> RedEyeOp::apply(Dib* source, RefPtr<UndoOp>* undo) {
    if (undo) undo->reset();
    // Written as a negated test so that a NaN is refused too.
    if (!(x_ >= 0 && x_ <= 1 && y_ >= 0 && y_ <= 1)) return nullptr;

    RefPtr<Dib> result(new DibSection(source->bitmapInfo()));
    DibWalker whole(*source);
    DibWalker(*result).copyRegion(whole);

    const DibSize size = source->size();
    // A point on the far edge (1.0) means the last pixel.
    const int32_t cx = std::min(static_cast<int32_t>(size.width * x_), size.width - 1);
    const int32_t cy = std::min(static_cast<int32_t>(size.height * y_), size.height - 1);
    // Near an edge the square shrinks and the click is no longer its centre: cx 3 with radius 10
    // gives left 0, width 14 and a click at 3.
    const DibRect square =
        DibRect{cx - radius_, cy - radius_, cx + radius_ + 1, cy + radius_ + 1}.intersect(
            {0, 0, size.width, size.height});
    const int32_t w = square.width(), h = square.height();

    DibWalker from(*source, square.left, square.top, w, h);
    DibWalker to(*result, square.left, square.top, w, h);
    DibWalker redness(*redness_, 0, 0, w, h);
    DibWalker region(*region_, 0, 0, w, h);
    // The masks still hold the last call's values, and the kernel needs them zero.
    redness.fill(0);
    region.fill(0);
    const DibRect found = redEyeKernel(from.plane(), to.plane(),
                                       {cx - square.left, cy - square.top}, redness.plane(),
                                       region.plane(), true, false);
    // The kernel also answers "found" for a red area it will not touch; an
    // unchanged copy would only make the photo be written again for nothing.
    if (found == DibRect{} || samePixels(from, to)) return nullptr;
    if (undo) *undo = new UndoOp(this, from, square.left, square.top);
    return result;
}

}  // namespace lh
