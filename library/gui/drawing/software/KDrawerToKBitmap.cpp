#include "gui/drawing/software/KDrawerToKBitmap.h"

#include "core/errors/KGuard.h"
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/software/KBlendOps.h"
#include "gui/drawing/software/KBlitRoutines.h"
#include "gui/drawing/software/KStretchRoutines.h"
#include "gui/drawing/software/KTextRoutine.h"
#include "gui/drawing/software/shapes/KPolyLines.h"
#include "gui/drawing/software/shapes/KShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool UsableSource(const KBitmap* source) { return source != nullptr && ksoftware::Drawable(*source); }

}  // namespace

bool KDrawerToKBitmap::Paintable() const {
    return target_ != nullptr && !target_->IsPalettized() && !target_->IsEmpty();
}

int32_t KDrawerToKBitmap::GetWidth() const { return target_ ? target_->Width() : 0; }

int32_t KDrawerToKBitmap::GetHeight() const { return target_ ? target_->Height() : 0; }

KAlphaMask* KDrawerToKBitmap::GetStyleIcon(int32_t index) { return style_ ? style_->GetIcon(index) : nullptr; }

KBitmap* KDrawerToKBitmap::GetStyleBitmap(int32_t index) { return style_ ? style_->GetBitmap(index) : nullptr; }

KFont* KDrawerToKBitmap::GetStyleFont(int32_t index) {
    return style_ ? style_->GetFont(index, control_, paintState_) : nullptr;
}

KColor KDrawerToKBitmap::GetStyleColor(int32_t index) {
    return style_ ? style_->GetColor(index, control_, paintState_) : KColor(0);
}

KColor KDrawerToKBitmap::AdjustColorForBackground(KColor colour) {
    return style_ ? style_->AdjustColorForBackground(colour, paintState_) : colour;
}

int32_t KDrawerToKBitmap::GetStyleMetric(int32_t index) { return style_ ? style_->GetMetric(index) : 0; }

int32_t KDrawerToKBitmap::StyleUnitsToPixelsX(int32_t units) { return style_ ? style_->UnitsToPixelsX(units) : units; }

int32_t KDrawerToKBitmap::StyleUnitsToPixelsY(int32_t units) { return style_ ? style_->UnitsToPixelsY(units) : units; }

void KDrawerToKBitmap::SetClipRect(const KRect& rect) {
    if (target_) target_->SetClip(rect);
}

KRect KDrawerToKBitmap::GetClipRect() const { return target_ ? target_->Clip() : KRect::Empty(); }

void KDrawerToKBitmap::FillRectangle(const KRect& rect, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::FillRectangle", [&] {
        if (Paintable()) kshape::FillRectangleArea(*target_, kshape::Ordered(rect), colour, mode);
    });
}

