#include "gui/drawing/software/KDrawerToKBitmap.h"

#include "core/errors/KGuard.h"
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/software/KBlendOps.h"
#include "gui/drawing/software/shapes/KPolyLines.h"
#include "gui/drawing/software/shapes/KShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

using kblend::Apply;
using kblend::Dispatch;
using kblend::kCopy;

namespace {

uint32_t BlitAlpha(KColor source, uint8_t alpha) { return ((uint32_t{source.Alpha()} + 1) * alpha) >> 8; }

// Blends source (from sourcePosition) into the clipped dest of target.
void BlendBlit(KBitmap& target, KRect dest, const KBitmap& source, KPoint position, uint8_t alpha, KDrawMode mode) {
    if (target.ClipBlitRect(dest, source, position)) return;
    Dispatch(mode, [&](auto tag) {
        constexpr int M = decltype(tag)::value;
        if constexpr (M == kCopy) {
            KRect d = dest;
            target.CopyRect(d, source, position);
        } else {
            for (int32_t y = dest.top; y <= dest.bottom; ++y) {
                KColor* row = target.Row(y);
                const KColor* from = source.Row(position.y + (y - dest.top)) + position.x;
                for (int32_t x = dest.left; x <= dest.right; ++x, ++from)
                    Apply<M>(row[x], *from, BlitAlpha(*from, alpha));
            }
        }
    });
}

bool UsableSource(const KBitmap* source) { return source != nullptr && !source->IsEmpty() && !source->IsPalettized(); }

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
        if (!Paintable() || mask == nullptr || mask->Coverage() == nullptr) return;
        // Limit dest to the mask's pixels from maskPosition, then to the clip.
        if (maskPosition.x < 0) {
            dest.left -= maskPosition.x;
            maskPosition.x = 0;
        }
        if (maskPosition.y < 0) {
            dest.top -= maskPosition.y;
            maskPosition.y = 0;
        }
        dest.right = static_cast<int32_t>(
            std::min<int64_t>(dest.right, int64_t{dest.left} + mask->Width() - maskPosition.x - 1));
        dest.bottom = static_cast<int32_t>(
            std::min<int64_t>(dest.bottom, int64_t{dest.top} + mask->Height() - maskPosition.y - 1));
        const KRect before = dest;
        if (target_->IntersectClip(dest)) return;
        maskPosition.x += dest.left - before.left;
        maskPosition.y += dest.top - before.top;
        const KColor c = colour;
        const uint32_t alpha1 = uint32_t{c.Alpha()} + 1;
        Dispatch(mode, [&](auto tag) {
            constexpr int M = decltype(tag)::value;
            for (int32_t y = dest.top; y <= dest.bottom; ++y) {
                KColor* row = target_->Row(y);
                const uint8_t* cov = mask->Row(maskPosition.y + (y - dest.top)) + maskPosition.x;
                for (int32_t x = dest.left; x <= dest.right; ++x, ++cov) {
                    const uint32_t a = (alpha1 * *cov) >> 8;
                    if constexpr (M == kCopy)
                        row[x] = KColor((a << 24) | (c.argb & 0x00FFFFFFu));
                    else
                        Apply<M>(row[x], c, a);
                }
            }
        });
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::BitBlt(KRect& dest, KBitmap* source, KPoint sourcePosition, uint8_t alpha, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::BitBlt", [&] {
        if (!Paintable() || !UsableSource(source)) return;
        if (target_->ClipBlitRect(dest, *source, sourcePosition)) return;
        BlendBlit(*target_, dest, *source, sourcePosition, alpha, mode);
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::PatBlt(const KRect& dest, KBitmap* pattern, const KRect& patternRect, uint8_t alpha,
                              KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::PatBlt", [&] {
        if (!Paintable() || !UsableSource(pattern) || dest.IsEmpty()) return;
        const KRect tile = patternRect.Intersected(KRect{0, 0, pattern->Width() - 1, pattern->Height() - 1});
        if (tile.IsEmpty()) return;
        const KRect visible = dest.Intersected(target_->Clip());
        if (visible.IsEmpty()) return;
        const auto tw = static_cast<int32_t>(tile.Width()), th = static_cast<int32_t>(tile.Height());
        // Only the tiles that reach the visible part are drawn.
        const int32_t firstX = dest.left + (visible.left - dest.left) / tw * tw;
        const int32_t firstY = dest.top + (visible.top - dest.top) / th * th;
        for (int32_t y = firstY; y <= visible.bottom; y += th)
            for (int32_t x = firstX; x <= visible.right; x += tw) {
                KRect part{x, y, std::min(x + tw - 1, dest.right), std::min(y + th - 1, dest.bottom)};
                BlendBlit(*target_, part, *pattern, KPoint{tile.left, tile.top}, alpha, mode);
            }
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::StretchBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                  KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::StretchBlt", [&] {
        if (!Paintable() || !UsableSource(source) || dest.IsEmpty() || sourceRect.IsEmpty()) return;
        if (mode == KDrawMode::None || static_cast<int32_t>(mode) < 0 || static_cast<int32_t>(mode) >= kDrawModeCount)
            return;
        const auto sl = static_cast<float>(sourceRect.left), st = static_cast<float>(sourceRect.top);
        const auto sr = static_cast<float>(sourceRect.right), sb = static_cast<float>(sourceRect.bottom);
        if (mode == KDrawMode::Copy) {
            KRect d = dest;
            target_->StretchCopy(d, *source, sl, st, sr, sb, KColor(uint32_t{alpha} << 24), 1);
            target_->SetChanged();
            return;
        }
        // Other modes: the stretched picture of the visible part, then blended.
        const KRect visible = dest.Intersected(target_->Clip());
        if (visible.IsEmpty()) return;
        KBitmap scaled(KSize{static_cast<int32_t>(dest.Width()), static_cast<int32_t>(dest.Height())});
        KRect whole{0, 0, scaled.Width() - 1, scaled.Height() - 1};
        scaled.StretchCopy(whole, *source, sl, st, sr, sb, KColor(0xFF000000u), 1);
        KRect part = visible;
        BlendBlit(*target_, part, scaled, KPoint{visible.left - dest.left, visible.top - dest.top}, alpha, mode);
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::StretchBltH(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                   KDrawMode mode) {
    if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
    const auto h = static_cast<int32_t>(sourceRect.Height());
    for (int32_t y = dest.top; y <= dest.bottom; y += h) {
        const int32_t bottom = std::min(y + h - 1, dest.bottom);
        StretchBlt(KRect{dest.left, y, dest.right, bottom}, source,
                   KRect{sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.top + (bottom - y)}, alpha,
                   mode);
    }
}

void KDrawerToKBitmap::StretchBltV(const KRect& dest, KBitmap* source, const KRect& sourceRect, uint8_t alpha,
                                   KDrawMode mode) {
    if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
    const auto w = static_cast<int32_t>(sourceRect.Width());
    for (int32_t x = dest.left; x <= dest.right; x += w) {
        const int32_t right = std::min(x + w - 1, dest.right);
        StretchBlt(KRect{x, dest.top, right, dest.bottom}, source,
                   KRect{sourceRect.left, sourceRect.top, sourceRect.left + (right - x), sourceRect.bottom}, alpha,
                   mode);
    }
}

void KDrawerToKBitmap::RotatedBlt(const KRect& dest, KBitmap* source, const KRect& sourceRect, float angle,
                                  uint8_t alpha, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::RotatedBlt", [&] {
        if (!Paintable() || !UsableSource(source) || dest.IsEmpty() || sourceRect.IsEmpty()) return;
        if (mode == KDrawMode::None || static_cast<int32_t>(mode) < 0 || static_cast<int32_t>(mode) >= kDrawModeCount)
            return;
        const auto sl = static_cast<float>(sourceRect.left), st = static_cast<float>(sourceRect.top);
        const auto sr = static_cast<float>(sourceRect.right), sb = static_cast<float>(sourceRect.bottom);
        if (mode == KDrawMode::Copy) {
            KRect d = dest;
            target_->RotatedCopy(d, *source, sl, st, sr, sb, angle, KColor(uint32_t{alpha} << 24));
            target_->SetChanged();
            return;
        }
        // Pixels outside the turned source stay transparent in the picture,
        // so the blend leaves them as they are.
        KBitmap turned(KSize{static_cast<int32_t>(dest.Width()), static_cast<int32_t>(dest.Height())});
        turned.Fill(KColor(0));
        KRect whole{0, 0, turned.Width() - 1, turned.Height() - 1};
        turned.RotatedCopy(whole, *source, sl, st, sr, sb, angle, KColor(0xFF000000u));
        BlendBlit(*target_, dest, turned, KPoint{0, 0}, alpha, mode);
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::StretchBltArc(const KRect& dest, KBitmap* source, const KRect& sourceRect, double angleFrom,
                                     double angleTo, uint8_t alpha, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::StretchBltArc", [&] {
        if (!Paintable() || !UsableSource(source) || dest.IsEmpty() || sourceRect.IsEmpty()) return;
        if (!(std::fabs(angleFrom - angleTo) > 1e-10)) return;
        if (mode == KDrawMode::None || static_cast<int32_t>(mode) < 0 || static_cast<int32_t>(mode) >= kDrawModeCount)
            return;
        const KRect visible = dest.Intersected(target_->Clip());
        if (visible.IsEmpty()) return;
        KBitmap scaled(KSize{static_cast<int32_t>(dest.Width()), static_cast<int32_t>(dest.Height())});
        KRect whole{0, 0, scaled.Width() - 1, scaled.Height() - 1};
        scaled.StretchCopy(whole, *source, static_cast<float>(sourceRect.left), static_cast<float>(sourceRect.top),
                           static_cast<float>(sourceRect.right), static_cast<float>(sourceRect.bottom),
                           KColor(0xFF000000u), 1);
        // Angles around dest's centre: 0 straight down, growing clockwise on
        // the screen (pi / 2 left, pi up, 3 pi / 2 right).
        const double low = std::min(angleFrom, angleTo), high = std::max(angleFrom, angleTo);
        const double cx = (dest.left + dest.right) / 2.0, cy = (dest.top + dest.bottom) / 2.0;
        auto inside = [&](int32_t x, int32_t y) {
            double angle = std::atan2(-(x - cx), y - cy);
            if (angle < 0) angle += 2 * std::numbers::pi;
            return angle >= low && angle <= high;
        };
        Dispatch(mode, [&](auto tag) {
            constexpr int M = decltype(tag)::value;
            for (int32_t y = visible.top; y <= visible.bottom; ++y) {
                KColor* row = target_->Row(y);
                const KColor* from = scaled.Row(y - dest.top) - dest.left;
                for (int32_t x = visible.left; x <= visible.right; ++x) {
                    if (!inside(x, y)) continue;
                    const KColor p = from[x];
                    if constexpr (M == kCopy) {
                        KColor out = p;
                        out.SetAlpha(static_cast<uint8_t>(BlitAlpha(p, alpha)));
                        row[x] = out;
                    } else {
                        Apply<M>(row[x], p, BlitAlpha(p, alpha));
                    }
                }
            }
        });
        target_->SetChanged();
    });
}

void KDrawerToKBitmap::AlignedTextOut(KFont* font, const KRect& rect, const KString& text, uint8_t flags,
                                      const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::AlignedTextOut", [&] {
        if (!Paintable() || font == nullptr || !font->HasFace()) return;
        KStringGlyphSource source(text, font);
        KTextLayout layout(rect, &source, flags);
        KTextLayoutItem item;
        while (layout.NextGlyph(item)) {
            if (item.mask == nullptr) continue;
            KRect dest{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1,
                       item.maskY + item.mask->Height() - 1};
            AlphaMask(dest, item.mask, KPoint{0, 0}, colour, mode);
        }
    });
}

