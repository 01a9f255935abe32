#pragma once
// KSplitter: a grid panel: columns and rows with their own widths and
// heights (pixels; 0: the cells' minimal size and a share of what the fixed
// ones and those minimums leave), and one control per cell, placed into its
// cell's rectangle of the client area. It measures as the sum of its columns
// and rows, so every cell gets at least its minimal size.
#include "gui/controls/KControl.h"

#include <vector>

class KSplitter : public KControl {
public:
    KSplitter(KControl* parent, const KString& name);
    void SetGridSize(int32_t columns, int32_t rows);
    int32_t GetColumnCount() const { return static_cast<int32_t>(widths_.size()); }
    int32_t GetRowCount() const { return static_cast<int32_t>(heights_.size()); }
    // Cells outside the grid are ignored.
    void SetCell(KControl* control, int32_t column, int32_t row);
    KControl* GetCell(int32_t column, int32_t row) const;
    void SetColumnWidth(int32_t column, int32_t width);
    void SetRowHeight(int32_t row, int32_t height);
    // The cell's rectangle in the client area.
    KRect GetCellRect(int32_t column, int32_t row) const;
    // Places every cell's control.
    void PlaceCells();
    void UpdateRectangles() override;
    void GetContentSize(KSize& size) override;

private:
    // Starts of the columns (rows) along a client length, and the end.
    static std::vector<int32_t> Edges(const std::vector<int32_t>& sizes, const std::vector<int32_t>& minimums,
                                      int32_t start, int32_t length);
    // Per column (or row): the largest minimal size of its visible cells,
    // with their borders.
    std::vector<int32_t> Minimums(bool columns) const;
    std::vector<int32_t> widths_;
    std::vector<int32_t> heights_;
    std::vector<KControl*> cells_;  // row-major, not owned (they are children)
};
