// The bitmap and gradient helpers of every drawer: they compute rectangles and
// colours and call the drawer's virtual operations in a fixed order.
#include "core/errors/KException.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"

#include <algorithm>
#include <cmath>

void KDrawer::StretchBltCentered(KPoint centre, KBitmap* bitmap, KSize size, uint8_t alpha, KDrawMode mode) {
    if (bitmap == nullptr) return;
    const int32_t left = centre.x - size.width / 2, top = centre.y - size.height / 2;
    StretchBlt(KRect{left, top, left + size.width - 1, top + size.height - 1}, bitmap,
               KRect{0, 0, bitmap->Width() - 1, bitmap->Height() - 1}, alpha, mode);
}

void KDrawer::DrawBitmapFitWidth(const KRect& r, KBitmap* bitmap, int32_t n, const KColor* fill, uint8_t alpha,
                                 KDrawMode mode) {
    if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0) return;
    const int32_t w = bitmap->Width(), h = bitmap->Height();
    const auto hs = static_cast<int32_t>(int64_t{h} * (int64_t{r.right} - r.left + 1) / w);
    int32_t y = r.top + hs - 1, bottomRow = h - 1;
    if (n > 0) {
        y -= static_cast<int32_t>(int64_t{n} * hs / h);
        bottomRow -= n;
    }
    StretchBlt(KRect{r.left, r.top, r.right, y}, bitmap, KRect{0, 0, w - 1, bottomRow}, alpha, mode);
    if (r.right < r.left || r.bottom <= y) return;
    if (n > 0) {
        StretchBlt(KRect{r.left, y + 1, r.right, r.bottom}, bitmap, KRect{0, bottomRow + 1, w - 1, h - 1}, alpha, mode);
    } else if (fill != nullptr && fill->Alpha() != 0) {
        KColor c = *fill;
        c.SetAlpha(static_cast<uint8_t>(((uint32_t{c.Alpha()} + 1) * alpha) >> 8));
        FillRectangle(KRect{r.left, y + 1, r.right, r.bottom}, c, mode);
    }
}

void KDrawer::DrawBitmapLayout(const KRect& dest, KBitmap* bitmap, const KRect& source, int32_t layout, uint8_t alpha,
                               KDrawMode mode) {
    if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0) return;
    const auto low = static_cast<uint8_t>(layout);
    if (low & 4) return;
    switch (low) {
    case kLayoutStretch: StretchBlt(dest, bitmap, source, alpha, mode); break;
    case kLayoutHPattern: StretchBltV(dest, bitmap, source, alpha, mode); break;
    case kLayoutVPattern: StretchBltH(dest, bitmap, source, alpha, mode); break;
    case kLayoutPattern: PatBlt(dest, bitmap, source, alpha, mode); break;
    default: throw KException(KString("Invalid bitmap layout flags specified for processing."));
    }
}

