#include "gui/controls/meters/graphs/KPositionMarkerGraph.h"

#include "gui/drawing/KDrawer.h"

#include <cmath>

void KPositionMarkerGraph::Paint(KDrawer& drawer, const KRect& plot, double minimum, double maximum) {
    KPositionMarkerArgs args{nullptr, this};
    BeforePaint.ExecuteImmediately(&args);
    if (markerCount < 1) return;
    const double x = GetX();
    // A view without extent has no place for the marker.
    if (!(maximum > minimum) || x < minimum || x > maximum) return;
    const double p = (x - minimum) * (plot.right - plot.left) * (1.0 / (maximum - minimum)) + plot.left;
    KPen pen;
    pen.colour = color;
    pen.width = scaledWidth ? drawer.StyleUnitsToPixelsX(3) : 1;
    pen.mode = KDrawMode::AlphaBlend;
    const auto line = [&](double at, const KPen& with) {
        if (integerLines) {
            const auto q = static_cast<int32_t>(std::nearbyint(at));
            drawer.Line(KPoint{q, plot.bottom}, KPoint{q, plot.top}, with);
        } else {
            drawer.Line(KPoint2D{at, static_cast<double>(plot.bottom)}, KPoint2D{at, static_cast<double>(plot.top)},
                        with);
        }
    };
    const double centre = integerLines ? std::nearbyint(p) : p;
    line(centre, pen);
    KPen glow = pen;
    glow.width = 1;
    for (int32_t j = 2; j <= leftGlow; ++j) {
        glow.colour.SetAlpha(static_cast<uint8_t>(color.Alpha() / j));
        line(centre - (j - 1), glow);
    }
    for (int32_t j = 2; j <= rightGlow; ++j) {
        glow.colour.SetAlpha(static_cast<uint8_t>(color.Alpha() / j));
        line(centre + (j - 1), glow);
    }
}
