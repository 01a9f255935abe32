#include "gui/drawing/bitmaps/KBilinear.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/bitmaps/KStretchPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

void KBitmap::CopyRect(KRect& dest, const KBitmap& source, KPoint sourcePosition) {
    if (ClipBlitRect(dest, source, sourcePosition)) return;
    if (pixels_ == nullptr || source.pixels_ == nullptr) return;
    const size_t rowBytes = static_cast<size_t>(dest.Width()) * sizeof(KColor);
    for (int32_t y = dest.top; y <= dest.bottom; ++y)
        std::memmove(static_cast<void*>(Row(y) + dest.left),
                     source.Row(sourcePosition.y + (y - dest.top)) + sourcePosition.x, rowBytes);
    SetChanged();
}

void KBitmap::BlendFrom(const KBitmap& source, KPoint at, uint8_t opacity) {
    KRect dest{at.x, at.y, at.x + source.Width() - 1, at.y + source.Height() - 1};
    KPoint from{0, 0};
    if (ClipBlitRect(dest, source, from)) return;
    if (pixels_ == nullptr || source.pixels_ == nullptr) return;
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
        const KColor* s = source.Row(from.y + (y - dest.top)) + from.x;
        KColor* d = Row(y) + dest.left;
        for (int32_t x = 0; x <= dest.right - dest.left; ++x) {
            const uint32_t a = ((uint32_t{s[x].Alpha()} + 1) * opacity) >> 8;
            if (a == 0) continue;
            if (a == 255) {
                d[x].argb = (d[x].argb & 0xFF000000u) | (s[x].argb & 0x00FFFFFFu);
                continue;
            }
            const auto mix = [a](uint32_t dc, uint32_t sc) { return (dc * (255 - a) + sc * a) >> 8; };
            d[x].SetRed(static_cast<uint8_t>(mix(d[x].Red(), s[x].Red())));
            d[x].SetGreen(static_cast<uint8_t>(mix(d[x].Green(), s[x].Green())));
            d[x].SetBlue(static_cast<uint8_t>(mix(d[x].Blue(), s[x].Blue())));
        }
    }
    SetChanged();
}

void KBitmap::FillRect(KRect& rect, KColor colour) {
    if (IntersectClip(rect) || pixels_ == nullptr) return;
    for (int32_t y = rect.top; y <= rect.bottom; ++y) std::fill(Row(y) + rect.left, Row(y) + rect.right + 1, colour);
    SetChanged();
}

void KBitmap::OverlayVerticalLine(int32_t x, int32_t y1, int32_t y2, const KColor& colour) {
    if (pixels_ == nullptr || x < Clip().left || x > Clip().right) return;
    const int32_t top = std::max(std::min(y1, y2), Clip().top);
    const int32_t bottom = std::min(std::max(y1, y2), Clip().bottom);
    const uint32_t f = colour.Alpha();
    const uint32_t a = (f * 255 + 255) >> 8;
    for (int32_t y = top; y <= bottom; ++y) {
        KColor& d = PixelAt(x, y);
        if (d.Alpha() == 0) {
            d = colour;
            d.SetAlpha(static_cast<uint8_t>(a));
            continue;
        }
        const uint32_t alpha = std::min<uint32_t>(a + d.Alpha(), 255);
        if (f == 255) {
            d.SetRgb(colour);
        } else if (f != 0) {
            d.SetRed(static_cast<uint8_t>((d.Red() * (255 - a) + colour.Red() * a) >> 8));
            d.SetGreen(static_cast<uint8_t>((d.Green() * (255 - a) + colour.Green() * a) >> 8));
            d.SetBlue(static_cast<uint8_t>((d.Blue() * (255 - a) + colour.Blue() * a) >> 8));
        }
        d.SetAlpha(static_cast<uint8_t>(alpha));
    }
    SetChanged();
}

namespace {
KColor ScaleAlpha(KColor sample, uint32_t alpha) {
    sample.SetAlpha(static_cast<uint8_t>(((sample.Alpha() + 1u) * alpha) >> 8));
    return sample;
}
}  // namespace

