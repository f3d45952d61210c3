#pragma once

#include <cstdint>
#include <vector>

#include "ui/WeakPtr.h"

namespace lh {

class UiElement;

// The order in which Tab and Shift+Tab move the keyboard focus through a
// pane's elements. Each pane fills its own. An element that accepts the focus
// is one stop; a container that does not stands for every element inside it
// that does, in child order, so adding a panel adds all of its controls (an
// element met twice keeps its first place). A step moves the focus from the
// stop holding it (from the start of the list when none does) to the next
// stop, forwards or backwards and wrapping, that is shown and enabled.
// Elements are followed, not held: one that is destroyed drops out.
// User-interface thread only.
class FocusCycle {
public:
    void add(UiElement* element);
    void clear();
    int32_t size() const { return static_cast<int32_t>(elements_.size()); }

    // The element that took the focus; null when none could.
    UiElement* step(bool forward);
    // The place of the element that holds the focus (the focus may lie in a
    // window inside it); -1 when none does.
    int32_t focusedIndex() const;

private:
    std::vector<WeakPtr<UiElement>> elements_;
};

}  // namespace lh