double KDrawer::StretchBltBorders(const KRect& D, KBitmap* bitmap, const KRect& S, KSize corner, int32_t centreLayout,
                                  int32_t edgeLayoutH, int32_t edgeLayoutV, uint8_t alpha, KDrawMode mode, double s) {
    if (bitmap == nullptr) return 1.0;
    const int32_t W = bitmap->Width(), H = bitmap->Height();
    if (W <= 0 || H <= 0) return 1.0;
    const bool unitScale = std::fabs(s - 1.0) < 1e-10;
    if (D.right - D.left == S.right - S.left && D.bottom - D.top == S.bottom - S.top &&
        ((corner.width == 0 && corner.height == 0) || unitScale)) {
        BitBlt(D, bitmap, KPoint{S.left, S.top}, alpha, mode);
        return 1.0;
    }
    const int32_t h = std::min(corner.width, (W - 1) >> 1);
    const int32_t v = std::min(corner.height, (H - 1) >> 1);
    if (h <= 0 && v <= 0) {
        DrawBitmapLayout(D, bitmap, S, centreLayout, alpha, mode);
        return 1.0;
    }
    int32_t M, N;
    bool scaled;
    if (D.Width() >= 2 * int64_t{h} && D.Height() >= 2 * int64_t{v} && unitScale) {
        M = h;
        N = v;
        scaled = false;
    } else {
        if (h > 0) s = std::min(s, static_cast<double>(D.right - D.left) / (2.0 * h));
        if (v > 0) s = std::min(s, static_cast<double>(D.bottom - D.top) / (2.0 * v));
        M = static_cast<int32_t>(std::trunc(h * s));
        N = static_cast<int32_t>(std::trunc(v * s));
        scaled = true;
    }
    if (N >= 1) {
        DrawBitmapLayout(KRect{D.left + M, D.top, D.right - M, D.top + N - 1}, bitmap,
                         KRect{S.left + h, S.top, S.right - h, S.top + v - 1}, edgeLayoutH, alpha, mode);
        DrawBitmapLayout(KRect{D.left + M, D.bottom - N + 1, D.right - M, D.bottom}, bitmap,
                         KRect{S.left + h, S.bottom - v + 1, S.right - h, S.bottom}, edgeLayoutH, alpha, mode);
        if (M >= 1) {
            const KRect d[4] = {KRect{D.left, D.top, D.left + M - 1, D.top + N - 1},
                                KRect{D.left, D.bottom - N + 1, D.left + M - 1, D.bottom},
                                KRect{D.right - M + 1, D.top, D.right, D.top + N - 1},
                                KRect{D.right - M + 1, D.bottom - N + 1, D.right, D.bottom}};
            if (!scaled) {
                const KPoint from[4] = {KPoint{S.left, S.top}, KPoint{S.left, S.bottom - N + 1},
                                        KPoint{S.right - M + 1, S.top}, KPoint{S.right - M + 1, S.bottom - N + 1}};
                for (int i = 0; i < 4; ++i) BitBlt(d[i], bitmap, from[i], alpha, mode);
            } else {
                const KRect from[4] = {KRect{S.left, S.top, S.left + h - 1, S.top + v - 1},
                                       KRect{S.left, S.bottom - v + 1, S.left + h - 1, S.bottom},
                                       KRect{S.right - h + 1, S.top, S.right, S.top + v - 1},
                                       KRect{S.right - h + 1, S.bottom - v + 1, S.right, S.bottom}};
                for (int i = 0; i < 4; ++i) StretchBlt(d[i], bitmap, from[i], alpha, mode);
            }
        }
    }
    if (M >= 1) {
        DrawBitmapLayout(KRect{D.left, D.top + N, D.left + M - 1, D.bottom - N}, bitmap,
                         KRect{S.left, S.top + v, S.left + h - 1, S.bottom - v}, edgeLayoutV, alpha, mode);
        DrawBitmapLayout(KRect{D.right - M + 1, D.top + N, D.right, D.bottom - N}, bitmap,
                         KRect{S.right - h + 1, S.top + v, S.right, S.bottom - v}, edgeLayoutV, alpha, mode);
    }
    DrawBitmapLayout(KRect{D.left + M, D.top + N, D.right - M, D.bottom - N}, bitmap,
                     KRect{S.left + h, S.top + v, S.right - h, S.bottom - v}, centreLayout, alpha, mode);
    return s;
}

void KDrawer::FillRectangleGradientLines(const KRect& rect, const KColor& a, const KColor& b, int32_t direction,
                                         KDrawMode mode) {
    if (rect.IsEmpty()) return;
    const bool alongX = direction == 1;
    const int32_t start = alongX ? rect.left : rect.top;
    const int32_t end = alongX ? rect.right : rect.bottom;
    const int64_t span = std::max<int64_t>(int64_t{end} - start, 1);
    const KColor from = a, to = b;
    for (int32_t p = std::max(start, alongX ? GetClipRect().left : GetClipRect().top);
         p <= std::min(end, alongX ? GetClipRect().right : GetClipRect().bottom); ++p) {
        const auto t = static_cast<uint8_t>((int64_t{p} - start) * 255 / span);
        KColor c;
        if (t == 255) {
            c = to;
        } else if (t == 0) {
            c = from;
        } else {
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t ca = (from.argb >> shift) & 0xFF, cb = (to.argb >> shift) & 0xFF;
                out |= (((cb * t + ca * (255u - t)) >> 8) & 0xFF) << shift;
            }
            c = KColor(out);
        }
        FillRectangle(alongX ? KRect{p, rect.top, p, rect.bottom} : KRect{rect.left, p, rect.right, p}, c, mode);
    }
}

