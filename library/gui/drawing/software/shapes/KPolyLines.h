#pragma once
// The software drawer's point chains: the line strip's next point, the open
// polylines (segments by the drawer's own line routines) and the graph
// strips, which close a curve into a polygon inside the caller's array for
// the drawer's FillPolygon and always give the array back as it was.
#include "core/containers/KArray.h"
#include "gui/drawing/KDrawer.h"

class KBitmap;

namespace kshape {

// The float strip: the first point (count below 1) is only stored; a later
// one draws from the current point unless the mode draws nothing or the
// point lies within 1e-10 of it. The count grows on every call that returns;
// a point that is not finite changes nothing.
void ExtendLineStripF(KBitmap& target, int32_t& count, const KPoint2D& point, const KPen& pen);
// One segment between copies of the points (no same-point test).
void DrawLineSegmentF(KBitmap& target, const KPoint2D& from, const KPoint2D& to, const KPen& pen);

void DrawPolyLine(KDrawer& drawer, KBitmap& target, const KArray<KPoint>& points, const KPen& pen, KPoint origin);
void DrawPolyLineF(KDrawer& drawer, KBitmap& target, const KArray<KPoint2D>& points, const KPen& pen, KPoint origin);
void PaintGraphStrip(KDrawer& drawer, KArray<KPoint2D>& points, int32_t baseline, KColorSource& colours, KDrawMode mode,
                     KPoint origin);
void PaintIntervalStrip(KDrawer& drawer, KArray<KPoint2D>& upper, const KArray<KPoint2D>& lower, KColor colour,
                        KDrawMode mode, KPoint origin);

}  // namespace kshape
