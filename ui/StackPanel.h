#pragma once

#include "ui/ContainerElement.h"

namespace lh {

// Lines its children up one after another and sizes itself to hold them. The
// direction follows the panel's own alignment: horizontal panels run left to
// right (right to left when aligned right), vertical ones top to bottom (bottom
// to top when aligned to the bottom). Along the stacking axis the panel is
// exactly as long as its children and their margins; across it, it only grows.
class StackPanel : public ContainerElement {
public:
    explicit StackPanel(bool transparent = true);

    void setVertical(bool vertical) { vertical_ = vertical; }
    bool isVertical() const { return vertical_; }
    // kAlignLeft (3), kAlignRight (4), kAlignTop (5) or kAlignBottom (6).
    int32_t direction() const;

    void addChild(UiElement* child) override;
    // Aligned in the inner area with its margins, never cut to it: the panel
    // grows to its children instead.
    void layoutChild(UiElement* child) override;
    void layoutAll() override;

private:
    bool vertical_ = false;
};

}  // namespace lh
