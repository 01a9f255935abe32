#include "gui/graphs/scales/KScalePainter.h"

#include <algorithm>
#include <cmath>

namespace {

void Mark(KDrawer& drawer, const KRect& axis, bool horizontal, double pixel, int32_t length, KColor colour) {
    const auto at = static_cast<int32_t>(std::floor(pixel));
    const KRect mark = horizontal ? KRect{at, axis.top, at, axis.top + length - 1}
                                  : KRect{axis.right - length + 1, at, axis.right, at};
    drawer.FillRectangle(mark.Intersected(axis), colour);
}

}  // namespace

void PaintScaleLayout(KDrawer& drawer, const KScaleLayout& layout, const KRect& axis, int32_t orientation,
                      const KScalePaintStyle& style) {
    const bool horizontal = orientation == 1;
    for (const KScaleTick& tick : layout.ticks)
        Mark(drawer, axis, horizontal, tick.pixel, style.tickLength, style.tickColour);
    const int32_t room = style.labelTickLength + 2;
    for (const KPlacedScaleLabel* placed : layout.labels) {
        const KTextLabelData* data = placed->label.Data();
        if (data == nullptr) continue;
        Mark(drawer, axis, horizontal, placed->pixel, style.labelTickLength, style.tickColour);
        KRect area = placed->area;
        // Keep the text clear of the marks and inside the axis.
        if (horizontal)
            area.top = std::min(area.bottom, area.top + room);
        else
            area.right = std::max(area.left, area.right - room);
        if (!horizontal) {
            const int32_t shift = std::max(0, axis.top - area.top) - std::max(0, area.bottom - axis.bottom);
            area = area.Moved(0, shift);
        } else {
            const int32_t shift = std::max(0, axis.left - area.left) - std::max(0, area.right - axis.right);
            area = area.Moved(shift, 0);
        }
        if (area.IsEmpty()) continue;
        data->Paint(drawer, area, 5, 255);
    }
}
