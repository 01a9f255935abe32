#include "gui/drawing/KDrawer.h"

#include <algorithm>
#include <cmath>

namespace {
uint8_t ScaledAlpha(uint8_t alpha, float factor) {
    const float scaled = static_cast<float>(alpha) * factor;
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? uint8_t{255} : static_cast<uint8_t>(scaled);
}
int32_t RoundEdge(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
}  // namespace

void KColorPair::ScaleAlpha(float factor) {
    first_.SetAlpha(ScaledAlpha(first_.Alpha(), factor));
    second_.SetAlpha(ScaledAlpha(second_.Alpha(), factor));
}

const char* DrawModeName(KDrawMode mode) {
    static const char* const kNames[kDrawModeCount] = {"None",
                                                       "AlphaBlend",
                                                       "Combine",
                                                       "Modulate",
                                                       "Screen",
                                                       "ModulateScreen",
                                                       "ScreenModulate",
                                                       "Color",
                                                       "ColorWithSaturation",
                                                       "ColorMulSaturation",
                                                       "CopyS",
                                                       "CopyV",
                                                       "Copy",
                                                       "Overlay",
                                                       "Invert",
                                                       "Add",
                                                       "Subtract",
                                                       "Average",
                                                       "Min",
                                                       "Max",
                                                       "Lighten",
                                                       "Darken",
                                                       "Difference",
                                                       "IncContrast",
                                                       "DecContrast",
                                                       "LightenByContrast",
                                                       "DarkenByContrast"};
    const auto index = static_cast<int32_t>(mode);
    return index >= 0 && index < kDrawModeCount ? kNames[index] : "";
}

void KDrawer::StretchBlt(const KRectF& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha, KDrawMode mode) {
    StretchBlt(KRect{RoundEdge(dest.left), RoundEdge(dest.top), RoundEdge(dest.right), RoundEdge(dest.bottom)}, source,
               sourceRect, alpha, mode);
}

void KDrawer::AlphaMask(const KRect& dest, KAlphaMask* mask, KPoint maskPosition, KColor colour, KDrawMode mode) {
    KRect copy = dest;
    const KColor c = colour;
    AlphaMask(copy, mask, maskPosition, c, mode);
}

void KDrawer::BitBlt(const KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) {
    KRect copy = dest;
    BitBlt(copy, source, sourcePosition, alpha, mode);
}

// ---- clip scope

KDrawerClipScope::KDrawerClipScope(KDrawer& drawer, const KRect& rect, bool intersect) : drawer_(drawer) {
    saved_ = drawer_.GetClipRect();
    const KRect clip = intersect ? rect.Intersected(saved_) : rect;
    if (clip.IsEmpty()) {
        empty_ = true;
        return;
    }
    active_ = true;
    drawer_.SetClipRect(clip);
}

void KDrawerClipScope::Set(const KRect& rect, bool intersect) {
    const KRect clip = intersect ? rect.Intersected(saved_) : rect;
    if (clip.IsEmpty()) {
        empty_ = true;
        return;
    }
    empty_ = false;
    active_ = true;
    drawer_.SetClipRect(clip);
}

void KDrawerClipScope::Restore() {
    if (!active_) return;
    drawer_.SetClipRect(saved_);
    active_ = false;
}

// ---- offset drawer

KOffsetDrawer::KOffsetDrawer(KDrawer& target, KPoint origin, const KRect& clip)
    : target_(target), saved_(target.GetClipRect()) {
    inner = &target;
    originOffset = origin;
    textShadowStrength = target.textShadowStrength;
    target_.SetClipRect(clip.Intersected(saved_));
}

KOffsetDrawer::~KOffsetDrawer() { target_.SetClipRect(saved_); }

int32_t KOffsetDrawer::GetWidth() const { return fixedWidth != 0 ? fixedWidth : target_.GetWidth() - originOffset.x; }

int32_t KOffsetDrawer::GetHeight() const {
    return fixedHeight != 0 ? fixedHeight : target_.GetHeight() - originOffset.y;
}

KRect KOffsetDrawer::GetClipRect() const { return target_.GetClipRect().Moved(-originOffset.x, -originOffset.y); }

void KOffsetDrawer::SetClipRect(const KRect& rect) { target_.SetClipRect(Shift(rect).Intersected(saved_)); }

void KOffsetDrawer::PatBlt(const KRect& dest, KBitmap* pattern, const KRect& patternRect, uint8_t alpha,
                           KDrawMode mode) {
    target_.PatBlt(Shift(dest), pattern, patternRect, alpha, mode);
}

void KOffsetDrawer::BitBlt(KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) {
    KRect shifted = Shift(dest);
    target_.BitBlt(shifted, source, sourcePosition, alpha, mode);
    dest = shifted.Moved(-originOffset.x, -originOffset.y);
}

void KOffsetDrawer::AlphaMask(KRect& dest, KAlphaMask* mask, KPoint maskPosition, const KColor& colour,
                              KDrawMode mode) {
    KRect shifted = Shift(dest);
    target_.AlphaMask(shifted, mask, maskPosition, colour, mode);
    dest = shifted.Moved(-originOffset.x, -originOffset.y);
}

void KOffsetDrawer::StretchBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                               KDrawMode mode) {
    target_.StretchBlt(Shift(dest), source, sourceRect, alpha, mode);
}

