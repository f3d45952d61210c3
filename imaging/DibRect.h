#pragma once

#include <algorithm>
#include <cstdint>

namespace lh {

// A rectangle of pixels; right and bottom are exclusive.
struct DibRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    // No pixel inside (a zero or negative side).
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const DibRect&) const = default;

    // The common part; an empty result is all zero.
    DibRect intersect(const DibRect& other) const {
        DibRect r{std::max(left, other.left), std::max(top, other.top),
                  std::min(right, other.right), std::min(bottom, other.bottom)};
        return r.isEmpty() ? DibRect{} : r;
    }
};

}  // namespace lh
