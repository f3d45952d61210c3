/*
 * The tighter side decides: 4000 x 3000 into 800 x 800 gives 800.5 / 4000 = 0.200125.
 */
#include "imaging/FitFactor.h"

namespace lh {

double fitFactor(int32_t width, int32_t height, int32_t maxWidth, int32_t maxHeight,
                 bool enlarge) {
    const double fx = (maxWidth + 0.5) / width;
    const double fy = (maxHeight + 0.5) / height;
    if (!enlarge && fx >= 1 && fy >= 1) return 1;
    return fx < fy ? fx : fy;
}

}  // namespace lh
