/*
 * Makes a resized copy of a picture. One factor from fitFactor scales both sides, and area
 * averaging then fills a new image of that size, so callers can ask fittedSize for the result's
 * size beforehand.
 */
#include "imaging/ResizeOp.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/Exception.h"
#include "imaging/AreaAverage.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/FitFactor.h"
#include "imaging/UndoOp.h"

namespace lh {
namespace {

int32_t scaledSide(double factor, int32_t side) {
    // Rounds down but never below 1: 301 at 0.5 gives 150, and 5 at 0.1 gives 1.
    const double length = std::max(1.0, factor * side);
    // Tested before the conversion, which is undefined for a double beyond the integer range.
    if (!(length <= INT32_MAX)) throw Exception(kDibTooLarge);
    return static_cast<int32_t>(length);
}

}  // namespace

DibSize ResizeOp::fittedSize(DibSize source, int32_t maxWidth, int32_t maxHeight, bool enlarge) {
    const double f = fitFactor(source.width, source.height, maxWidth, maxHeight, enlarge);
    return {scaledSide(f, source.width), scaledSide(f, source.height)};
}

RefPtr<Dib> ResizeOp::apply(Dib* source, RefPtr<UndoOp>* undo) {
    if (undo) undo->reset();
    const DibSize size = fittedSize(source->size(), maxWidth_, maxHeight_, enlarge_);
    DibWalker from(*source);
    RefPtr<Dib> result(new DibSection(size.width, size.height, channels_));
    // The stretch leaves the fourth byte alone: opaque.
    if (channels_ == 4) std::memset(result->bits(), 0xFF, size_t(result->byteSize()));
    areaAverageStretch(from, DibWalker(*result));
    return result;
}

}  // namespace lh
