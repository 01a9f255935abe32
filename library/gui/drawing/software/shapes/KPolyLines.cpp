#include "gui/drawing/software/shapes/KPolyLines.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <cmath>

namespace kshape {

namespace {

bool Finite(const KPoint2D& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool Near(const KPoint2D& a, const KPoint2D& b) { return std::fabs(a.x - b.x) < 1e-10 && std::fabs(a.y - b.y) < 1e-10; }

// Cuts the caller's array back to its own points on every way out.
class KRestoreCount {
public:
    explicit KRestoreCount(KArray<KPoint2D>& points) : points_(points), count_(points.Count()) {}
    ~KRestoreCount() { points_.Truncate(count_); }
    KRestoreCount(const KRestoreCount&) = delete;
    KRestoreCount& operator=(const KRestoreCount&) = delete;

private:
    KArray<KPoint2D>& points_;
    int32_t count_;
};

}  // namespace

void DrawLineSegmentF(KBitmap& target, const KPoint2D& from, const KPoint2D& to, const KPen& pen) {
    if (!IsPaintingMode(pen.mode)) return;
    KPoint2D a = from, b = to;
    DrawLineF(target, a, b, pen.colour, pen.mode);
}

void ExtendLineStripF(KBitmap& target, int32_t& count, const KPoint2D& point, const KPen& pen) {
    if (!Finite(point)) return;
    if (count < 1) {
        target.linePositionF = point;
    } else if (IsPaintingMode(pen.mode) && !Near(point, target.linePositionF)) {
        DrawLineSegmentF(target, target.linePositionF, point, pen);
        target.linePositionF = point;
    }
    ++count;
}

void DrawPolyLine(KDrawer& drawer, KBitmap& target, const KArray<KPoint>& points, const KPen& pen, KPoint origin) {
    if (!IsPaintingMode(pen.mode) || points.Count() < 2) return;
    // Each segment is moved in 64 bits: a point that the origin takes past
    // the 32-bit plane must not wrap round to the other side.
    KPoint first, unused;
    if (OffsetSegment(points[0], points[0], origin, first, unused)) target.linePosition = first;
    for (int32_t i = 1; i < points.Count(); ++i) {
        if (points[i] == points[i - 1]) continue;
        KPoint from, to;
        if (!OffsetSegment(points[i - 1], points[i], origin, from, to)) continue;
        drawer.Line(from, to, pen);
        target.linePosition = to;
    }
}

void DrawPolyLineF(KDrawer& drawer, KBitmap& target, const KArray<KPoint2D>& points, const KPen& pen, KPoint origin) {
    if (!IsPaintingMode(pen.mode) || points.Count() < 2) return;
    const KPoint2D shift{static_cast<double>(origin.x), static_cast<double>(origin.y)};
    KPoint2D last{shift.x + points[0].x, shift.y + points[0].y};
    if (!Finite(last)) return;
    target.linePositionF = last;
    for (int32_t i = 1; i < points.Count(); ++i) {
        const KPoint2D p{shift.x + points[i].x, shift.y + points[i].y};
        if (!Finite(p)) return;
        if (Near(p, last)) continue;
        drawer.Line(last, p, pen);
        target.linePositionF = p;
        last = p;
    }
}

void PaintGraphStrip(KDrawer& drawer, KArray<KPoint2D>& points, int32_t baseline, KColorSource& colours, KDrawMode mode,
                     KPoint origin) {
    if (points.Count() < 2) return;
    const KRestoreCount restore(points);
    const KPoint2D first = points[0], last = points[points.Count() - 1];
    points.Add(KPoint2D{last.x, static_cast<double>(baseline)});
    points.Add(KPoint2D{first.x, static_cast<double>(baseline)});
    KColor colour;
    colours.GetFillColor(colour, 0.0f);
    drawer.FillPolygon(static_cast<const KArray<KPoint2D>&>(points), colour, mode, origin);
}

void PaintIntervalStrip(KDrawer& drawer, KArray<KPoint2D>& upper, const KArray<KPoint2D>& lower, KColor colour,
                        KDrawMode mode, KPoint origin) {
    if (upper.Count() < 2) return;
    const KRestoreCount restore(upper);
    for (int32_t i = lower.Count() - 1; i >= 0; --i) {
        const KPoint2D p = lower[i];  // a copy: the two curves may be one array
        upper.Add(p);
    }
    drawer.FillPolygon(static_cast<const KArray<KPoint2D>&>(upper), colour, mode, origin);
}

}  // namespace kshape
