// The rectangle outline and the filled rectangle of the software drawer.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/shapes/KShapePixel.h"
#include "gui/drawing/software/shapes/KShapes.h"

namespace kshape {

void DrawRectangleOutline(KBitmap& target, KRect rect, KColor colour, KDrawMode mode) {
    WithModePixel(mode, colour, [&](const auto& op) {
        const auto plot = ClippedPlot(target, op);
        plot.Run(rect.top, rect.left, rect.right);
        plot.Run(rect.bottom, rect.left, rect.right);
        const int64_t first = int64_t{rect.top} + 1, last = int64_t{rect.bottom} - 1;
        plot.Column(rect.left, first, last);
        plot.Column(rect.right, first, last);
    });
}

void FillRectangleArea(KBitmap& target, KRect rect, KColor colour, KDrawMode mode) {
    // An opaque AlphaBlend fill is a block fill: all four bytes of the
    // colour, alpha included, unlike a blend of any lower alpha (and unlike
    // the outline), which keeps the destination's alpha.
    if (mode == KDrawMode::Copy || (mode == KDrawMode::AlphaBlend && colour.Alpha() == 255)) {
        target.FillRect(rect, colour);
        return;
    }
    if (target.IntersectClip(rect)) return;
    WithModePixel(mode, colour, [&](const auto& op) {
        for (int32_t y = rect.top; y <= rect.bottom; ++y) op.Span(target.Row(y), rect.left, rect.right);
    });
}

}  // namespace kshape
