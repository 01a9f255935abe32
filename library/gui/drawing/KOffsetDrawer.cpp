#include "gui/drawing/KOffsetDrawer.h"

KPlainOffsetDrawer::KPlainOffsetDrawer(KDrawer& target, KPoint origin, const KRect& clip)
    : target_(target), saved_(target.GetClipRect()) {
    inner = &target;
    originOffset = origin;
    textShadowStrength = target.textShadowStrength;
    target_.SetClipRect(clip.Intersected(saved_));
}

KPlainOffsetDrawer::~KPlainOffsetDrawer() { target_.SetClipRect(saved_); }

int32_t KPlainOffsetDrawer::GetWidth() const {
    return fixedWidth != 0 ? fixedWidth : target_.GetWidth() - originOffset.x;
}

int32_t KPlainOffsetDrawer::GetHeight() const {
    return fixedHeight != 0 ? fixedHeight : target_.GetHeight() - originOffset.y;
}

KRect KPlainOffsetDrawer::GetClipRect() const { return target_.GetClipRect().Moved(-originOffset.x, -originOffset.y); }

void KPlainOffsetDrawer::SetClipRect(const KRect& rect) { target_.SetClipRect(Shift(rect).Intersected(saved_)); }

void KPlainOffsetDrawer::PatBlt(const KRect& dest, KBitmap* pattern, const KRect& patternRect, uint8_t alpha,
                                KDrawMode mode) {
    target_.PatBlt(Shift(dest), pattern, patternRect, alpha, mode);
}

void KPlainOffsetDrawer::BitBlt(KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) {
    KRect shifted = Shift(dest);
    target_.BitBlt(shifted, source, sourcePosition, alpha, mode);
    dest = shifted.Moved(-originOffset.x, -originOffset.y);
}

void KPlainOffsetDrawer::AlphaMask(KRect& dest, KAlphaMask* mask, KPoint maskPosition, const KColor& colour,
                                   KDrawMode mode) {
    KRect shifted = Shift(dest);
    target_.AlphaMask(shifted, mask, maskPosition, colour, mode);
    dest = shifted.Moved(-originOffset.x, -originOffset.y);
}

void KPlainOffsetDrawer::StretchBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                    KDrawMode mode) {
    target_.StretchBlt(Shift(dest), source, sourceRect, alpha, mode);
}

void KPlainOffsetDrawer::StretchBltH(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                     KDrawMode mode) {
    target_.StretchBltH(Shift(dest), source, sourceRect, alpha, mode);
}

void KPlainOffsetDrawer::StretchBltV(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                     KDrawMode mode) {
    target_.StretchBltV(Shift(dest), source, sourceRect, alpha, mode);
}

void KPlainOffsetDrawer::RotatedBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, float angle,
                                    uint8_t alpha, KDrawMode mode) {
    target_.RotatedBlt(Shift(dest), source, sourceRect, angle, alpha, mode);
}

void KPlainOffsetDrawer::StretchBltArc(const KRect& dest, KBitmap* source, const KRect& sourceRect, double angleFrom,
                                       double angleTo, uint8_t alpha, KDrawMode mode) {
    target_.StretchBltArc(Shift(dest), source, sourceRect, angleFrom, angleTo, alpha, mode);
}

void KPlainOffsetDrawer::AlignedTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags,
                                        const KColor& colour, KDrawMode mode) {
    target_.AlignedTextOut(font, rect, text, flags, colour, mode);
}

void KPlainOffsetDrawer::LineTo(const KPoint& point, const KPen& pen) { target_.LineTo(Shift(point), pen); }

void KPlainOffsetDrawer::Line(const KPoint& from, const KPoint& to, const KPen& pen) {
    target_.Line(Shift(from), Shift(to), pen);
}

void KPlainOffsetDrawer::LineToF(const KPoint2D& point, const KPen& pen) { target_.LineToF(Shift(point), pen); }

void KPlainOffsetDrawer::Line(const KPoint2D& from, const KPoint2D& to, const KPen& pen) {
    target_.Line(Shift(from), Shift(to), pen);
}

void KPlainOffsetDrawer::Rectangle(KRect& rect, const KColor& colour, KDrawMode mode) {
    KRect shifted = Shift(rect);
    target_.Rectangle(shifted, colour, mode);
    rect = shifted.Moved(-originOffset.x, -originOffset.y);
}

void KPlainOffsetDrawer::FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) {
    target_.FillRectangle(Shift(rect), colour, mode);
}

void KPlainOffsetDrawer::FillRectangleGradient(const KRect& rect, const KColor& from, const KColor& to,
                                               int32_t direction, KDrawMode mode) {
    target_.FillRectangleGradient(Shift(rect), from, to, direction, mode);
}

