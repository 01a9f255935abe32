// The software drawer's filled triangles and polygons: their vertices become
// whole pixels, their edges go to the scan-line fill.
#include "core/containers/KArray.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/shapes/KPolygonFill.h"
#include "gui/drawing/software/shapes/KShapes.h"

#include <cmath>
#include <utility>

namespace kshape {

namespace {

// A double coordinate truncated toward zero, held to the 32-bit range.
int64_t WholePixel(double v) {
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int64_t>(v);
}

}  // namespace

void FillTriangleShape(KBitmap& target, KPoint a, KPoint b, KPoint c, KColor colour, KDrawMode mode) {
    if (!IsPaintingMode(mode)) return;
    const KPoint v[3] = {a, b, c};
    KPolygonEdges edges;
    edges.Close(3, [&](int32_t i) { return std::pair<int64_t, int64_t>{v[i].x, v[i].y}; });
    FillPolygonEdges(target, edges.List(), colour, mode);
}

void FillPolygonShape(KBitmap& target, const KArray<KPoint>& points, KColor colour, KDrawMode mode, KPoint origin) {
    if (!IsPaintingMode(mode)) return;
    KPolygonEdges edges;
    edges.Close(points.Count(), [&](int32_t i) {
        return std::pair<int64_t, int64_t>{int64_t{origin.x} + points[i].x, int64_t{origin.y} + points[i].y};
    });
    FillPolygonEdges(target, edges.List(), colour, mode);
}

void FillPolygonShape(KBitmap& target, const KArray<KPoint2D>& points, KColor colour, KDrawMode mode, KPoint origin) {
    if (!IsPaintingMode(mode)) return;
    for (int32_t i = 0; i < points.Count(); ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return;
    KPolygonEdges edges;
    edges.Close(points.Count(), [&](int32_t i) {
        return std::pair<int64_t, int64_t>{WholePixel(static_cast<double>(origin.x) + points[i].x),
                                           WholePixel(static_cast<double>(origin.y) + points[i].y)};
    });
    FillPolygonEdges(target, edges.List(), colour, mode);
}

}  // namespace kshape