void KOffsetDrawer::StretchBltH(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                KDrawMode mode) {
    target_.StretchBltH(Shift(dest), source, sourceRect, alpha, mode);
}

void KOffsetDrawer::StretchBltV(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                KDrawMode mode) {
    target_.StretchBltV(Shift(dest), source, sourceRect, alpha, mode);
}

void KOffsetDrawer::RotatedBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, float angle, uint8_t alpha,
                               KDrawMode mode) {
    target_.RotatedBlt(Shift(dest), source, sourceRect, angle, alpha, mode);
}

void KOffsetDrawer::StretchBltArc(const KRect& dest, KBitmap* source, const KRect& sourceRect, double angleFrom,
                                  double angleTo, uint8_t alpha, KDrawMode mode) {
    target_.StretchBltArc(Shift(dest), source, sourceRect, angleFrom, angleTo, alpha, mode);
}

void KOffsetDrawer::AlignedTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags,
                                   const KColor& colour, KDrawMode mode) {
    target_.AlignedTextOut(font, rect, text, flags, colour, mode);
}

void KOffsetDrawer::LineTo(const KPoint& point, const KPen& pen) { target_.LineTo(Shift(point), pen); }

void KOffsetDrawer::Line(const KPoint& from, const KPoint& to, const KPen& pen) {
    target_.Line(Shift(from), Shift(to), pen);
}

void KOffsetDrawer::LineToF(const KPointF& point, const KPen& pen) { target_.LineToF(Shift(point), pen); }

void KOffsetDrawer::Line(const KPointF& from, const KPointF& to, const KPen& pen) {
    target_.Line(Shift(from), Shift(to), pen);
}

void KOffsetDrawer::Rectangle(const KRect& rect, const KColor& colour, KDrawMode mode) {
    target_.Rectangle(Shift(rect), colour, mode);
}

void KOffsetDrawer::FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) {
    target_.FillRectangle(Shift(rect), colour, mode);
}

void KOffsetDrawer::FillRectangleGradient(const KRect& rect, const KColor& from, const KColor& to, int32_t direction,
                                          KDrawMode mode) {
    target_.FillRectangleGradient(Shift(rect), from, to, direction, mode);
}

void KOffsetDrawer::RoundRectangle(const KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) {
    target_.RoundRectangle(Shift(rect), radius, colour, mode);
}

void KOffsetDrawer::FillRoundRectangle(KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) {
    KRect shifted = Shift(rect);
    target_.FillRoundRectangle(shifted, radius, colour, mode);
    rect = shifted.Moved(-originOffset.x, -originOffset.y);
}

void KOffsetDrawer::Circle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) {
    target_.Circle(Shift(centre), radius, colour, mode);
}

void KOffsetDrawer::FillCircle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) {
    target_.FillCircle(Shift(centre), radius, colour, mode);
}

void KOffsetDrawer::FillTriangle(KPoint a, KPoint b, KPoint c, const KColor& colour, KDrawMode mode) {
    target_.FillTriangle(Shift(a), Shift(b), Shift(c), colour, mode);
}

void KOffsetDrawer::PolyLine(const KArray<KPoint>& points, const KPen& pen, const KPoint& origin) {
    target_.PolyLine(points, pen, Shift(origin));
}

void KOffsetDrawer::PolyLineF(const KArray<KPointF>& points, const KPen& pen, const KPoint& origin) {
    target_.PolyLineF(points, pen, Shift(origin));
}

void KOffsetDrawer::FillPolygon(const KArray<KPoint>& points, const KColor& colour, KDrawMode mode,
                                const KPoint& origin) {
    target_.FillPolygon(points, colour, mode, Shift(origin));
}

void KOffsetDrawer::FillPolygon(const KArray<KPointF>& points, const KColor& colour, KDrawMode mode,
                                const KPoint& origin) {
    target_.FillPolygon(points, colour, mode, Shift(origin));
}

void KOffsetDrawer::PaintHorizontalPolyLine(const KArray<KPointF>& points, const KPen& pen, const KPoint& origin) {
    target_.PaintHorizontalPolyLine(points, pen, Shift(origin));
}

void KOffsetDrawer::PaintHorizontalGraph(KArray<KPointF>& points, int32_t baseline, KColorPair& colours, KDrawMode mode,
                                         const KPoint& origin) {
    target_.PaintHorizontalGraph(points, baseline, colours, mode, Shift(origin));
}

void KOffsetDrawer::PaintHorizontalIntervalGraph(KArray<KPointF>& upper, const KArray<KPointF>& lower,
                                                 const KColor& colour, KDrawMode mode, const KPoint& origin) {
    target_.PaintHorizontalIntervalGraph(upper, lower, colour, mode, Shift(origin));
}

void KOffsetDrawer::SetPixel(const KPoint& point, const KColor& colour) { target_.SetPixel(Shift(point), colour); }
