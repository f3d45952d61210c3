// The drag-and-drop part of ThumbnailGrid: the drag image, drop targets in
// other windows and the insertion bar inside the grid.

#include <algorithm>
#include <cstdlib>

#include "core/Exception.h"
#include "library/ItemCollection.h"
#include "views/ThumbnailGrid.h"

namespace lh {

void ThumbnailGrid::setDragImage(int32_t bitmapId, Color maskColour) {
    dragBitmapId_ = bitmapId;
    dragMask_ = maskColour;
}

void ThumbnailGrid::addDropTarget(DropTarget* target) {
    if (!target) return;
    std::erase_if(targets_, [](const WeakPtr<DropTarget>& t) { return !t.get(); });
    for (const auto& t : targets_)
        if (t.get() == target) return;
    targets_.emplace_back(target);
}

void ThumbnailGrid::removeDropTarget(DropTarget* target) {
    std::erase_if(targets_,
                  [target](const WeakPtr<DropTarget>& t) { return !t.get() || t.get() == target; });
    if (target && currentTarget_.get() == target) {
        currentTarget_ = nullptr;
        currentElement_ = nullptr;
    }
}

int32_t ThumbnailGrid::insertionIndex() {
    if (insertion_.isNone()) return -1;
    const int32_t index = rawIndex(insertion_);
    if (index < 0) return -1;
    ItemCollection* items = collection();
    // A bar in an empty cell further along still means "after the last photo".
    return std::min(index, items ? items->count() : 0);
}

Rect ThumbnailGrid::insertionBarRect() {
    if (insertion_.isNone()) return {};
    if (insertion_.row < rowCount() && insertion_.column < columnCount()) {
        const Rect cell = cellRect(insertion_);
        return {cell.left, cell.top, cell.left + kBarWidth, cell.bottom};
    }
    // After the last column: against the right edge of the last photo's cell.
    const GridCell last = lastItemCell();
    if (last.isNone()) return {};
    const Rect cell = cellRect(last);
    return {cell.right - kBarWidth, cell.top, cell.right, cell.bottom};
}

void ThumbnailGrid::showInsertionMarker(bool show) {
    if (insertion_.isNone() || barShown_ == show) return;
    const Rect bar = insertionBarRect();
    barShown_ = show;
    invalidate(&bar);
}

void ThumbnailGrid::buildDragImages() {
    dragImages_.reset();
    if (dragBitmapId_ == 0) return;
    try {
        dragImages_ =
            std::make_unique<ResourceImageList>(dragBitmapId_, 2, static_cast<int32_t>(dragMask_));
    } catch (const Exception&) {
        // No strip, no drag: the pointer moves on as if nothing was pressed.
    }
}

void ThumbnailGrid::trackDrag() {
    const Point p = cursorPos();
    const Point screen = getWindow()->mapToScreen(p);
    if (!dragging_) {
        const Point press = mouseDownPos();
        if (std::abs(p.x - press.x) <= kDragDistance && std::abs(p.y - press.y) <= kDragDistance)
            return;
        buildDragImages();
        if (!dragImages_) return;
        SelectionModel* model = selection();
        const int32_t frame = model && model->count() > 1 ? 1 : 0;
        const Size size = dragImages_->frameSize();
        dragImage_ = std::make_unique<DragImage>(
            dragImages_->pixels().view(), dragImages_->frameRect(frame), dragImages_->maskColor(),
            Point{size.width / 2, size.height / 2});
        dragFrame_ = frame;
        dragImage_->moveTo(screen);
        // A cell an earlier drag left behind is no place to drop on.
        showInsertionMarker(false);
        insertion_ = {};
        dragging_ = true;
        return;
    }
    if (Window::fromPoint(screen) != getWindow()) {
        if (!insertion_.isNone()) {
            showInsertionMarker(false);
            insertion_ = {};
        }
        dragImage_->moveTo(screen);
        updateDropTarget(screen);
        return;
    }
    leaveDropTarget();
    if (reorder_) {
        GridCell cell = cellAtPoint(p.x, p.y);
        // No place before a cell of an empty grid, nor in front of a photo being dragged.
        if (cell.row < 0 || cell.column < 0 || isCellSelected(cell)) cell = {};
        if (!cell.isNone() && cell == lastItemCell()) {
            // After the last photo the bar may stand in the next place.
            const Rect thumb = thumbnailRect(cell);
            if (rowSetting_ == kAsNeeded) {
                if (p.x >= thumb.right) ++cell.column;
            } else if (p.y >= thumb.bottom) {
                ++cell.row;
            }
        }
        if (cell != insertion_) {
            showInsertionMarker(false);
            insertion_ = cell;
            showInsertionMarker(true);
        }
    }
    dragImage_->moveTo(screen);
}

void ThumbnailGrid::updateDropTarget(Point screen) {
    DropTarget* found = nullptr;
    UiElement* element = nullptr;
    for (const WeakPtr<DropTarget>& t : std::vector<WeakPtr<DropTarget>>(targets_)) {
        DropTarget* target = t.get();
        if (!target) continue;
        if (UiElement* e = target->targetAt(screen)) {
            found = target;
            element = e;
            break;
        }
    }
    if (found == currentTarget_.get() && element == currentElement_.get()) return;
    leaveDropTarget();
    if (!found) return;
    // Remembered first, so that a target that goes away in dragEnter is forgotten.
    currentTarget_ = found;
    currentElement_ = element;
    found->dragEnter(element);
}

void ThumbnailGrid::leaveDropTarget() {
    DropTarget* target = currentTarget_.get();
    if (!target) return;
    UiElement* element = currentElement_.get();
    currentTarget_ = nullptr;
    currentElement_ = nullptr;
    target->dragLeave(element);
}

void ThumbnailGrid::endDrag() {
    if (!dragging_) return;
    dragImage_.reset();
    showInsertionMarker(false);
    leaveDropTarget();
    dragging_ = false;
}

void ThumbnailGrid::dropSelection() {
    WeakPtr<DropTarget> target = currentTarget_;
    WeakPtr<UiElement> element = currentElement_;
    endDrag();
    if (DropTarget* t = target.get()) {
        t->drop(element.get(), selection());
    } else if (!insertion_.isNone()) {
        raiseCommand(kGridPhotosDropped, this);
    }
    // Read by the listeners of 6; kept no longer, so that a later drag
    // cannot drop at a place nobody pointed at.
    insertion_ = {};
}

}  // namespace lh
