#pragma once

#include <cstdint>

#include "platform/qt/Rect.h"
#include "ui/Side.h"

namespace lh {

// Four signed widths, left, top, right, bottom, found by side code.
class Margins {
public:
    void clear();
    // The width of the side named by `side`. A code naming no side (0, or only
    // bits above the bottom) reads 0; with several sides the lowest counts.
    int32_t get(int32_t side) const;
    // Every side in the mask `sides` takes `value`.
    void set(int32_t value, int32_t sides);
    // `area` less the margins; right and bottom never pass the new left and top.
    Rect deflate(const Rect& area) const;
    Margins add(const Margins& other) const;

    int32_t left() const { return values_[0]; }
    int32_t top() const { return values_[1]; }
    int32_t right() const { return values_[2]; }
    int32_t bottom() const { return values_[3]; }
    bool operator==(const Margins&) const = default;

private:
    int32_t values_[4] = {0, 0, 0, 0};
};

}  // namespace lh