void KDrawerToKBitmap::IntegerLine(KPoint from, KPoint to, const KPen& pen) {
    if (!Paintable()) return;
    if (!target_->Clip().ClipLine(from, to)) return;
    const KColor c = pen.colour;
    Dispatch(pen.mode, [&](auto tag) {
        constexpr int M = decltype(tag)::value;
        const int32_t dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
        const int32_t sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
        int32_t err = dx + dy;
        KPoint p = from;
        while (true) {
            KColor& pixel = target_->PixelAt(p.x, p.y);
            if constexpr (M == kCopy)
                pixel = c;
            else
                Apply<M>(pixel, c, c.Alpha());
            if (p == to) break;
            const int32_t e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                p.x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                p.y += sy;
            }
        }
    });
    target_->SetChanged();
}

void KDrawerToKBitmap::LineTo(const KPoint& point, const KPen& pen) {
    KGuardedVoid("KDrawerToKBitmap::LineTo", [&] {
        if (!target_) return;
        if (stripPoints_++ == 0 || target_->linePosition == point) {
            target_->linePosition = point;
            return;
        }
        const KPoint from = target_->linePosition;
        target_->linePosition = point;
        IntegerLine(from, point, pen);
    });
}

void KDrawerToKBitmap::Line(const KPoint& from, const KPoint& to, const KPen& pen) {
    KGuardedVoid("KDrawerToKBitmap::Line", [&] { IntegerLine(from, to, pen); });
}

