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
    if (mode == KDrawMode::Copy) {
        target.FillRect(rect, colour);
        return;
    }
    if (target.IntersectClip(rect)) return;
    if (mode == KDrawMode::AlphaBlend && colour.Alpha() == 255) {
        // An opaque blend is the colour's channels; the destination keeps its
        // alpha, as a blend of any other alpha does.
        for (int32_t y = rect.top; y <= rect.bottom; ++y) {
            KColor* row = target.Row(y);
            for (int32_t x = rect.left; x <= rect.right; ++x) row[x].SetRgb(colour);
        }
        target.SetChanged();
        return;
    }
    WithModePixel(mode, colour, [&](const auto& op) {
        for (int32_t y = rect.top; y <= rect.bottom; ++y) op.Span(target.Row(y), rect.left, rect.right);
    });
}

}  // namespace kshape
