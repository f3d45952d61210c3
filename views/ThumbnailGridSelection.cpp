// The selection part of ThumbnailGrid: clicks, the rubber band with its
// auto-scroll, and the arrow keys.

#include <algorithm>

#include "library/ItemCollection.h"
#include "platform/TimerService.h"
#include "views/ThumbnailGrid.h"

namespace lh {

// The cell comes from dividing by the pitch: with a row pitch of 110 and firstRow_ 4, y = 250
// gives row 4 + 2 = 6. The margin around the thumbnail counts as a miss.
GridCell ThumbnailGrid::hitTest(int32_t x, int32_t y) {
    // Thumbnails never leave their cells, so only the cell under the point can hold it.
    const int32_t rowStep = rowPitch(), columnStep = columnPitch();
    // Negative coordinates must go first, because integer division rounds towards zero and y = -5
    // would otherwise count as the first visible row.
    if (rowStep <= 0 || columnStep <= 0 || x < 0 || y < 0) return {};
    const GridCell cell{firstRow_ + y / rowStep, firstColumn_ + x / columnStep};
    if (!isCellVisible(cell)) return {};
    return thumbnailRect(cell).contains({x, y}) ? cell : GridCell{};
}

void ThumbnailGrid::selectCell(const GridCell& cell) {
    SelectionModel* model = selection();
    if (!model) return;
    if (RefPtr<PhotoItem> item = itemAt(cell)) model->select(item->id(), true);
}

void ThumbnailGrid::deselectCell(const GridCell& cell) {
    SelectionModel* model = selection();
    if (!model) return;
    if (RefPtr<PhotoItem> item = itemAt(cell)) model->deselect(item->id(), true);
}

bool ThumbnailGrid::isCellSelected(const GridCell& cell) {
    SelectionModel* model = selection();
    // Leaves before itemAt, which may build a thumbnail just to answer for an empty selection.
    if (!model || model->count() == 0) return false;
    RefPtr<PhotoItem> item = itemAt(cell);
    return item && model->contains(item->id());
}

// Adds to the selection without emptying it, so callers wanting the range alone clear first. The
// ends may come in either order, and the upper one is cut to the last item: with 5 items, 3 to 20
// selects 3 and 4. An empty collection makes high -1 and the loop does not run.
void ThumbnailGrid::selectRange(const GridCell& from, const GridCell& to) {
    ItemCollection* items = collection();
    SelectionModel* model = selection();
    if (!items || !model) return;
    const int32_t a = rawIndex(from), b = rawIndex(to);
    if (a < 0 || b < 0) return;
    const int32_t low = std::min(a, b);
    const int32_t high = std::min(std::max(a, b), items->count() - 1);
    // The keys are enough to select: no item is read and no thumbnail made.
    items->ensureOrder();
    for (int32_t index = low; index <= high; ++index) {
        const Uuid key = items->orderKeyAt(index);
        if (!key.isNil()) model->select(key, true);
    }
}

void ThumbnailGrid::selectAll() {
    // The second corner lies one past the grid on both axes; selectRange lowers it to the last
    // item.
    selectRange({0, 0}, {rowCount(), columnCount()});
}

void ThumbnailGrid::clearSelectionFrames() {
    SelectionModel* model = selection();
    if (!model || model->count() == 0) return;
    const GridCell first = firstVisibleCell(), last = lastVisibleCell();
    const int64_t visibleCells =
        int64_t{last.row - first.row + 1} * int64_t{last.column - first.column + 1};
    // Example: rows 4 to 7 and columns 0 to 5 make 24 visible cells, so 25 selected photos repaint
    // the whole client area, while 24 are erased ring by ring.
    if (model->count() > visibleCells) {
        invalidate(nullptr);
    } else {
        // Must run before the model is cleared, since its keys are what leads to the cells with
        // rings.
        for (const Uuid& key : model->keys()) eraseSelectionFrame(cellOfItem(key));
    }
    clearingFrames_ = true;
    model->clear();
    clearingFrames_ = false;
}

// A plain click leaves one photo selected and moves the anchor to it. Shift keeps the anchor, so
// the next Shift click spans from the same place; with Ctrl as well, the range joins what was
// selected. Over empty space the anchor and focus stay, and without Ctrl the selection is emptied.
void ThumbnailGrid::clickSelect() {
    selectionChanged_ = false;
    if (!ctrlAtLast()) clearSelectionFrames();
    const Point p = cursorPos();
    const GridCell cell = hitTest(p.x, p.y);
    if (RefPtr<PhotoItem> item = itemAt(cell)) {
        if (shiftAtLast()) {
            selectRange(anchor_, cell);
        } else {
            // Without Ctrl the selection was just emptied, so the deselecting branch serves Ctrl
            // clicks only.
            if (!isCellSelected(cell))
                selectCell(cell);
            else if (ctrlAtLast())
                deselectCell(cell);
            anchor_ = cell;
        }
        focus_ = cell;
        announceFocus();
    }
    if (selectionChanged_) raiseCommand(kGridSelectionChanged, this);
}

void ThumbnailGrid::onClick(int32_t code) {
    // A listener may drop the last hold on the grid.
    RefPtr<ThumbnailGrid> keep;
    if (refCount() > 0) keep = this;
    InputElement::onClick(code);
    switch (code) {
        case kClickLeftDown:
            leftPress();
            break;
        case kClickLeftUp:
            leftRelease();
            break;
        case kClickRightDown:
            endDrag();
            break;
        case kClickLeftDouble:
            doubleClick();
            break;
        default:
            break;
    }
}

void ThumbnailGrid::onMouseState(int32_t code) {
    if (code != kMouseMoved) return;
    if (band_.active)
        trackRubberBand();
    else if (hasCapture())
        trackDrag();
}

void ThumbnailGrid::leftPress() {
    const Point p = cursorPos();
    const GridCell cell = hitTest(p.x, p.y);
    RefPtr<PhotoItem> item = itemAt(cell);
    // Remembers that the press already applied the click, so that leftRelease does not apply it
    // again. Ctrl presses wait for the release, where they toggle.
    pressedSelected_ = !ctrlAtLast() && item && !isCellSelected(cell);
    if (!band_.active && !item) {
        band_.active = true;
        band_.drawn = false;
        band_.offset = {};
        band_.rect = {};
        selectionChanged_ = false;
    }
    // At once, so that a drag started from an unselected photo carries it.
    if (pressedSelected_) clickSelect();
}

void ThumbnailGrid::leftRelease() {
    if (band_.active) {
        if (!band_.drawn && !pressedSelected_) clickSelect();  // a click on empty space
        endRubberBand();
        if (selectionChanged_) raiseCommand(kGridSelectionChanged, this);
        return;
    }
    // A release that ends a drag is a drop and does not count as a click.
    if (dragging_) {
        dropSelection();
        return;
    }
    // A press on a selected photo changes the selection only now, so that a
    // drag from it could carry the whole selection.
    if (!pressedSelected_) clickSelect();
}

void ThumbnailGrid::doubleClick() {
    const Point p = cursorPos();
    if (itemAt(hitTest(p.x, p.y))) raiseCommand(kGridItemDoubleClicked, this);
}

GridCell ThumbnailGrid::bandCell(int32_t x, int32_t y) {
    // A band reaching before the first cell starts at the first one.
    const GridCell cell = cellAtPoint(std::max(x, -firstColumn_ * columnPitch()),
                                      std::max(y, -firstRow_ * rowPitch()));
    return {std::max(cell.row, 0), std::max(cell.column, 0)};
}

void ThumbnailGrid::trackRubberBand() {
    if (!collection() || !selection()) return;
    updateAutoScroll();
    // The offset keeps the band's fixed corner on the photos where the press happened, even after
    // they scrolled.
    const Point a = mouseDownPos() + band_.offset;
    const Point b = cursorPos();
    const Rect next{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (next == band_.rect) return;
    // Read before the call below resets the flag.
    const bool wasDrawn = band_.drawn;
    drawRubberBand(false);
    band_.rect = {};
    // One side is enough: a 40 by 2 band selects, a 4 by 4 one does not.
    if (next.width() < kBandMinimum && next.height() < kBandMinimum) return;
    // Runs whenever the band goes from hidden to drawn, so also after an auto-scroll step; the
    // loop then selects again from the whole band, including cells scrolled out of view.
    if (!wasDrawn && !ctrlAtPress() && !shiftAtPress()) clearSelectionFrames();
    const GridCell from = bandCell(next.left, next.top);
    const GridCell to = bandCell(next.right, next.bottom);
    for (int32_t row = from.row; row <= to.row; ++row)
        for (int32_t column = from.column; column <= to.column; ++column) {
            const GridCell cell{row, column};
            if (!itemAt(cell)) continue;
            // A band that touches only a cell's margin does not select its photo.
            if (thumbnailRect(cell).intersects(next))
                selectCell(cell);
            else
                deselectCell(cell);
        }
    band_.rect = next;
    drawRubberBand(true);
}

// Only flips the flag and invalidates the outline of the current rectangle. Hide the band before
// changing band_.rect, and set the new rectangle before showing it, or the wrong pixels are
// repainted.
void ThumbnailGrid::drawRubberBand(bool show) {
    if (band_.drawn == show) return;
    band_.drawn = show;
    invalidateOutline(band_.rect);
}

void ThumbnailGrid::invalidateOutline(const Rect& r) {
    if (r.isEmpty()) return;
    // The four edges alone, so the cells inside the band are not painted again.
    const Rect edges[] = {{r.left, r.top, r.right, r.top + 1},
                          {r.left, r.bottom - 1, r.right, r.bottom},
                          {r.left, r.top, r.left + 1, r.bottom},
                          {r.right - 1, r.top, r.right, r.bottom}};
    for (const Rect& edge : edges) invalidate(&edge);
}

void ThumbnailGrid::endRubberBand() {
    if (!band_.active) return;
    drawRubberBand(false);
    band_.active = false;
    band_.rect = {};
    stopAutoScroll();
}

void ThumbnailGrid::updateAutoScroll() {
    if (getInnerRect().contains(cursorPos())) {
        stopAutoScroll();
        return;
    }
    // A running timer is left alone; restarting it on every mouse move would keep putting off its
    // tick.
    if (!band_.timer) band_.timer = TimerService::start(&autoScroll_, kAutoScrollMs);
}

void ThumbnailGrid::stopAutoScroll() {
    if (band_.timer) TimerService::stop(&autoScroll_, band_.timer);
    band_.timer = 0;
}

void ThumbnailGrid::AutoScrollClock::onTimer(uint32_t id) {
    grid->onAutoScrollTimer(id);
}

void ThumbnailGrid::onAutoScrollTimer(uint32_t id) {
    // Ignores a tick from a timer that has since been stopped or replaced.
    if (id != band_.timer) return;
    RefPtr<ThumbnailGrid> keep;
    if (refCount() > 0) keep = this;
    const Rect inner = getInnerRect();
    const Point p = cursorPos();
    // Only along the axis that grows: the other one never scrolls.
    const int32_t columnStep =
        columnSetting_ == kAsNeeded ? (p.x < 0 ? -1 : (p.x > inner.right ? 1 : 0)) : 0;
    const int32_t rowStep =
        rowSetting_ == kAsNeeded ? (p.y < 0 ? -1 : (p.y > inner.bottom ? 1 : 0)) : 0;
    if (columnStep == 0 && rowStep == 0) return;
    bool moved = false;
    if (columnStep != 0 && canScroll(0, columnStep)) {
        // The photos move against the scroll direction: one row down with a pitch of 110 takes a
        // press point at y = 200 to y = 90.
        band_.offset.x -= columnStep * columnPitch();
        moved = true;
    }
    if (rowStep != 0 && canScroll(rowStep, 0)) {
        band_.offset.y -= rowStep * rowPitch();
        moved = true;
    }
    if (!moved) return;
    // The outline has to go before scrollBy shifts the pixels under it.
    drawRubberBand(false);
    band_.rect = {};
    scrollBy(rowStep, columnStep);
    onMouseState(kMouseMoved);  // the band drawn again over the scrolled photos
}

// Works on a copy of the focus cell, so a step that leaves the grid returns with nothing changed.
// Along an axis set to kAsNeeded the step stops at the edge; otherwise it wraps into the
// neighbouring line: with 4 fixed columns, left from row 2, column 0 goes to row 1, column 3.
void ThumbnailGrid::moveFocus(int32_t direction, bool extend) {
    selectionChanged_ = false;
    GridCell cell = focus_;
    const int32_t rows = rowCount(), columns = columnCount();
    switch (direction) {
        case kLeft:
            if (--cell.column < 0) {
                if (columnSetting_ == kAsNeeded) return;
                cell.column = columns - 1;
                if (--cell.row < 0) return;
            }
            break;
        case kRight:
            if (++cell.column >= columns) {
                if (columnSetting_ == kAsNeeded) return;
                cell.column = 0;
                if (++cell.row >= rows) return;
            }
            break;
        case kDown:
            if (++cell.row >= rows) {
                if (rowSetting_ == kAsNeeded) return;
                cell.row = 0;
                if (++cell.column >= columns) return;
            }
            break;
        case kUp:
            if (--cell.row < 0) {
                if (rowSetting_ == kAsNeeded) return;
                cell.row = rows - 1;
                if (--cell.column < 0) return;
            }
            break;
        default:
            return;
    }
    // A step onto an empty cell after the last photo keeps focus and selection, though the grid
    // still scrolls to that cell.
    if (itemAt(cell)) {
        clearSelectionFrames();
        if (extend) {
            // The anchor stays, so further steps can lengthen or shorten the range.
            selectRange(anchor_, cell);
        } else {
            selectCell(cell);
            anchor_ = cell;
        }
        focus_ = cell;
        announceFocus();
    }
    scrollToCell(cell);
    if (selectionChanged_) raiseCommand(kGridSelectionChanged, this);
}

}  // namespace lh
