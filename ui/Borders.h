#pragma once

#include <cstdint>

#include "platform/qt/Color.h"
#include "platform/qt/Rect.h"
#include "ui/Side.h"

namespace lh {

// Widths and colours of an element's four outer borders and of the two gaps
// of a grid, by side code. A code that is not one of the six reads the left side.
class Borders {
public:
    void reset();
    int32_t getWidth(int32_t side) const { return widths_[index(side)]; }
    void setWidth(int32_t width, int32_t sides);
    Color getColor(int32_t side) const { return colors_[index(side)]; }
    void setColor(Color color, int32_t sides);
    void set(int32_t width, Color color, int32_t sides);
    // Left, top, right and bottom widths.
    Rect outerWidths() const;
    // Width between columns, then between rows.
    Size gapWidths() const { return {widths_[5], widths_[4]}; }
    bool operator==(const Borders&) const = default;

private:
    static int index(int32_t side);
    int32_t widths_[6] = {0, 0, 0, 0, 0, 0};
    Color colors_[6] = {0, 0, 0, 0, 0, 0};
};

}  // namespace lh
