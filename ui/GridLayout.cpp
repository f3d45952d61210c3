/*
 * Arranges children in rows and columns whose sizes are pixels, fractions, shares of the leftover
 * space or fitted to the children. cells_ maps a row and column to a child it does not keep alive,
 * and the size, length and offset vectors run parallel to the rows and columns. Changes to these
 * end in layoutAll, where fitToContent computes the lengths and resizes the grid before the
 * children are placed. Because that resize can come back through onSizeChanged, fitting_ limits
 * how deep it nests.
 */
#include "ui/GridLayout.h"

#include <algorithm>

#include "ui/Placement.h"

namespace lh {

// Negative counts become zero. Rows and columns start as kAuto and so share the space evenly.
GridLayout::GridLayout(int32_t rows, int32_t columns, bool transparent)
    : ContainerElement(0, transparent),
      rowSizes_(std::max(rows, 0), kAuto),
      columnSizes_(std::max(columns, 0), kAuto),
      rowHeights_(std::max(rows, 0), 0),
      columnWidths_(std::max(columns, 0), 0),
      rowOffsets_(std::max(rows, 0), 0) {}

UiElement* GridLayout::childInCell(int32_t row, int32_t column) const {
    auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : it->second.get();
}

void GridLayout::addChildAt(UiElement* child, int32_t row, int32_t column) {
    if (!child) return;
    // The child has no cell yet, so the grid is marked busy while the base class adds it; the
    // layout runs at the end.
    setLayoutBusy(true);
    ContainerElement::addChild(child);
    setLayoutBusy(false);
    cells_[{row, column}] = child;
    Alignment a = child->getAlignment();
    // Only an axis left unset is centred; kAlignKeep stands for the one the child already chose.
    if (a.h == kAlignUnset || a.v == kAlignUnset)
        child->setAlignment(a.h == kAlignUnset ? kAlignCenter : kAlignKeep,
                            a.v == kAlignUnset ? kAlignCenter : kAlignKeep);
    layoutAll();
}

void GridLayout::addChild(UiElement* child) {
    // Cells whose child has gone do not count as occupied.
    std::erase_if(cells_, [](const auto& cell) { return !cell.second.get(); });
    int32_t row = 0, column = 0;
    if (!cells_.empty()) {
        // Keys sort by row, then column, so the last one is the furthest occupied cell and earlier
        // gaps are not filled. With three columns, a last child at (0, 2) sends the next to (1,
        // 0). No row is added here, and layoutAll places only cells within the present counts.
        auto last = cells_.rbegin()->first;
        row = last.first;
        column = last.second + 1;
        if (column >= columnCount()) {
            column = 0;
            ++row;
        }
    }
    addChildAt(child, row, column);
}

void GridLayout::removeChild(UiElement* child) {
    auto it = std::find_if(cells_.begin(), cells_.end(),
                           [child](const auto& c) { return c.second.get() == child; });
    // The cell goes before the layout runs, so the departing child is no longer measured or
    // placed.
    if (it != cells_.end()) {
        cells_.erase(it);
        layoutAll();
    }
    ContainerElement::removeChild(child);
}

void GridLayout::dropCellsOutside() {
    // References keep the children alive until the loop over cells_ is done. They are then removed
    // through the base class, since their cells are already gone and the caller lays out once
    // afterwards.
    std::vector<RefPtr<UiElement>> outside;
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (it->first.first >= rowCount() || it->first.second >= columnCount() ||
            !it->second.get()) {
            if (UiElement* child = it->second.get()) outside.emplace_back(child);
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& child : outside) ContainerElement::removeChild(child.get());
}

void GridLayout::setRowCount(int32_t n) {
    n = std::max(n, 0);
    if (n == rowCount()) return;
    // The vectors are resized first because dropCellsOutside tests the cells against the new
    // count.
    rowSizes_.resize(n, kAuto);
    rowHeights_.resize(n, 0);
    rowOffsets_.resize(n, 0);
    dropCellsOutside();
    layoutAll();
}

void GridLayout::setColumnCount(int32_t n) {
    n = std::max(n, 0);
    if (n == columnCount()) return;
    columnSizes_.resize(n, kAuto);
    columnWidths_.resize(n, 0);
    dropCellsOutside();
    layoutAll();
}

int32_t GridLayout::addRow() {
    setRowCount(rowCount() + 1);
    return rowCount() - 1;
}

int32_t GridLayout::addColumn() {
    setColumnCount(columnCount() + 1);
    return columnCount() - 1;
}

void GridLayout::setRowSize(int32_t index, float value) {
    if (index < 0 || index >= rowCount()) return;
    rowSizes_[index] = value;
    layoutAll();
}

void GridLayout::setColumnSize(int32_t index, float value) {
    if (index < 0 || index >= columnCount()) return;
    columnSizes_[index] = value;
    layoutAll();
}

void GridLayout::setAllRowSizes(float value) {
    std::fill(rowSizes_.begin(), rowSizes_.end(), value);
    layoutAll();
}

void GridLayout::setAllColumnSizes(float value) {
    std::fill(columnSizes_.begin(), columnSizes_.end(), value);
    layoutAll();
}

int32_t GridLayout::rowHeight(int32_t index) const {
    return index >= 0 && index < rowCount() ? rowHeights_[index] : 0;
}

int32_t GridLayout::columnWidth(int32_t index) const {
    return index >= 0 && index < columnCount() ? columnWidths_[index] : 0;
}

void GridLayout::setRowOffset(int32_t index, float value) {
    if (index < 0 || index >= rowCount()) return;
    rowOffsets_[index] = static_cast<int32_t>(value);
    layoutAll();
}

void GridLayout::setCellPadding(int32_t pixels) {
    cellPadding_ = pixels;
    layoutAll();
}

// Works in two passes: the first settles pixel, fractional and fitted sizes and counts the kAuto
// ones, the second divides what remains among those.
void GridLayout::computeSizes(bool rowsAxis) {
    const int32_t count = rowsAxis ? rowCount() : columnCount();
    const std::vector<float>& sizes = rowsAxis ? rowSizes_ : columnSizes_;
    std::vector<int32_t>& lengths = rowsAxis ? rowHeights_ : columnWidths_;
    const Rect inner = getInnerRect();
    const int32_t gap = getBorderWidth(rowsAxis ? kSideRowGap : kSideColumnGap);
    // Gaps come off before fractions are taken: an inner width of 320 with three columns and gaps
    // of 10 leaves 300, so 0.25 gives 75 pixels.
    const int32_t available =
        (rowsAxis ? inner.height() : inner.width()) - std::max(count - 1, 0) * gap;

    int32_t rest = available, autos = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float v = sizes[i];
        int32_t length = 0;
        // Tested before the markers, so kAuto and kFitChild must lie outside the open range from 0
        // to 1.
        if (v > 0.0f && v < 1.0f) {
            length = static_cast<int32_t>(v * static_cast<float>(available));
        } else if (v == kAuto) {
            ++autos;
        } else if (v == kFitChild) {
            // The largest child with its margins decides: a height of 40 with margins of 3 and 5
            // needs 48. Without children the length stays 0.
            for (const auto& [cell, weak] : cells_) {
                UiElement* child = weak.get();
                if (!child || (rowsAxis ? cell.first : cell.second) != i) continue;
                Size s = child->getSize();
                int32_t extent =
                    rowsAxis ? s.height + child->getMargin(kSideTop) + child->getMargin(kSideBottom)
                             : s.width + child->getMargin(kSideLeft) + child->getMargin(kSideRight);
                length = std::max(length, extent);
            }
        } else {
            length = static_cast<int32_t>(v);
        }
        lengths[i] = length;
        rest -= length;
    }
    // When the other sizes use up the space, kAuto entries keep a length of 0.
    if (rest >= 1 && autos >= 1) {
        for (int32_t i = 0; i < count; ++i) {
            if (sizes[i] != kAuto) continue;
            // Dividing the remainder by the entries still to serve loses no pixel: 100 over three
            // gives 33, 33 and 34.
            int32_t share = rest / autos;
            lengths[i] = share;
            --autos;
            rest -= share;
        }
    }
}

