// The circle of the software drawer: its outline (the four axis pixels and
// the octant arcs about the centre) and the filled disc (row by row, cut to
// the clip, rim pixels antialiased by their distance to the centre).
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/shapes/KShapeGeometry.h"
#include "gui/drawing/software/shapes/KShapePixel.h"
#include "gui/drawing/software/shapes/KShapes.h"

#include <algorithm>
#include <cmath>

namespace kshape {

namespace {

// Whether the bounding square of the circle misses the clip.
bool Misses(const KRect& clip, int64_t cx, int64_t cy, int64_t r) {
    return cx - r > clip.right || cx + r < clip.left || cy - r > clip.bottom || cy + r < clip.top;
}

template <class Op>
void CircleOutline(KBitmap& target, KPoint centre, int32_t radius, const Op& op) {
    const auto plot = ClippedPlot(target, op);
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    if (Misses(plot.clip, cx, cy, r)) return;
    plot(cx, cy + r, 255);
    plot(cx, cy - r, 255);
    plot(cx + r, cy, 255);
    plot(cx - r, cy, 255);
    StepOctantArcs(cx, cx, cy, cy, r, plot.clip, plot);
}

// The half-width of row i: taken at the row's edge nearer the centre.
int64_t RowHalfWidth(int64_t r, int64_t i) {
    const double w = static_cast<double>(i < 0 ? -i : i) - 0.5;
    const double q = static_cast<double>(r * r) - w * w;
    if (q < 0) return -1;
    return static_cast<int64_t>(std::sqrt(static_cast<float>(q)) + 0.5f);
}

template <class Op>
void Disc(KBitmap& target, KPoint centre, int32_t radius, const Op& op) {
    const auto plot = ClippedPlot(target, op);
    const KRect& clip = plot.clip;
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    if (Misses(clip, cx, cy, r)) return;
    const int64_t i0 = std::max<int64_t>(clip.top - cy, -r), i1 = std::min<int64_t>(clip.bottom - cy, r);
    for (int64_t i = i0; i <= i1; ++i) {
        const int64_t half = RowHalfWidth(r, i);
        if (half < 0) continue;
        const int64_t jl = std::max<int64_t>(-half, clip.left - cx), jr = std::min<int64_t>(half, clip.right - cx);
        if (jl > jr) continue;
        const int64_t y = cy + i, i2 = i * i;
        if ((i == i0 && i < 0) || i == i1) {
            for (int64_t j = jl; j <= jr; ++j) plot(cx + j, y, DiscCoverage(i2 + j * j, r));
            continue;
        }
        plot(cx + jl, y, DiscCoverage(i2 + jl * jl, r));
        plot.Run(y, cx + jl + 1, cx + jr - 1);
        if (jr > jl) plot(cx + jr, y, DiscCoverage(i2 + jr * jr, r));
    }
}

}  // namespace

void DrawCircleOutline(KBitmap& target, KPoint centre, int32_t radius, KColor colour, KDrawMode mode) {
    WithModePixel(mode, colour, [&](const auto& op) { CircleOutline(target, centre, radius, op); });
}

void FillDisc(KBitmap& target, KPoint centre, int32_t radius, KColor colour, KDrawMode mode) {
    WithModePixel(mode, colour, [&](const auto& op) { Disc(target, centre, radius, op); });
}

}  // namespace kshape
