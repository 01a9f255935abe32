// Framed boxes: a fill (plain or a gradient by kind) and a border of one of
// eleven frame kinds, built from the drawer's fills, polygons and circles.
#include "gui/drawing/KDrawer.h"

namespace {
KDrawMode Mode(int32_t value) { return static_cast<KDrawMode>(value); }

KArray<KPoint> Points(std::initializer_list<KPoint> list) {
    KArray<KPoint> out;
    for (const KPoint& p : list) out.Add(p);
    return out;
}
}  // namespace

void KDrawer::PaintFrameBarsV(const KFrameBox& b, int32_t a, bool left, bool right) {
    const int32_t u = b.borderWidth;
    if (left) FillRectangle(KRect{b.left, b.top + a, b.left + u - 1, b.bottom - a}, b.borderColour, Mode(b.borderMode));
    if (right)
        FillRectangle(KRect{b.right - u + 1, b.top + a, b.right, b.bottom - a}, b.borderColour, Mode(b.borderMode));
}

void KDrawer::PaintFrameBarsH(const KFrameBox& b, int32_t a, bool top, bool bottom) {
    const int32_t u = b.borderWidth;
    if (top) FillRectangle(KRect{b.left + a, b.top, b.right - a, b.top + u - 1}, b.borderColour, Mode(b.borderMode));
    if (bottom)
        FillRectangle(KRect{b.left + a, b.bottom - u + 1, b.right - a, b.bottom}, b.borderColour, Mode(b.borderMode));
}

void KDrawer::PaintFrame(const KFrameBox& b) {
    const bool border = KColor(b.borderColour).Alpha() != 0;
    const bool fill = KColor(b.fillColour).Alpha() != 0;
    if (!border && !fill) return;
    const int32_t L = b.left, T = b.top, R = b.right, Bm = b.bottom, u = b.borderWidth, c = b.cornerSize;
    const int32_t K = b.frameKind;
    const KColor borderColour(b.borderColour), fillColour(b.fillColour);
    const KDrawMode borderMode = Mode(b.borderMode), fillMode = Mode(b.fillMode);

    auto plainFill = [&] {
        if (!fill) return;
        const KRect r = border ? KRect{L + u, T + u, R - u, Bm - u} : KRect{L, T, R, Bm};
        if (b.fillColour == b.secondFillColour)
            FillRectangle(r, fillColour, fillMode);
        else
            FillRectangleGradientKind(r, fillColour, KColor(b.secondFillColour), b.gradientKind, fillMode);
    };
    auto bars = [&](int32_t kind) {
        switch (kind) {
        case 3: PaintFrameBarsV(b, u, true, false); break;
        case 4: PaintFrameBarsV(b, u, false, true); break;
        case 5: PaintFrameBarsV(b, u, true, true); break;
        case 6: PaintFrameBarsH(b, u, true, false); break;
        case 7: PaintFrameBarsH(b, u, false, true); break;
        case 8: PaintFrameBarsH(b, u, true, true); break;
        default: break;
        }
    };

    const bool shaped = K != 0 && ((K == 1 || K == 9) ? c > 0 : u > 1);
    if (!shaped) {
        plainFill();
        if (!border) return;
        if (K >= 3 && K <= 8) {
            bars(K);
        } else if (u > 1) {
            PaintFrameBarsV(b, 0, true, true);
            PaintFrameBarsH(b, u, true, true);
        } else {
            KRect outline{L, T, R, Bm};
            Rectangle(outline, borderColour, borderMode);
        }
        return;
    }
    if (K == 9 && u < c) {
        if (u <= 1) {
            KArray<KPoint> octagon = Points(
                {{L, T + c}, {L, Bm - c}, {L + c, Bm}, {R - c, Bm}, {R, Bm - c}, {R, T + c}, {R - c, T}, {L + c, T}});
            if (fill) FillPolygon(octagon, fillColour, fillMode, KPoint{0, 0});
            if (border) {
                octagon.Add(octagon[0]);
                PolyLine(octagon, KPen{borderColour, 1, borderMode}, KPoint{0, 0});
            }
        } else {
            if (fill)
                FillPolygon(Points({{L + u, T + c},
                                    {L + u, Bm - c},
                                    {L + c, Bm - u},
                                    {R - c, Bm - u},
                                    {R - u + 1, Bm - c},
                                    {R - u + 1, T + c},
                                    {R - c, T + u - 1},
                                    {L + c, T + u - 1}}),
                            fillColour, fillMode, KPoint{0, 0});
            if (border) {
                FillPolygon(Points({{L, T + c}, {L + u, T + c}, {L + c + 1, T + u}, {L + c + 1, T}}), borderColour,
                            borderMode, KPoint{0, 0});
                FillPolygon(Points({{L, Bm - c - 1}, {L + u, Bm - c - 1}, {L + c + 1, Bm - u}, {L + c + 1, Bm}}),
                            borderColour, borderMode, KPoint{0, 0});
                FillPolygon(Points({{R, Bm - c - 1}, {R - u, Bm - c - 1}, {R - c, Bm - u}, {R - c, Bm}}), borderColour,
                            borderMode, KPoint{0, 0});
                FillPolygon(Points({{R, T + c}, {R - u, T + c}, {R - c, T + u}, {R - c, T}}), borderColour, borderMode,
                            KPoint{0, 0});
                PaintFrameBarsV(b, c + 1, true, true);
                PaintFrameBarsH(b, c + 1, true, true);
            }
        }
        return;
    }
    if (K == 1) {
        KRect box{L, T, R, Bm};
        if (fill) FillRoundRectangle(box, c, fillColour, fillMode);
        if (border) RoundRectangle(KRect{L, T, R, Bm}, c, borderColour, borderMode);
        return;
    }
    plainFill();
    if (!border) return;
    switch (K) {
    case 2: {
        KDrawerClipScope scope(*this, KRect{L, T, L + u - 1, T + u - 1}, true);
        if (!scope.IsEmpty()) FillCircle(KPoint{L + u, T + u}, u, borderColour, borderMode);
        scope.Set(KRect{L, Bm - u + 1, L + u - 1, Bm}, true);
        if (!scope.IsEmpty()) FillCircle(KPoint{L + u, Bm - u}, u, borderColour, borderMode);
        scope.Set(KRect{R - u + 1, Bm - u + 1, R, Bm}, true);
        if (!scope.IsEmpty()) FillCircle(KPoint{R - u, Bm - u}, u, borderColour, borderMode);
        scope.Set(KRect{R - u + 1, T, R, T + u - 1}, true);
        if (!scope.IsEmpty()) FillCircle(KPoint{R - u, T + u}, u, borderColour, borderMode);
        scope.Restore();
        PaintFrameBarsV(b, u, true, true);
        PaintFrameBarsH(b, u, true, true);
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: bars(K); break;
    case 10:
        for (int32_t k = 0; k < u; ++k) {
            const int32_t x1 = std::min(L + u - 1 - k, R - u + k), x2 = std::max(L + u - 1 - k, R - u + k);
            FillRectangle(KRect{x1, T + k, x2, T + k}, borderColour, borderMode);
            FillRectangle(KRect{x1, Bm - k, x2, Bm - k}, borderColour, borderMode);
        }
        PaintFrameBarsV(b, u, true, true);
        break;
    default: break;  // 9 with u >= c: the fill only
    }
}