void GridLayout::fitToContent() {
    computeSizes(true);
    computeSizes(false);
    Rect outer = getBorders().outerWidths();
    int32_t width =
        outer.left + outer.right + std::max(columnCount() - 1, 0) * getBorderWidth(kSideColumnGap);
    for (int32_t w : columnWidths_) width += w;
    int32_t height =
        outer.top + outer.bottom + std::max(rowCount() - 1, 0) * getBorderWidth(kSideRowGap);
    for (int32_t h : rowHeights_) height += h;
    // Setting the size only when it differs ends the nesting as soon as the content fits.
    if (width != getSize().width || height != getSize().height) {
        ++fitting_;
        setSize(width, height);
        --fitting_;
    }
}

void GridLayout::layoutAll() {
    setLayoutBusy(true);
    fitToContent();
    const Rect inner = getInnerRect();
    const int32_t rowGap = getBorderWidth(kSideRowGap), columnGap = getBorderWidth(kSideColumnGap);
    int32_t y = inner.top;
    for (int32_t i = 0; i < rowCount(); ++i) {
        int32_t x = inner.left;
        // A fitted row took its height from its children, so clamping is turned off for it.
        bool clampV = rowSizes_[i] != kFitChild;
        for (int32_t j = 0; j < columnCount(); ++j) {
            bool clampH = columnSizes_[j] != kFitChild;
            if (UiElement* child = childInCell(i, j)) {
                // The row offset moves only this row's children; y is left alone, so later rows
                // stay where they are.
                Rect cell{x, y + rowOffsets_[i], x + columnWidths_[j],
                          y + rowOffsets_[i] + rowHeights_[i]};
                cell = {cell.left + cellPadding_, cell.top + cellPadding_,
                        cell.right - cellPadding_, cell.bottom - cellPadding_};
                placeChild(child, cell, clampH, clampV);
            }
            x += columnWidths_[j] + columnGap;
        }
        y += rowHeights_[i] + rowGap;
    }
    setLayoutBusy(false);
}

