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

std::vector<int32_t> KSplitter::Edges(const std::vector<int32_t>& sizes, const std::vector<int32_t>& minimums,
                                      int32_t start, int32_t length) {
    int32_t fixed = 0, shared = 0, needed = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        fixed += sizes[i];
        shared += sizes[i] == 0;
        if (sizes[i] == 0) needed += minimums[i];
    }
    // A shared column gets its cells' minimal width and an even share of
    // what is left beyond all of them.
    const int32_t rest = std::max(length - fixed - needed, 0);
    std::vector<int32_t> edges{start};
    int32_t sharedSeen = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        int32_t size = sizes[i];
        if (size == 0) {
            // Earlier shares round down, the last takes the remainder.
            size = minimums[i] + rest * (sharedSeen + 1) / shared - rest * sharedSeen / shared;
            ++sharedSeen;
        }
        edges.push_back(edges.back() + size);
    }
    return edges;
}

std::vector<int32_t> KSplitter::Minimums(bool columns) const {
    std::vector<int32_t> minimums(static_cast<size_t>(columns ? GetColumnCount() : GetRowCount()), 0);
    for (int32_t r = 0; r < GetRowCount(); ++r)
        for (int32_t c = 0; c < GetColumnCount(); ++c) {
            const KControl* cell = GetCell(c, r);
            if (cell == nullptr || !cell->IsVisible()) continue;
            const KPoint border = cell->GetEffectiveBorder();
            const int32_t need =
                columns ? cell->GetMinimalWidth() + 2 * border.x : cell->GetMinimalHeight() + 2 * border.y;
            int32_t& slot = minimums[static_cast<size_t>(columns ? c : r)];
            slot = std::max(slot, need);
        }
    return minimums;
}

void KSplitter::GetContentSize(KSize& size) {
    size = KSize{};
    const std::vector<int32_t> columns = Minimums(true);
    const std::vector<int32_t> rows = Minimums(false);
    for (size_t i = 0; i < columns.size(); ++i) size.width += widths_[i] != 0 ? widths_[i] : columns[i];
    for (size_t i = 0; i < rows.size(); ++i) size.height += heights_[i] != 0 ? heights_[i] : rows[i];
}

KRect KSplitter::GetCellRect(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount()) return KRect::Empty();
    const KRect& client = GetClientRect();
    const std::vector<int32_t> x = Edges(widths_, Minimums(true), client.left, static_cast<int32_t>(client.Width()));
    const std::vector<int32_t> y = Edges(heights_, Minimums(false), client.top, static_cast<int32_t>(client.Height()));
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
