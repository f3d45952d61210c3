/*
 * Holds the four widths in an array where entry i belongs to bit i of a side code.
 */
#include "ui/Margins.h"

#include <algorithm>
#include <iterator>

namespace lh {

void Margins::clear() {
    std::fill(std::begin(values_), std::end(values_), 0);
}

int32_t Margins::get(int32_t side) const {
    for (int i = 0; i < 4; ++i)
        if (side & (1 << i)) return values_[i];
    return 0;
}

void Margins::set(int32_t value, int32_t sides) {
    for (int i = 0; i < 4; ++i)
        if (sides & (1 << i)) values_[i] = value;
}

// An area from 0 to 10 with margins left 8 and right 5 gives left 8 and right max(5, 8) = 8: width
// 0, not -3.
Rect Margins::deflate(const Rect& area) const {
    Rect r;
    r.left = area.left + values_[0];
    r.top = area.top + values_[1];
    r.right = std::max(area.right - values_[2], r.left);
    r.bottom = std::max(area.bottom - values_[3], r.top);
    return r;
}

Margins Margins::add(const Margins& other) const {
    Margins sum;
    for (int i = 0; i < 4; ++i) sum.values_[i] = values_[i] + other.values_[i];
    return sum;
}

}  // namespace lh
