#pragma once
// The content size of the combo-edit drop-down menu: its rows measured from
// their labels and split into columns that fit the monitor's work area.
//
// In single-column mode every row keeps its natural size (rows of their own
// heights, one column). Otherwise every label is first measured at the row
// height (less 2 pixels of spacing); a label wider than the work area makes
// every label wrap at the work area's width instead (one column). The rows
// then share one fixed height (at least the style's minimal row height),
// the number of rows a column holds follows from the work area's height,
// and the column count from the row count, limited to what fits the width.
#include "gui/drawing/KRect.h"

#include <cstdint>

// How the menu measures its rows (the row labels, in the menu's drawer).
class KComboMenuRows {
public:
    virtual ~KComboMenuRows() = default;
    virtual int32_t GetRowCount() const = 0;
    virtual bool HasSubmenu(int32_t row) const = 0;
    virtual KSize GetNaturalSize(int32_t row) = 0;
    // The label's width when laid out at that height.
    virtual int32_t GetWidthAtHeight(int32_t row, int32_t height) = 0;
    // The label's height when wrapped at that width, and the width it then takes.
    virtual KSize GetSizeAtWidth(int32_t row, int32_t width) = 0;
};

struct KComboMenuMetrics {
    KRect workArea = KRect::Empty();  // the monitor's work area, inclusive
    int32_t rowHeight = 0;            // the list's row height
    int32_t minimalRowHeight = 0;     // style metric 8 in pixels
    int32_t checkBoxSize = 0;
    int32_t checkMargin = 0;
    bool itemChecks = false;
    int32_t columnCount = 1;     // the list's current column count
    int32_t minVisibleRows = 0;  // "minvisiblerows"
    int32_t arrowGap = 12;       // the submenu arrow's column besides the icon
    int32_t arrowIconWidth = 0;  // style icon 1
    bool singleColumn = false;   // mode flag bit 0
};

struct KComboMenuSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t columns = 1;
    int32_t columnWidth = 0;
    int32_t rowHeight = 0;      // the fixed row height, 0 for rows of their own heights
    int32_t rowsPerColumn = 0;  // 0 in single-column mode
    int32_t arrowColumn = 0;
    bool hasSubmenus = false;
};

KComboMenuSize ComputeComboMenuSize(KComboMenuRows* rows, const KComboMenuMetrics& metrics);

// The row under a point of the client area (x, y relative to the client's
// top left, y already moved by the scroll position), or -1.
int32_t HitTestComboMenu(const KComboMenuSize& size, int32_t rowCount, int32_t x, int32_t y);
