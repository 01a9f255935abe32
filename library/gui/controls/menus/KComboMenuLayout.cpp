#include "gui/controls/menus/KComboMenuLayout.h"

#include <algorithm>

KComboMenuSize ComputeComboMenuSize(KComboMenuRows* rows, const KComboMenuMetrics& m) {
    KComboMenuSize out;
    int32_t R = m.rowHeight;
    int32_t W = (2 * m.checkMargin + m.checkBoxSize) * m.columnCount;
    int32_t H = m.minVisibleRows * R;
    out.columns = m.columnCount;
    out.rowHeight = R;
    if (rows == nullptr) {
        out.width = W;
        out.height = H;
        return out;
    }
    const int32_t MW = m.workArea.right - m.workArea.left + 1;
    const int32_t n = rows->GetRowCount();
    int32_t A = 0;
    for (int32_t i = 0; i < n; ++i)
        if (rows->HasSubmenu(i)) {
            out.hasSubmenus = true;
            A = m.arrowGap + m.arrowIconWidth;
            break;
        }
    if (m.itemChecks) A += m.checkBoxSize + 2 * m.checkMargin;
    out.arrowColumn = A;
    const int32_t T = m.minimalRowHeight;
    int32_t C = A + 1;
    int32_t contentWidth = 0, contentHeight = 0;
    if (m.singleColumn) {
        for (int32_t i = 0; i < n; ++i) {
            const KSize natural = rows->GetNaturalSize(i);
            C = std::max(C, natural.width + A);
            R = std::max(R, natural.height);
        }
        out.rowHeight = 0;
        out.columns = 1;
        contentWidth = C;
        contentHeight = n * R;
    } else {
        int32_t L = R - 2;
        for (int32_t i = 0; i < n; ++i) {
            const int32_t w = rows->GetWidthAtHeight(i, R - 2) + A;
            if (w > MW) {
                C = 1;
                L = 1;
                break;
            }
            C = std::max(C, w);
        }
        for (int32_t i = 0; i < n; ++i) {
            const KSize wrapped = rows->GetSizeAtWidth(i, MW - A);
            C = std::max(C, wrapped.width + A);
            L = std::max(L, wrapped.height);
        }
        const int32_t U = std::max({L + 2, T, R});
        const int32_t rowsPerColumn = std::max(1, (m.workArea.bottom - m.workArea.top + 1) / std::max(U, 1));
        C += 4;
        int32_t N = std::max(m.columnCount, (n + rowsPerColumn - 1) / rowsPerColumn);
        N = std::min(N, MW / std::max(C, 1));
        if (N < 2) N = 1;
        out.columns = N;
        out.rowHeight = U;
        out.rowsPerColumn = rowsPerColumn;
        contentHeight = U * ((n + N - 1) / N);
        contentWidth = C * N;
    }
    out.columnWidth = C;
    out.width = std::max(W, contentWidth);
    out.height = std::max(H, contentHeight);
    return out;
}

int32_t HitTestComboMenu(const KComboMenuSize& size, int32_t rowCount, int32_t x, int32_t y) {
    if (rowCount < 1 || size.columnWidth <= 0 || size.rowHeight <= 0 || y < 0) return -1;
    const int32_t column = std::clamp(x / size.columnWidth, 0, std::max(size.columns, 1) - 1);
    const int32_t row = y / size.rowHeight;
    const int32_t index = column + std::max(size.columns, 1) * row;
    return index >= 0 && index < rowCount ? index : -1;
}