void KDrawerToKBitmap::AlphaMask(KRect& dest, KAlphaMask* mask, KPoint maskPosition, const KColor& colour,
                                 KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::AlphaMask", [&] {
        if (!Paintable() || mask == nullptr) return;
        const KColor c = colour;
        if (!kblend::DispatchOp(
                mode, [&](auto op) { ksoftware::PaintAlphaMaskT(*target_, dest, *mask, maskPosition, c, op); }))
            return;
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::BitBlt(KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::BitBlt", [&] {
        if (!Paintable() || !UsableSource(source) || !IsPaintingMode(mode)) return;
        KRect block = dest;
        if (mode == KDrawMode::Copy) {
            // Copy writes the source pixels whole: the global alpha is not
            // used. The block is cut to the bitmap's pixels first, as every walk.
            KPoint position = sourcePosition;
            if (ClipBlit(block, ksoftware::DrawClip(*target_), source->Size(), position)) return;
            target_->CopyRect(block, *source, position);
            return;
        }
        kblend::DispatchOp(mode,
                           [&](auto op) { ksoftware::BitBltT(*target_, block, *source, sourcePosition, alpha, op); });
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::PatBlt(const KRect& dest, KBitmap* pattern, const KRect& patternRect, uint8_t alpha,
                              KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::PatBlt", [&] {
        if (!Paintable() || !UsableSource(pattern)) return;
        // The tiles are anchored at the caller's top-left, so clipping never
        // shifts them.
        if (!kblend::DispatchOp(mode, [&](auto op) {
                ksoftware::PatBltT(*target_, dest, *pattern, patternRect, alpha, dest.left, dest.top, op);
            }))
            return;
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::StretchBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                  KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::StretchBlt", [&] {
        if (!Paintable() || !UsableSource(source)) return;
        const auto sl = static_cast<float>(sourceRect.left), st = static_cast<float>(sourceRect.top);
        const auto sr = static_cast<float>(sourceRect.right), sb = static_cast<float>(sourceRect.bottom);
        if (!kblend::DispatchOp(
                mode, [&](auto op) { ksoftware::StretchBltT(*target_, dest, *source, sl, st, sr, sb, alpha, 1, op); }))
            return;
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::StretchBltH(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                   KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::StretchBltH", [&] {
        if (!Paintable() || !UsableSource(source)) return;
        const auto sl = static_cast<float>(sourceRect.left), sr = static_cast<float>(sourceRect.right);
        if (!kblend::DispatchOp(mode, [&](auto op) {
                ksoftware::StretchBltHT(*target_, dest, *source, sl, sourceRect.top, sr, sourceRect.bottom, alpha, op);
            }))
            return;
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::StretchBltV(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                   KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::StretchBltV", [&] {
        if (!Paintable() || !UsableSource(source)) return;
        const auto st = static_cast<float>(sourceRect.top), sb = static_cast<float>(sourceRect.bottom);
        if (!kblend::DispatchOp(mode, [&](auto op) {
                ksoftware::StretchBltVT(*target_, dest, *source, sourceRect.left, st, sourceRect.right, sb, alpha, op);
            }))
            return;
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::RotatedBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, float angle,
                                  uint8_t alpha, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::RotatedBlt", [&] {
        if (!Paintable() || !UsableSource(source)) return;
        const auto sl = static_cast<float>(sourceRect.left), st = static_cast<float>(sourceRect.top);
        const auto sr = static_cast<float>(sourceRect.right), sb = static_cast<float>(sourceRect.bottom);
        if (!kblend::DispatchOp(mode, [&](auto op) {
                ksoftware::RotatedBltT(*target_, dest, *source, sl, st, sr, sb, angle, alpha, op);
            }))
            return;
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::StretchBltArc(const KRect& dest, KBitmap* source, const KRect& sourceRect, double angleFrom,
                                     double angleTo, uint8_t alpha, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::StretchBltArc", [&] {
        if (!Paintable() || !UsableSource(source)) return;
        const auto sl = static_cast<float>(sourceRect.left), st = static_cast<float>(sourceRect.top);
        const auto sr = static_cast<float>(sourceRect.right), sb = static_cast<float>(sourceRect.bottom);
        if (!kblend::DispatchOp(mode, [&](auto op) {
                ksoftware::StretchBltArcT(*target_, dest, *source, sl, st, sr, sb, angleFrom, angleTo, alpha, op);
            }))
            return;
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::AlignedTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags,
                                      const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::AlignedTextOut", [&] {
        if (!Paintable() || font == nullptr || !font->HasFace()) return;
        const KColor c = colour;
        if (!kblend::DispatchOp(mode,
                                [&](auto op) { ksoftware::PaintTextT(*target_, rect, text, font, flags, c, op); }))
            return;
        target_->SetChanged();
    });
}

// The integer antialiased line in the pen's mode (nothing for a mode outside
// 1..26).
void KDrawerToKBitmap::IntegerLine(KPoint from, KPoint to, const KPen& pen) {
    if (!Paintable()) return;
    const KColor c = pen.colour;
    if (!kblend::DispatchOp(pen.mode, [&](auto op) { ksoftware::DrawLineT(*target_, from, to, c, op); })) return;
    target_->SetChanged();
}

void KDrawerToKBitmap::LineTo(const KPoint& point, const KPen& pen) {
    KGuardedVoid("KDrawerToKBitmap::LineTo", [&] {
        if (!target_) return;
        // The first point of a strip is only recorded; a later one draws from
        // the current point. The count grows only once the call is through.
        if (stripPoints_ <= 0) {
            target_->linePosition = point;
        } else if (IsPaintingMode(pen.mode) && target_->linePosition != point) {
            IntegerLine(target_->linePosition, point, pen);
            target_->linePosition = point;
        }
        ++stripPoints_;
    });
}

void KDrawerToKBitmap::Line(const KPoint& from, const KPoint& to, const KPen& pen) {
    KGuardedVoid("KDrawerToKBitmap::Line", [&] { IntegerLine(from, to, pen); });
}

void KDrawerToKBitmap::LineToF(const KPoint2D& point, const KPen& pen) {
    KGuardedVoid("KDrawerToKBitmap::LineToF", [&] {
        if (Paintable()) kshape::ExtendLineStripF(*target_, stripPoints_, point, pen);
    });
}

void KDrawerToKBitmap::Line(const KPoint2D& from, const KPoint2D& to, const KPen& pen) {
    KGuardedVoid("KDrawerToKBitmap::Line", [&] {
        if (Paintable()) kshape::DrawLineSegmentF(*target_, from, to, pen);
    });
}

void KDrawerToKBitmap::Rectangle(KRect& rect, const KColor& colour, KDrawMode mode) {
    rect = kshape::Ordered(rect);
    KGuardedVoid("KDrawerToKBitmap::Rectangle", [&] {
        if (Paintable()) kshape::DrawRectangleOutline(*target_, rect, colour, mode);
    });
}

void KDrawerToKBitmap::FillRectangleGradient(const KRect& rect, const KColor& from, const KColor& to, int32_t direction,
                                             KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::FillRectangleGradient",
                 [&] { FillRectangleGradientLines(kshape::Ordered(rect), from, to, direction, mode); });
}

void KDrawerToKBitmap::RoundRectangle(const KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::RoundRectangle", [&] {
        if (Paintable()) kshape::DrawRoundRectangleOutline(*target_, kshape::Ordered(rect), radius, colour, mode);
    });
}