void KDrawerToKBitmap::LineToF(const KPointF& point, const KPen& pen) {
    KGuardedVoid("KDrawerToKBitmap::LineToF", [&] {
        if (Paintable()) kshape::ExtendLineStripF(*target_, stripPoints_, point, pen);
    });
}

void KDrawerToKBitmap::Line(const KPointF& from, const KPointF& to, const KPen& pen) {
    KGuardedVoid("KDrawerToKBitmap::Line", [&] {
        if (Paintable()) kshape::DrawLineSegmentF(*target_, from, to, pen);
    });
}

void KDrawerToKBitmap::Rectangle(const KRect& rect, const KColor& colour, KDrawMode mode) {
    KGuardedVoid("KDrawerToKBitmap::Rectangle", [&] {
        if (Paintable()) kshape::DrawRectangleOutline(*target_, kshape::Ordered(rect), colour, mode);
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

void KDrawerToKBitmap::PolyLineF(const KArray<KPointF>& points, const KPen& pen, const KPoint& origin) {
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

void KDrawerToKBitmap::FillPolygon(const KArray<KPointF>& points, const KColor& colour, KDrawMode mode,
                                   const KPoint& origin) {
    KGuardedVoid("KDrawerToKBitmap::FillPolygon", [&] {
        if (Paintable()) kshape::FillPolygonShape(*target_, points, colour, mode, origin);
    });
}

void KDrawerToKBitmap::PaintHorizontalPolyLine(const KArray<KPointF>& points, const KPen& pen, const KPoint& origin) {
    PolyLineF(points, pen, origin);
}

void KDrawerToKBitmap::PaintHorizontalGraph(KArray<KPointF>& points, int32_t baseline, KColorPair& colours,
                                            KDrawMode mode, const KPoint& origin) {
    KGuardedVoid("KDrawerToKBitmap::PaintHorizontalGraph",
                 [&] { kshape::PaintGraphStrip(*this, points, baseline, colours, mode, origin); });
}

void KDrawerToKBitmap::PaintHorizontalIntervalGraph(KArray<KPointF>& upper, const KArray<KPointF>& lower,
                                                    const KColor& colour, KDrawMode mode, const KPoint& origin) {
    KGuardedVoid("KDrawerToKBitmap::PaintHorizontalIntervalGraph",
                 [&] { kshape::PaintIntervalStrip(*this, upper, lower, colour, mode, origin); });
}

void KDrawerToKBitmap::SetPixel(const KPoint& point, const KColor& colour) {
    if (Paintable() && target_->Clip().Contains(point)) target_->PixelAt(point.x, point.y) = colour;
}