void KPlainOffsetDrawer::RoundRectangle(const KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) {
    target_.RoundRectangle(Shift(rect), radius, colour, mode);
}

void KPlainOffsetDrawer::FillRoundRectangle(KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) {
    KRect shifted = Shift(rect);
    target_.FillRoundRectangle(shifted, radius, colour, mode);
    rect = shifted.Moved(-originOffset.x, -originOffset.y);
}

void KPlainOffsetDrawer::Circle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) {
    target_.Circle(Shift(centre), radius, colour, mode);
}

void KPlainOffsetDrawer::FillCircle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) {
    target_.FillCircle(Shift(centre), radius, colour, mode);
}

void KPlainOffsetDrawer::FillTriangle(KPoint a, KPoint b, KPoint c, const KColor& colour, KDrawMode mode) {
    target_.FillTriangle(Shift(a), Shift(b), Shift(c), colour, mode);
}

void KPlainOffsetDrawer::PolyLine(const KArray<KPoint>& points, const KPen& pen, const KPoint& origin) {
    target_.PolyLine(points, pen, Shift(origin));
}

void KPlainOffsetDrawer::PolyLineF(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) {
    target_.PolyLineF(points, pen, Shift(origin));
}

void KPlainOffsetDrawer::FillPolygon(const KArray<KPoint>& points, const KColor& colour, KDrawMode mode,
                                     const KPoint& origin) {
    target_.FillPolygon(points, colour, mode, Shift(origin));
}

void KPlainOffsetDrawer::FillPolygon(const KArray<KPoint2D>& points, const KColor& colour, KDrawMode mode,
                                     const KPoint& origin) {
    target_.FillPolygon(points, colour, mode, Shift(origin));
}

void KPlainOffsetDrawer::PaintHorizontalPolyLine(const KArray<KPoint2D>& points, const KPen& pen,
                                                 const KPoint& origin) {
    target_.PaintHorizontalPolyLine(points, pen, Shift(origin));
}

void KPlainOffsetDrawer::PaintHorizontalGraph(KArray<KPoint2D>& points, int32_t baseline, KColorSource& colours,
                                              KDrawMode mode, const KPoint& origin) {
    target_.PaintHorizontalGraph(points, baseline, colours, mode, Shift(origin));
}

void KPlainOffsetDrawer::PaintHorizontalIntervalGraph(KArray<KPoint2D>& upper, const KArray<KPoint2D>& lower,
                                                      const KColor& colour, KDrawMode mode, const KPoint& origin) {
    target_.PaintHorizontalIntervalGraph(upper, lower, colour, mode, Shift(origin));
}

void KPlainOffsetDrawer::SetPixel(const KPoint& point, const KColor& colour) { target_.SetPixel(Shift(point), colour); }

// ---- the control's offset drawer

KAlphaMask* KOffsetDrawer::GetStyleIcon(int32_t index) {
    return painter_ ? painter_->GetIcon(index) : KPlainOffsetDrawer::GetStyleIcon(index);
}

KBitmap* KOffsetDrawer::GetStyleBitmap(int32_t index) {
    return painter_ ? painter_->GetBitmap(index) : KPlainOffsetDrawer::GetStyleBitmap(index);
}

KFont* KOffsetDrawer::GetStyleFont(int32_t index) {
    return painter_ ? painter_->GetFont(index, control_, paintState_) : KPlainOffsetDrawer::GetStyleFont(index);
}

KColor KOffsetDrawer::GetStyleColor(int32_t index) {
    return painter_ ? painter_->GetColor(index, control_, paintState_) : KPlainOffsetDrawer::GetStyleColor(index);
}

KColor KOffsetDrawer::AdjustColorForBackground(KColor colour) {
    return painter_ ? painter_->AdjustColorForBackground(colour, paintState_)
                    : KPlainOffsetDrawer::AdjustColorForBackground(colour);
}

int32_t KOffsetDrawer::GetStyleMetric(int32_t index) {
    return painter_ ? painter_->GetMetric(index) : KPlainOffsetDrawer::GetStyleMetric(index);
}

int32_t KOffsetDrawer::StyleUnitsToPixelsX(int32_t units) {
    return painter_ ? painter_->UnitsToPixelsX(units) : KPlainOffsetDrawer::StyleUnitsToPixelsX(units);
}

int32_t KOffsetDrawer::StyleUnitsToPixelsY(int32_t units) {
    return painter_ ? painter_->UnitsToPixelsY(units) : KPlainOffsetDrawer::StyleUnitsToPixelsY(units);
}

uint8_t KOffsetDrawer::GetPaintState() const { return painter_ ? paintState_ : KPlainOffsetDrawer::GetPaintState(); }

void KOffsetDrawer::SetPaintState(uint8_t state) {
    if (painter_)
        paintState_ = state;
    else
        KPlainOffsetDrawer::SetPaintState(state);
}