void KDrawerToKBitmap::FillRoundRectangle(KRect& rect, int32_t radius, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::FillRoundRectangle", [&] {
        rect = kshape::Ordered(rect);
        if (Paintable()) kshape::FillRoundRectangleArea(*target_, rect, radius, colour, mode);
    });
}

void KDrawerToKBitmap::Circle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::Circle", [&] {
        if (Paintable()) kshape::DrawCircleOutline(*target_, centre, radius, colour, mode);
    });
}

void KDrawerToKBitmap::FillCircle(KPoint centre, int32_t radius, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::FillCircle", [&] {
        if (Paintable()) kshape::FillDisc(*target_, centre, radius, colour, mode);
    });
}

void KDrawerToKBitmap::FillTriangle(KPoint a, KPoint b, KPoint c, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::FillTriangle", [&] {
        if (Paintable()) kshape::FillTriangleShape(*target_, a, b, c, colour, mode);
    });
}

void KDrawerToKBitmap::PolyLine(const KArray<KPoint>& points, const KPen& pen, const KPoint& origin) {
    KGuardedVoid("KDrawerToKBitmap::PolyLine", [&] {
        if (Paintable()) kshape::DrawPolyLine(*this, *target_, points, pen, origin);
    });
}

void KDrawerToKBitmap::PolyLineF(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) {
    KGuardedVoid("KDrawerToKBitmap::PolyLine", [&] {
        if (Paintable()) kshape::DrawPolyLineF(*this, *target_, points, pen, origin);
    });
}

void KDrawerToKBitmap::FillPolygon(const KArray<KPoint>& points, const KColor& colour, KDrawMode mode,
                                   const KPoint& origin) {
    KGuardedVoid("KDrawerToKBitmap::FillPolygon", [&] {
        if (Paintable()) kshape::FillPolygonShape(*target_, points, colour, mode, origin);
    });
}

void KDrawerToKBitmap::FillPolygon(const KArray<KPoint2D>& points, const KColor& colour, KDrawMode mode,
                                   const KPoint& origin) {
    KGuardedVoid("KDrawerToKBitmap::FillPolygon", [&] {
        if (Paintable()) kshape::FillPolygonShape(*target_, points, colour, mode, origin);
    });
}

void KDrawerToKBitmap::PaintHorizontalPolyLine(const KArray<KPoint2D>& points, const KPen& pen, const KPoint& origin) {
    PolyLineF(points, pen, origin);
}

void KDrawerToKBitmap::PaintHorizontalGraph(KArray<KPoint2D>& points, int32_t baseline, KColorSource& colours,
                                            KDrawMode mode, const KPoint& origin) {
    KGuardedVoid("KDrawerToKBitmap::PaintHorizontalGraph",
                 [&] { kshape::PaintGraphStrip(*this, points, baseline, colours, mode, origin); });
}

void KDrawerToKBitmap::PaintHorizontalIntervalGraph(KArray<KPoint2D>& upper, const KArray<KPoint2D>& lower,
                                                    const KColor& colour, KDrawMode mode, const KPoint& origin) {
    KGuardedVoid("KDrawerToKBitmap::PaintHorizontalIntervalGraph",
                 [&] { kshape::PaintIntervalStrip(*this, upper, lower, colour, mode, origin); });
}

void KDrawerToKBitmap::SetPixel(const KPoint& point, const KColor& colour) {
    if (Paintable() && target_->Clip().Contains(point)) target_->PixelAt(point.x, point.y) = colour;
}