void KBitmap::StretchCopy(KRect& dest, const KBitmap& source, float sourceLeft, float sourceTop, float sourceRight,
                          float sourceBottom, const KColor& colour, int32_t filter) {
    if (filter < 0 || filter > 2 || pixels_ == nullptr || source.pixels_ == nullptr) return;
    KStretchPlan plan;
    if (!PlanStretch(dest, Clip(), source.Width(), source.Height(), sourceLeft, sourceTop, sourceRight, sourceBottom,
                     plan))
        return;
    const uint32_t alpha = colour.Alpha();
    const bool nearest = filter == 0 || source.Width() == 1 || source.Height() == 1;
    if (!nearest && filter == 1) {
        // The columns and their weights once for all rows; the same steps as
        // GetPixelBilinear, so the pixels are the same.
        const int32_t w = source.Width(), h = source.Height();
        const size_t n = static_cast<size_t>(int64_t{plan.right} - plan.left + 1);
        std::vector<int32_t> cells(n);
        std::vector<uint32_t> weights(n);
        for (size_t i = 0; i < n; ++i) {
            const float sx = plan.SourceX(plan.left + static_cast<int32_t>(i));
            cells[i] = kbilinear::BilinearCell(sx, w);
            weights[i] = kbilinear::BilinearWeight(sx, cells[i]);
        }
        for (int32_t y = plan.top; y <= plan.bottom; ++y) {
            const float sy = plan.SourceY(y);
            const int32_t r = kbilinear::BilinearCell(sy, h);
            const uint32_t wy = kbilinear::BilinearWeight(sy, r);
            const KColor* row0 = source.Row(r);
            const KColor* row1 = source.Row(r + 1);
            KColor* out = Row(y) + plan.left;
            for (size_t i = 0; i < n; ++i) {
                const int32_t c = cells[i];
                const uint32_t top = kbilinear::Lerp8(row0[c].argb, row0[c + 1].argb, weights[i]);
                const uint32_t bottom = kbilinear::Lerp8(row1[c].argb, row1[c + 1].argb, weights[i]);
                out[i] = ScaleAlpha(KColor(kbilinear::Lerp8(top, bottom, wy)), alpha);
            }
        }
        return;
    }
    for (int32_t y = plan.top; y <= plan.bottom; ++y) {
        KColor* out = Row(y);
        const float sy = plan.SourceY(y);
        if (nearest) {
            const KColor* in = source.Row(NearestIndex(sy, source.Height()));
            for (int32_t x = plan.left; x <= plan.right; ++x)
                out[x] = ScaleAlpha(in[NearestIndex(plan.SourceX(x), source.Width())], alpha);
        } else if (filter == 1) {
            for (int32_t x = plan.left; x <= plan.right; ++x)
                out[x] = ScaleAlpha(source.GetPixelBilinear(plan.SourceX(x), sy), alpha);
        } else {
            for (int32_t x = plan.left; x <= plan.right; ++x)
                out[x] = ScaleAlpha(source.GetPixelBicubic(plan.SourceX(x), sy), alpha);
        }
    }
}

void KBitmap::RotatedCopy(KRect& dest, const KBitmap& source, float sourceLeft, float sourceTop, float sourceRight,
                          float sourceBottom, float angle, const KColor& colour) {
    if (dest.IsEmpty() || pixels_ == nullptr || source.pixels_ == nullptr) return;
    const KRect given = dest;
    const float kx = given.right == given.left
                         ? 0.0f
                         : (sourceRight - sourceLeft) / static_cast<float>(int64_t{given.right} - given.left);
    const float ky = given.bottom == given.top
                         ? 0.0f
                         : (sourceBottom - sourceTop) / static_cast<float>(int64_t{given.bottom} - given.top);
    const float cx = (sourceLeft + sourceRight) * 0.5f;
    const float cy = (sourceTop + sourceBottom) * 0.5f;
    const float c = std::cos(angle), s = std::sin(angle);
    if (IntersectClip(dest)) return;
    // The sampler clamps to the source's pixels, so a source rectangle that
    // reaches outside the source cannot read outside it.
    const uint32_t alpha = colour.Alpha();
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
        const float by = sourceTop + static_cast<float>(int64_t{y} - given.top) * ky - cy;
        KColor* out = Row(y);
        for (int32_t x = dest.left; x <= dest.right; ++x) {
            const float bx = sourceLeft + static_cast<float>(int64_t{x} - given.left) * kx - cx;
            const float sx = cx + bx * c - by * s;
            const float sy = cy + bx * s + by * c;
            if (sx >= sourceLeft && sx <= sourceRight && sy >= sourceTop && sy <= sourceBottom)
                out[x] = ScaleAlpha(source.GetPixelBilinear(sx, sy), alpha);
        }
    }
}
