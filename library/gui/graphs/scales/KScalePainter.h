#pragma once
// Drawing a laid-out scale: the written labels in their areas and a short
// mark at every tick, both against the axis edge that faces the plot (the
// right edge of a vertical axis, the top edge of a horizontal one).
#include "gui/drawing/KDrawer.h"
#include "gui/graphs/scales/KScaleLayout.h"

#include <cstdint>

struct KScalePaintStyle {
    int32_t tickLength = 3;       // pixels of a tick mark
    int32_t labelTickLength = 5;  // pixels of the mark beside a written label
    KColor tickColour = KColor(0xFF808080u);
};

void PaintScaleLayout(KDrawer& drawer, const KScaleLayout& layout, const KRect& axis, int32_t orientation,
                      const KScalePaintStyle& style);
