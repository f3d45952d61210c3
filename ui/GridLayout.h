#pragma once

#include <map>
#include <utility>
#include <vector>

#include "ui/ContainerElement.h"

namespace lh {

// A table of cells, one child each. Row heights and column widths are size
// values: 0 < v < 1 a fraction of the available length, -1 an equal share of
// what the others leave, -2 the largest child (with its margins), anything
// else fixed pixels. Rows are separated by the border width of side 16 and
// columns by that of side 32, painted in their border colours. The grid makes
// itself exactly as large as its rows and columns on every layout.
class GridLayout : public ContainerElement {
public:
    static constexpr float kAuto = -1.0f;
    static constexpr float kFitChild = -2.0f;

    GridLayout(int32_t rows, int32_t columns, bool transparent = true);

    // A child already in that cell stays a child but leaves the table. Cells
    // outside the counts keep their child unplaced.
    virtual void addChildAt(UiElement* child, int32_t row, int32_t column);
    // The cell after the last occupied one.
    void addChild(UiElement* child) override;
    void removeChild(UiElement* child) override;
    void layoutChild(UiElement* child) override;
    void layoutAll() override;
    void onSizeChanged() override;
    void paintBorder(Canvas& canvas) override;

    int32_t rowCount() const { return static_cast<int32_t>(rowSizes_.size()); }
    int32_t columnCount() const { return static_cast<int32_t>(columnSizes_.size()); }
    // Removes the children of cells outside the new counts and drops the sizes
    // of removed rows (columns).
    void setRowCount(int32_t n);
    void setColumnCount(int32_t n);
    void addRows(int32_t k) { setRowCount(rowCount() + k); }
    void addColumns(int32_t k) { setColumnCount(columnCount() + k); }
    int32_t addRow();
    int32_t addColumn();

    // An index outside the counts changes nothing.
    void setRowSize(int32_t index, float value);
    void setColumnSize(int32_t index, float value);
    void setAllRowSizes(float value);
    void setAllColumnSizes(float value);
    // 0 outside the counts.
    int32_t rowHeight(int32_t index) const;
    int32_t columnWidth(int32_t index) const;
    void setRowOffset(int32_t index, float value);
    void setCellPadding(int32_t pixels);

    UiElement* childInCell(int32_t row, int32_t column) const;
    // Computes the lengths and gives the grid the size they make.
    void fitToContent();

private:
    void computeSizes(bool rowsAxis);
    void dropCellsOutside();

    int32_t cellPadding_ = 0;
    std::map<std::pair<int32_t, int32_t>, WeakPtr<UiElement>> cells_;
    std::vector<float> rowSizes_;
    std::vector<float> columnSizes_;
    std::vector<int32_t> rowHeights_;
    std::vector<int32_t> columnWidths_;
    std::vector<int32_t> rowOffsets_;
    // A fit changes the grid's size, and the size change fits again. Fractions
    // adding up to less than one with no automatic entry shrink the grid on
    // every fit, so nested fits stop at this depth.
    static constexpr int32_t kMaxNestedFits = 4;
    int32_t fitting_ = 0;
};

}  // namespace lh