void GridLayout::layoutChild(UiElement*) {
    // One child's change can resize a fitted row or column and shift the cells after it, so the
    // whole grid is laid out again.
    layoutAll();
}

void GridLayout::onSizeChanged() {
    // Fractions are taken of the current size, so without borders a single row of 0.5 would shrink
    // at each nested fit, from 200 to 100 to 50. This limit stops it.
    if (fitting_ >= kMaxNestedFits) return;
    fitToContent();
    ContainerElement::onSizeChanged();
}

void GridLayout::paintBorder(Canvas& canvas) {
    ContainerElement::paintBorder(canvas);
    const Rect inner = getInnerRect();
    const int32_t columnGap = getBorderWidth(kSideColumnGap), rowGap = getBorderWidth(kSideRowGap);
    if (columnGap > 0) {
        int32_t x = inner.left;
        // Bands are drawn only between columns, none after the last. The steps must match those in
        // layoutAll, or the bands would run over the cells.
        for (int32_t j = 0; j + 1 < columnCount(); ++j) {
            x += columnWidths_[j];
            canvas.fillRect({x, inner.top, x + columnGap, inner.bottom},
                            getBorderColor(kSideColumnGap));
            x += columnGap;
        }
    }
    // Drawn after the column bands, so the row colour wins where they cross.
    if (rowGap > 0) {
        int32_t y = inner.top;
        for (int32_t i = 0; i + 1 < rowCount(); ++i) {
            y += rowHeights_[i];
            canvas.fillRect({inner.left, y, inner.right, y + rowGap}, getBorderColor(kSideRowGap));
            y += rowGap;
        }
    }
}

}  // namespace lh
