#pragma once

#include <cstdint>

namespace lh {

// Side codes: one bit per side; an OR of several names a set of sides.
enum Side : int32_t {
    kSideLeft = 1,
    kSideTop = 2,
    kSideRight = 4,
    kSideBottom = 8,
    kSideRowGap = 16,     // between rows of a grid (borders only)
    kSideColumnGap = 32,  // between columns of a grid (borders only)
    kSidesAll = kSideLeft | kSideTop | kSideRight | kSideBottom,
};

// How a container places an element on each axis.
enum AlignCode : int32_t {
    kAlignKeep = 0,   // in setAlignment: leave the current value
    kAlignUnset = 1,  // the container leaves the axis alone
    kAlignStretch = 2,
    kAlignLeft = 3,
    kAlignRight = 4,
    kAlignTop = 5,
    kAlignBottom = 6,
    kAlignCenter = 7,
};

struct Alignment {
    int32_t h = kAlignStretch;
    int32_t v = kAlignStretch;
    bool operator==(const Alignment&) const = default;
};

}  // namespace lh
