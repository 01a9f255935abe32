// The combo-edit menu's content size: rows split into columns that fit the
// work area, the fallback to wrapped labels, single-column mode, hit tests.
#include "gui/controls/menus/KComboMenuLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Rows of fixed label sizes; a label wraps at a width by growing in height.
struct FixedRows : KComboMenuRows {
    explicit FixedRows(std::vector<KSize> sizes) : sizes(std::move(sizes)) {}
    int32_t GetRowCount() const override { return static_cast<int32_t>(sizes.size()); }
    bool HasSubmenu(int32_t row) const override { return row == submenuRow; }
    KSize GetNaturalSize(int32_t row) override { return sizes[static_cast<size_t>(row)]; }
    int32_t GetWidthAtHeight(int32_t row, int32_t) override { return sizes[static_cast<size_t>(row)].width; }
    KSize GetSizeAtWidth(int32_t row, int32_t width) override {
        const KSize s = sizes[static_cast<size_t>(row)];
        const int32_t lines = (s.width + width - 1) / std::max(width, 1);
        return KSize{std::min(s.width, width), s.height * lines};
    }
    std::vector<KSize> sizes;
    int32_t submenuRow = -1;
};

KComboMenuMetrics Metrics(int32_t width, int32_t height) {
    KComboMenuMetrics m;
    m.workArea = KRect{0, 0, width - 1, height - 1};
    m.rowHeight = 20;
    m.minimalRowHeight = 16;
    return m;
}

}  // namespace

TEST(KComboMenuLayout, FortyRowsOfTwentyFillTwoColumnsOfTwentyFive) {
    FixedRows rows(std::vector<KSize>(40, KSize{60, 18}));
    const KComboMenuSize size = ComputeComboMenuSize(&rows, Metrics(800, 500));
    EXPECT_EQ(size.rowsPerColumn, 25);
    EXPECT_EQ(size.columns, 2);
    EXPECT_EQ(size.rowHeight, 20);
    EXPECT_EQ(size.height, 400);
    // No submenus and no checks: no arrow column; the widest label and the
    // columns' spacing of 4 (the start value of 1 is below every label).
    EXPECT_EQ(size.arrowColumn, 0);
    EXPECT_EQ(size.columnWidth, 64);
    EXPECT_EQ(size.width, 128);
    // Below the last row of the last column: no row.
    EXPECT_EQ(HitTestComboMenu(size, 40, 70, 19 * 20 + 5), 39);
    EXPECT_EQ(HitTestComboMenu(size, 40, 70, 20 * 20 + 5), -1);
    EXPECT_EQ(HitTestComboMenu(size, 40, 5, 5), 0);
    EXPECT_EQ(HitTestComboMenu(size, 40, 70, 5), 1);
}

TEST(KComboMenuLayout, ARowWiderThanTheWorkAreaWrapsEveryLabelIntoOneColumn) {
    FixedRows rows({{300, 18}, {900, 18}, {100, 18}});
    const KComboMenuSize size = ComputeComboMenuSize(&rows, Metrics(400, 500));
    EXPECT_EQ(size.columns, 1);
    EXPECT_EQ(size.rowHeight, 18 * 3 + 2);  // the wrapped label's three lines
    EXPECT_EQ(size.columnWidth, 400 + 4);
    EXPECT_EQ(size.height, 3 * size.rowHeight);
}

TEST(KComboMenuLayout, SingleColumnRowsKeepTheirNaturalSizeAndSubmenusAddTheArrowColumn) {
    FixedRows rows({{50, 30}, {120, 10}});
    rows.submenuRow = 1;
    KComboMenuMetrics m = Metrics(800, 500);
    m.singleColumn = true;
    m.arrowIconWidth = 8;
    const KComboMenuSize size = ComputeComboMenuSize(&rows, m);
    EXPECT_TRUE(size.hasSubmenus);
    EXPECT_EQ(size.arrowColumn, 20);
    EXPECT_EQ(size.columns, 1);
    EXPECT_EQ(size.rowHeight, 0);
    EXPECT_EQ(size.columnWidth, 140);
    EXPECT_EQ(size.height, 2 * 30);
    // Without rows: the check columns and the minimal visible rows only.
    KComboMenuMetrics empty = Metrics(800, 500);
    empty.minVisibleRows = 3;
    empty.checkBoxSize = 10;
    empty.checkMargin = 2;
    const KComboMenuSize none = ComputeComboMenuSize(nullptr, empty);
    EXPECT_EQ(none.width, 14);
    EXPECT_EQ(none.height, 60);
}
