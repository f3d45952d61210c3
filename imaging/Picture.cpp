/*
 * Holds an image, or an edit session around it, and answers its size, scale and drawing from
 * whatever is held. Scaling and drawing share one rounding rule, so a size asked for beforehand
 * matches what is drawn. A picture without an image stays usable and simply yields empty results.
 */
#include "imaging/Picture.h"

#include <algorithm>
#include <climits>

#include "imaging/EditSession.h"
#include "imaging/FitFactor.h"
#include "imaging/ImageCanvas.h"
#include "imaging/ResizeOp.h"

namespace lh {
namespace {

// The negated test also catches NaN, which would otherwise reach the integer conversion, where the
// result is undefined; the upper cap guards that conversion too. A side of 3 at factor 0.1 gives
// 1, not 0.
int32_t scaledSide(int32_t side, double factor) {
    const double length = side * factor;
    if (!(length >= 1)) return 1;
    return length >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

}  // namespace

Picture::Picture(Dib* image, bool editable) {
    // A null image is not wrapped even when editable, so testing dib_ is enough everywhere else.
    if (editable && image)
        dib_ = new EditSession(image);
    else
        dib_ = image;
}

DibSize Picture::getSize() const {
    return dib_ ? dib_->size() : DibSize{};
}

DibSize Picture::scaledSize(double factor) const {
    if (!dib_) return {};
    const DibSize size = dib_->size();
    return {scaledSide(size.width, factor), scaledSide(size.height, factor)};
}

double Picture::fitScale(int32_t maxWidth, int32_t maxHeight, bool enlarge) const {
    const DibSize size = getSize();
    return fitFactor(size.width, size.height, maxWidth, maxHeight, enlarge);
}

void Picture::draw(ImageCanvas& canvas, int32_t x, int32_t y, double factor) const {
    if (!dib_) return;
    const DibSize size = scaledSize(factor);
    canvas.drawStretched(*dib_, {x, y, x + size.width, y + size.height});
}

RefPtr<Picture> Picture::createScaled(int32_t maxWidth, int32_t maxHeight, bool enlarge,
                                      int32_t channels) const {
    if (!dib_) return nullptr;
    RefPtr<ResizeOp> resize(new ResizeOp(maxWidth, maxHeight, enlarge, channels));
    RefPtr<Dib> scaled = resize->apply(dib_.get(), nullptr);
    if (!scaled) return nullptr;
    return RefPtr<Picture>(new Picture(scaled.get(), false));
}

void Picture::commit() {
    if (!dib_ || !dib_->canUndo()) return;
    // A handler may drop the last other count of a held picture: keep it alive
    // until the session has committed.
    RefPtr<Picture> self(refCount() > 0 ? this : nullptr);
    listeners_.notify(static_cast<Counted*>(this), kCommitting);
    dib_->commit();
}

}  // namespace lh