void KDrawer::FillRectangleGradientKind(const KRect& r, const KColor& a, const KColor& b, int32_t kind,
                                        KDrawMode mode) {
    switch (kind) {
    case 0: FillRectangleGradient(r, a, b, 2, mode); break;
    case 1: FillRectangleGradient(r, b, a, 2, mode); break;
    case 4: FillRectangleGradient(r, a, b, 1, mode); break;
    case 5: FillRectangleGradient(r, b, a, 1, mode); break;
    case 2:
    case 3: {
        const int32_t m = (r.top + r.bottom) / 2;
        const KColor& first = kind == 2 ? a : b;
        const KColor& second = kind == 2 ? b : a;
        FillRectangleGradient(KRect{r.left, r.top, r.right, m}, first, second, 2, mode);
        FillRectangleGradient(KRect{r.left, m + 1, r.right, r.bottom}, second, first, 2, mode);
        break;
    }
    case 6:
    case 7: {
        const int32_t m = (r.left + r.right) / 2;
        const KColor& first = kind == 6 ? a : b;
        const KColor& second = kind == 6 ? b : a;
        FillRectangleGradient(KRect{r.left, r.top, m, r.bottom}, first, second, 1, mode);
        FillRectangleGradient(KRect{m + 1, r.top, r.right, r.bottom}, second, first, 1, mode);
        break;
    }
    default: break;
    }
}

void KDrawer::FillRectangleGradientMirrored(const KRect& r, const KColor& a, const KColor& b, int32_t direction,
                                            KDrawMode mode) {
    if (direction == 2) {
        FillRectangleGradientKind(r, a, b, 2, mode);
        return;
    }
    const int32_t m = (r.left + r.right) / 2;
    FillRectangleGradient(KRect{r.left, r.top, m, r.bottom}, a, b, direction, mode);
    FillRectangleGradient(KRect{m + 1, r.top, r.right, r.bottom}, b, a, direction, mode);
}

namespace {
// The rectangle a fitted picture takes, or empty when there is no room.
// Works on extents (right - left, bottom - top) in integers: a picture
// larger than the rectangle shrinks with its aspect kept, a smaller one keeps
// its size unless full width (4) or height (32) is asked for; centring puts
// an odd pixel of room after the picture's start ((W - w + 1) / 2).
KRect FitRect(const KRect& rect, const KRect& source, uint8_t fit, KSize natural) {
    int32_t w = natural.width - 1, h = natural.height - 1;
    if (natural.width < 0) {
        w = source.right - source.left;
        h = source.bottom - source.top;
    }
    if (w <= 0 || h <= 0 || rect.left >= rect.right || rect.top >= rect.bottom) return KRect::Empty();
    const int64_t W = int64_t{rect.right} - rect.left, H = int64_t{rect.bottom} - rect.top;
    if (w > W || h > H) {
        if (H * w < h * W) {
            w = static_cast<int32_t>(w * H / h);
            h = static_cast<int32_t>(H);
        } else {
            h = static_cast<int32_t>(h * W / w);
            w = static_cast<int32_t>(W);
        }
    }
    int32_t left = rect.left, top = rect.top;
    if (fit & 4)
        w = static_cast<int32_t>(W);
    else if (fit & 2)
        left = rect.right - w;
    else if (!(fit & 1))
        left += static_cast<int32_t>((W - w + 1) / 2);
    if (fit & 0x20)
        h = static_cast<int32_t>(H);
    else if (fit & 0x10)
        top = rect.bottom - h;
    else if (!(fit & 8))
        top += static_cast<int32_t>((H - h + 1) / 2);
    return KRect{left, top, left + w, top + h};
}
}  // namespace

void KDrawer::DrawBitmapFitted(KRect& out, const KRect& rect, KAlphaMask* mask, const KRect& source, uint8_t fit,
                               const KColor& colour, KDrawMode mode, KSize natural) {
    out = KRect::Empty();
    if (mask == nullptr || mask->Coverage() == nullptr) return;
    out = FitRect(rect, source, fit, natural);
    if (out.IsEmpty()) return;
    if (out.right - out.left == source.right - source.left && out.bottom - out.top == source.bottom - source.top) {
        KRect dest = out;
        AlphaMask(dest, mask, KPoint{source.left, source.top}, colour, mode);
        return;
    }
    // The coloured copy is the mask's own cache; drawing reads it only.
    auto& coloured = const_cast<KBitmap&>(mask->GetColoredBitmap(colour));
    StretchBlt(out, &coloured, source, 255, mode);
}

void KDrawer::DrawImageFitted(KRect& out, const KRect& rect, KBitmap* bitmap, const KRect& source, uint8_t fit,
                              uint8_t alpha, KDrawMode mode, KSize natural) {
    out = KRect::Empty();
    if (bitmap == nullptr || bitmap->IsEmpty()) return;
    out = FitRect(rect, source, fit, natural);
    if (out.IsEmpty()) return;
    if (out.right - out.left == source.right - source.left && out.bottom - out.top == source.bottom - source.top) {
        KRect dest = out;
        BitBlt(dest, bitmap, KPoint{source.left, source.top}, alpha, mode);
        return;
    }
    StretchBlt(out, bitmap, source, alpha, mode);
}
