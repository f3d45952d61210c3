#pragma once

#include "platform/qt/Rect.h"
#include "ui/WeakPtr.h"

namespace lh {

class SelectionModel;
class UiElement;

// Something inside the program that photos can be dragged onto from a
// thumbnail grid, such as a panel of collections. The grid asks it which of
// its elements lies under the pointer and tells it when the drag enters and
// leaves that element and when the photos are dropped there. A grid follows
// its targets without holding them: a target that is destroyed simply drops
// out of every grid.
class DropTarget : public Trackable {
public:
    ~DropTarget() override = default;

    // The pointer moved onto `element` (one named by targetAt) while dragging.
    virtual void dragEnter(UiElement* element) = 0;
    // It left `element`, or the drag ended there. The element may be null when
    // it was destroyed in between.
    virtual void dragLeave(UiElement* element) = 0;
    // The photos were dropped on `element`; they are the items of `selection`,
    // the grid's selection model (null when the grid shows no collection).
    virtual void drop(UiElement* element, SelectionModel* selection) = 0;
    // The element that takes photos at the screen point; null: none there.
    virtual UiElement* targetAt(Point screen) = 0;
};

}  // namespace lh
