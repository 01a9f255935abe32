#pragma once
// The software drawer's shapes, each drawn into a target bitmap within its
// clip in one draw mode (modes outside 1..26 draw nothing). The drawer's
// operations call these inside their guards.
#include "gui/drawing/KDrawMode.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>
#include <utility>

class KBitmap;

namespace kshape {

// The rectangle with left and right, then top and bottom, exchanged where
// they are reversed.
inline KRect Ordered(KRect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The one-pixel outline: top row, bottom row, then the left and right columns
// strictly between them; a pixel that two passes reach is drawn twice.
void DrawRectangleOutline(KBitmap& target, KRect rect, KColor colour, KDrawMode mode);
// Every pixel of rect inside the clip once. Copy and opaque AlphaBlend store
// the colour whole (alpha included) and mark the bitmap changed.
void FillRectangleArea(KBitmap& target, KRect rect, KColor colour, KDrawMode mode);
// rect in order; radius as given (limited to half the width and height here).
void DrawRoundRectangleOutline(KBitmap& target, KRect rect, int32_t radius, KColor colour, KDrawMode mode);
// rect in order, radius already limited to (min(width, height) - 1) / 2.
void FillRoundRectangleArea(KBitmap& target, KRect rect, int32_t radius, KColor colour, KDrawMode mode);
void DrawCircleOutline(KBitmap& target, KPoint centre, int32_t radius, KColor colour, KDrawMode mode);
void FillDisc(KBitmap& target, KPoint centre, int32_t radius, KColor colour, KDrawMode mode);

}  // namespace kshape

template <class T>
class KArray;

namespace kshape {

// The closed outline through the vertices, filled by the non-zero rule with
// whole pixels. The polygons add the origin to every point; double points are
// then truncated toward zero (a point that is not finite draws nothing).
void FillTriangleShape(KBitmap& target, KPoint a, KPoint b, KPoint c, KColor colour, KDrawMode mode);
void FillPolygonShape(KBitmap& target, const KArray<KPoint>& points, KColor colour, KDrawMode mode, KPoint origin);
void FillPolygonShape(KBitmap& target, const KArray<KPoint2D>& points, KColor colour, KDrawMode mode, KPoint origin);

}  // namespace kshape
