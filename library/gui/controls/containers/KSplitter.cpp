#include "gui/controls/containers/KSplitter.h"

#include <algorithm>

KSplitter::KSplitter(KControl* parent, const KString& name) : KControl(parent, name) {
    SetControlType(kControlTypeNoBackground);
    SetStateBit(1, 1, false);
}

void KSplitter::SetGridSize(int32_t columns, int32_t rows) {
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    std::vector<KControl*> cells(static_cast<size_t>(columns) * static_cast<size_t>(rows), nullptr);
    for (int32_t r = 0; r < std::min(rows, GetRowCount()); ++r)
        for (int32_t c = 0; c < std::min(columns, GetColumnCount()); ++c)
            cells[static_cast<size_t>(r * columns + c)] = GetCell(c, r);
    cells_ = std::move(cells);
    widths_.resize(static_cast<size_t>(columns), 0);
    heights_.resize(static_cast<size_t>(rows), 0);
}

void KSplitter::SetCell(KControl* control, int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount()) return;
    cells_[static_cast<size_t>(row * GetColumnCount() + column)] = control;
}

KControl* KSplitter::GetCell(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount()) return nullptr;
    return cells_[static_cast<size_t>(row * GetColumnCount() + column)];
}

void KSplitter::SetColumnWidth(int32_t column, int32_t width) {
    if (column >= 0 && column < GetColumnCount()) widths_[static_cast<size_t>(column)] = std::max(width, 0);
}

void KSplitter::SetRowHeight(int32_t row, int32_t height) {
    if (row >= 0 && row < GetRowCount()) heights_[static_cast<size_t>(row)] = std::max(height, 0);
}

std::vector<int32_t> KSplitter::Edges(const std::vector<int32_t>& sizes, int32_t start, int32_t length) {
    int32_t fixed = 0, shared = 0;
    for (int32_t s : sizes) {
        fixed += s;
        shared += s == 0;
    }
    const int32_t rest = std::max(length - fixed, 0);
    std::vector<int32_t> edges{start};
    int32_t sharedSeen = 0;
    for (int32_t s : sizes) {
        int32_t size = s;
        if (s == 0) {
            // Earlier shares round down, the last takes the remainder.
            size = rest * (sharedSeen + 1) / shared - rest * sharedSeen / shared;
            ++sharedSeen;
        }
        edges.push_back(edges.back() + size);
    }
    return edges;
}

KRect KSplitter::GetCellRect(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount()) return KRect::Empty();
    const KRect& client = GetClientRect();
    const std::vector<int32_t> x = Edges(widths_, client.left, static_cast<int32_t>(client.Width()));
    const std::vector<int32_t> y = Edges(heights_, client.top, static_cast<int32_t>(client.Height()));
    return KRect{x[static_cast<size_t>(column)], y[static_cast<size_t>(row)], x[static_cast<size_t>(column) + 1] - 1,
                 y[static_cast<size_t>(row) + 1] - 1};
}

void KSplitter::PlaceCells() {
    for (int32_t r = 0; r < GetRowCount(); ++r)
        for (int32_t c = 0; c < GetColumnCount(); ++c)
            if (KControl* control = GetCell(c, r)) control->PlaceInRect(GetCellRect(c, r));
}

void KSplitter::UpdateRectangles() {
    KControl::UpdateRectangles();
    PlaceCells();
}
