/*
 * Keeps a width and a colour in six parallel slots, where setters take a mask of several sides and
 * getters take one side code that index() turns into a slot.
 */
#include "ui/Borders.h"

namespace lh {

int Borders::index(int32_t side) {
    switch (side) {
        case kSideTop:
            return 1;
        case kSideRight:
            return 2;
        case kSideBottom:
            return 3;
        case kSideRowGap:
            return 4;
        case kSideColumnGap:
            return 5;
        default:
            return 0;
    }
}

void Borders::reset() {
    *this = Borders();
}

// Bit i selects slot i, so a mask of 5 (bits 0 and 2) writes left and right.
void Borders::setWidth(int32_t width, int32_t sides) {
    for (int i = 0; i < 6; ++i)
        if (sides & (1 << i)) widths_[i] = width;
}

void Borders::setColor(Color color, int32_t sides) {
    for (int i = 0; i < 6; ++i)
        if (sides & (1 << i)) colors_[i] = color;
}

void Borders::set(int32_t width, Color color, int32_t sides) {
    setWidth(width, sides);
    setColor(color, sides);
}

Rect Borders::outerWidths() const {
    return {widths_[0], widths_[1], widths_[2], widths_[3]};
}

}  // namespace lh
