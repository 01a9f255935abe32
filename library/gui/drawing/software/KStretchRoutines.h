#pragma once
// The walks of the software drawer's scaled primitives: the stretched blit,
// its horizontal and vertical twins that repeat along the other axis, the
// rotated blit and the arc blit. Each is written once over a pixel operation
// op(pixel, x, y, sample, a) (see kblend::PixelOp) and instantiated per draw
// mode. Mapping is single precision, corner to corner: the destination's
// first and last pixels sample the source rectangle's first and last
// coordinates, and clipping the destination never moves the picture. Every
// read stays inside the source bitmap: positions beyond it are cut off where
// the mapping allows and otherwise clamped or not drawn.
#include "gui/drawing/bitmaps/KBilinear.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KBlendOps.h"
#include "gui/drawing/software/KBlitRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ksoftware {

// trunc(v) as an integer, saturated (NaN gives 0).
inline int64_t TruncToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 4.0e18f) return int64_t{4000000000000000000};
    if (v <= -4.0e18f) return -int64_t{4000000000000000000};
    return static_cast<int64_t>(v);
}

// The nearest source index of a coordinate, halves to even, kept inside
// 0 .. size - 1.
inline int32_t NearestCell(float v, int32_t size) {
    // Adding and taking away 1.5 x 2^23 rounds to the nearest whole number,
    // halves to even, in the default rounding mode, as nearbyint does, but
    // without a library call; beyond 2^22 (or negative) nearbyint does it.
    constexpr float kRound = 12582912.0f;
    const float r = v >= 0.0f && v < 4194304.0f ? (v + kRound) - kRound : std::nearbyint(v);
    if (!(r > 0.0f)) return 0;
    if (r >= static_cast<float>(size - 1)) return size - 1;
    return static_cast<int32_t>(r);
}

// One axis of a stretched blit: the destination range lo..hi, the source
// range s0..s1, the step (source pixels per destination pixel) and its
// inverse.
struct KStretchAxis {
    int64_t lo, hi;
    float s0, s1, step, inverse;

    KStretchAxis(int32_t destLo, int32_t destHi, float sourceLo, float sourceHi)
        : lo(destLo), hi(destHi), s0(sourceLo), s1(sourceHi) {
        step = destHi == destLo ? 0.0f : (sourceHi - sourceLo) / static_cast<float>(int64_t{destHi} - destLo);
        inverse = step != 0.0f ? 1.0f / step : 0.0f;
    }
    // The near edge against the clip, moving the source start along.
    void CutNear(int32_t clipLo) {
        if (lo < clipLo) {
            s0 += static_cast<float>(clipLo - lo) * step;
            lo = clipLo;
        }
    }
    // A negative source start moves the destination start on by the
    // destination pixels that cover it and restarts the source at 0.
    void CutNegative() {
        if (!(s0 >= 0.0f)) {
            lo -= TruncToInt(s0 * inverse);
            s0 = 0.0f;
        }
    }
    // The far edge against the clip, moving the source end along.
    void CutFar(int32_t clipHi) {
        if (clipHi < hi) {
            s1 -= static_cast<float>(hi - clipHi) * step;
            hi = clipHi;
        }
    }
    // A source end at or beyond the source's size ends the destination where
    // the mapping reaches its last pixel.
    void CutSource(int32_t size) {
        if (static_cast<float>(size) <= s1)
            hi = std::min(hi, lo + TruncToInt((static_cast<float>(size - 1) - s0) * inverse));
    }
    // The whole cut in its order. False when nothing remains or the first
    // remaining pixel samples past the source's last pixel (the one column
    // the truncating cut can leave there is not drawn). Reads nearer the
    // edge are clamped by the samplers.
    bool Cut(int32_t clipLo, int32_t clipHi, int32_t size) {
        CutNear(clipLo);
        CutNegative();
        CutFar(clipHi);
        CutSource(size);
        return lo <= hi && s0 < static_cast<float>(size) - 0.5f;
    }
    float At(int32_t d) const { return static_cast<float>(d - lo) * step + s0; }
};

enum class KSampling { Nearest, Bilinear, Bicubic };

// Stretches the source rectangle (sx0, sy0)..(sx1, sy1) onto dest with
// quality 0 nearest, 1 bilinear, 2 bicubic (any other draws nothing); a
// source under 2 pixels wide or high is sampled nearest.
template <class Op>
void StretchBltT(KBitmap& target, KRect dest, const KBitmap& source, float sx0, float sy0, float sx1, float sy1,
                 uint8_t alpha, int32_t quality, Op op) {
    if (!Drawable(target) || !Drawable(source)) return;
    if (dest.right < dest.left || dest.bottom < dest.top || !(sx0 <= sx1) || !(sy0 <= sy1)) return;
    const int32_t w = source.Width(), h = source.Height();
    KSampling sampling;
    if (w < 2 || h < 2 || quality == 0)
        sampling = KSampling::Nearest;
    else if (quality == 1)
        sampling = KSampling::Bilinear;
    else if (quality == 2)
        sampling = KSampling::Bicubic;
    else
        return;
    const KRect clip = DrawClip(target);
    KStretchAxis ax(dest.left, dest.right, sx0, sx1), ay(dest.top, dest.bottom, sy0, sy1);
    if (!ax.Cut(clip.left, clip.right, w) || !ay.Cut(clip.top, clip.bottom, h)) return;
    auto walk = [&](auto sample) {
        for (auto y = static_cast<int32_t>(ay.lo); y <= ay.hi; ++y) {
            KColor* row = target.Row(y);
            const float v = ay.At(y);
            for (auto x = static_cast<int32_t>(ax.lo); x <= ax.hi; ++x) {
                const KColor s = sample(ax.At(x), v);
                op(row[x], x, y, s, kblend::EffectiveAlpha(s.Alpha(), alpha));
            }
        }
    };
    if (sampling == KSampling::Nearest) {
        // The nearest row once per row.
        for (auto y = static_cast<int32_t>(ay.lo); y <= ay.hi; ++y) {
            KColor* row = target.Row(y);
            const KColor* from = source.Row(NearestCell(ay.At(y), h));
            for (auto x = static_cast<int32_t>(ax.lo); x <= ax.hi; ++x) {
                const KColor s = from[NearestCell(ax.At(x), w)];
                op(row[x], x, y, s, kblend::EffectiveAlpha(s.Alpha(), alpha));
            }
        }
    } else if (sampling == KSampling::Bilinear) {
        // As GetPixelBilinear samples, step for step, with each column's cell
        // and weight worked out once for all rows and each row's once for
        // its columns: an image drawn at its own size (every weight 0) costs
        // little more than a copy.
        const auto columns = static_cast<size_t>(ax.hi - ax.lo + 1);
        std::vector<int32_t> cells(columns);
        std::vector<uint32_t> weights(columns);
        for (size_t i = 0; i < columns; ++i) {
            const float u = ax.At(static_cast<int32_t>(ax.lo + static_cast<int64_t>(i)));
            cells[i] = kbilinear::BilinearCell(u, w);
            weights[i] = kbilinear::BilinearWeight(u, cells[i]);
        }
        for (auto y = static_cast<int32_t>(ay.lo); y <= ay.hi; ++y) {
            KColor* row = target.Row(y);
            const float v = ay.At(y);
            const int32_t r = kbilinear::BilinearCell(v, h);
            const uint32_t wy = kbilinear::BilinearWeight(v, r);
            const KColor* row0 = source.Row(r);
            const KColor* row1 = source.Row(r + 1);
            for (size_t i = 0; i < columns; ++i) {
                const int32_t c = cells[i];
                const uint32_t wx = weights[i];
                // A weight of 0 takes the first pixel as it is (Lerp8 does the same).
                const uint32_t top = wx == 0 ? row0[c].argb : kbilinear::Lerp8(row0[c].argb, row0[c + 1].argb, wx);
                uint32_t sample = top;
                if (wy != 0) {
                    const uint32_t bottom =
                        wx == 0 ? row1[c].argb : kbilinear::Lerp8(row1[c].argb, row1[c + 1].argb, wx);
                    sample = kbilinear::Lerp8(top, bottom, wy);
                }
                const KColor s(sample);
                const auto x = static_cast<int32_t>(ax.lo + static_cast<int64_t>(i));
                op(row[x], x, y, s, kblend::EffectiveAlpha(s.Alpha(), alpha));
            }
        }
    } else {
        walk([&](float u, float v) { return source.GetPixelBicubic(u, v); });
    }
}

// The repeating axis of StretchBltH and StretchBltV: the visible range
// lo..hi and the band of whole source indices first .. first + period - 1
// (cut to the source), repeated from the unclipped start origin, so that
// clipping never shifts the pattern.
struct KRepeatAxis {
    int32_t lo, hi, origin, first;
    int64_t period;

    KRepeatAxis(int32_t destLo, int32_t destHi, int32_t clipLo, int32_t clipHi, int32_t sourceLo, int32_t sourceHi,
                int32_t size)
        : lo(std::max(destLo, clipLo)),
          hi(std::min(destHi, clipHi)),
          origin(destLo),
          first(std::max(sourceLo, 0)),
          period(int64_t{std::min(sourceHi, size - 1)} - first + 1) {}
    // False when nothing is visible or no index of the band lies in the source.
    bool Drawable() const { return lo <= hi && period > 0; }
    int32_t At(int32_t d) const { return static_cast<int32_t>(first + (int64_t{d} - origin) % period); }
};

// One axis of dest stretched from the source range s0..s1 (x when
// kStretchX), the other repeating the whole source indices r0..r1. Nearest
// sampling for a source under 2 pixels wide or high, else bilinear at whole
// indices along the repeating axis.
template <bool kStretchX, class Op>
void StretchRepeatT(KBitmap& target, KRect dest, const KBitmap& source, float s0, float s1, int32_t r0, int32_t r1,
                    uint8_t alpha, Op op) {
    if (!Drawable(target) || !Drawable(source)) return;
    if (dest.right < dest.left || dest.bottom < dest.top || !(s0 <= s1) || r1 < r0) return;
    const int32_t w = source.Width(), h = source.Height();
    const KRect clip = DrawClip(target);
    KStretchAxis stretch =
        kStretchX ? KStretchAxis(dest.left, dest.right, s0, s1) : KStretchAxis(dest.top, dest.bottom, s0, s1);
    const KRepeatAxis repeat = kStretchX ? KRepeatAxis(dest.top, dest.bottom, clip.top, clip.bottom, r0, r1, h)
                                         : KRepeatAxis(dest.left, dest.right, clip.left, clip.right, r0, r1, w);
    const bool cut = kStretchX ? stretch.Cut(clip.left, clip.right, w) : stretch.Cut(clip.top, clip.bottom, h);
    if (!cut || !repeat.Drawable()) return;
    const bool nearest = w < 2 || h < 2;
    const auto lo = static_cast<int32_t>(stretch.lo), hi = static_cast<int32_t>(stretch.hi);
    const int32_t x0 = kStretchX ? lo : repeat.lo, x1 = kStretchX ? hi : repeat.hi;
    const int32_t y0 = kStretchX ? repeat.lo : lo, y1 = kStretchX ? repeat.hi : hi;
    for (int32_t y = y0; y <= y1; ++y) {
        KColor* row = target.Row(y);
        // Per row: the repeated source row, or the stretched row position.
        const int32_t r = kStretchX ? repeat.At(y) : 0;
        const float v = kStretchX ? static_cast<float>(r) : stretch.At(y);
        const int32_t nearestRow = kStretchX ? r : NearestCell(v, h);
        for (int32_t x = x0; x <= x1; ++x) {
            KColor s;
            if constexpr (kStretchX) {
                const float u = stretch.At(x);
                s = nearest ? source.PixelAt(NearestCell(u, w), nearestRow) : source.GetPixelBilinear(u, v);
            } else {
                const int32_t c = repeat.At(x);
                s = nearest ? source.PixelAt(c, nearestRow) : source.GetPixelBilinear(static_cast<float>(c), v);
            }
            op(row[x], x, y, s, kblend::EffectiveAlpha(s.Alpha(), alpha));
        }
    }
}

// Stretches columns sx0..sx1 onto dest's width and repeats the rows sy0..sy1
// (cut to the source) downwards from dest's unclipped top.
template <class Op>
void StretchBltHT(KBitmap& target, const KRect& dest, const KBitmap& source, float sx0, int32_t sy0, float sx1,
                  int32_t sy1, uint8_t alpha, Op op) {
    StretchRepeatT<true>(target, dest, source, sx0, sx1, sy0, sy1, alpha, op);
}

// Stretches rows sy0..sy1 onto dest's height and repeats the columns
// sx0..sx1 (cut to the source) sideways from dest's unclipped left.
template <class Op>
void StretchBltVT(KBitmap& target, const KRect& dest, const KBitmap& source, int32_t sx0, float sy0, int32_t sx1,
                  float sy1, uint8_t alpha, Op op) {
    StretchRepeatT<false>(target, dest, source, sy0, sy1, sx0, sx1, alpha, op);
}

// The source rectangle stretched onto dest and turned by angle (radians,
// counter-clockwise on the screen) about its centre; only the pixels whose
// turned position lies within the source rectangle are drawn. Bilinear,
// nearest for a source under 2 pixels wide or high; positions outside the
// bitmap sample its edge.
template <class Op>
void RotatedBltT(KBitmap& target, KRect dest, const KBitmap& source, float sl, float st, float sr, float sb,
                 float angle, uint8_t alpha, Op op) {
    if (!Drawable(target) || !Drawable(source)) return;
    const KRect given = dest;
    // One pixel wide or high: the step is undefined, nothing is drawn.
    if (given.right == given.left || given.bottom == given.top) return;
    const float s = std::sin(angle), c = std::cos(angle);
    const KRect clip = DrawClip(target);
    dest = KRect{std::max(dest.left, clip.left), std::max(dest.top, clip.top), std::min(dest.right, clip.right),
                 std::min(dest.bottom, clip.bottom)};
    if (dest.bottom < dest.top || dest.right < dest.left) return;
    const float cx = (sr + sl) * 0.5f, cy = (sb + st) * 0.5f;
    const float kx = 1.0f / static_cast<float>(int64_t{given.right} - given.left);
    const float ky = 1.0f / static_cast<float>(int64_t{given.bottom} - given.top);
    const float dx = sr - sl, dy = sb - st, ox = sl - cx, oy = st - cy;
    const int32_t w = source.Width(), h = source.Height();
    const bool nearest = w < 2 || h < 2;
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
        KColor* row = target.Row(y);
        const float v = (static_cast<float>(int64_t{y} - given.top) * dy) * ky + oy;
        for (int32_t x = dest.left; x <= dest.right; ++x) {
            const float u = (static_cast<float>(int64_t{x} - given.left) * dx) * kx + ox;
            const float px = (u * c + cx) - v * s;
            if (!(px >= sl && px <= sr)) continue;
            const float py = v * c + (u * s + cy);
            if (!(py >= st && py <= sb)) continue;
            const KColor p =
                nearest ? source.PixelAt(NearestCell(px, w), NearestCell(py, h)) : source.GetPixelBilinear(px, py);
            op(row[x], x, y, p, kblend::EffectiveAlpha(p.Alpha(), alpha));
        }
    }
}

// The angle of a pixel about a centre, measured from straight down and
// growing clockwise on the screen: just above 0 to 2 pi (left pi / 2, up pi,
// right 3 pi / 2, down 2 pi; the centre itself 3 pi / 2).
inline double ArcAngle(double dx, double dy) {
    const double phi = std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10 ? 0.0 : std::atan2(dy, dx);
    const double theta = phi + 4.71238898038469;
    return theta > 6.283185307179586 ? phi - 1.5707963267948966 : theta;
}

// The source rectangle stretched onto dest (nearest by truncation), drawn
// only inside the sector between the two angles (either order, bounds
// included) about dest's centre.
template <class Op>
void StretchBltArcT(KBitmap& target, KRect dest, const KBitmap& source, float sl, float st, float sr, float sb,
                    double angle1, double angle2, uint8_t alpha, Op op) {
    if (!Drawable(target) || !Drawable(source)) return;
    if (dest.right < dest.left || dest.bottom < dest.top || !(sl <= sr) || !(st <= sb)) return;
    const double cx = (static_cast<double>(dest.left) + dest.right) * 0.5;
    const double cy = (static_cast<double>(dest.top) + dest.bottom) * 0.5;
    const double lo = std::min(angle1, angle2), hi = std::max(angle1, angle2);
    const int32_t w = source.Width(), h = source.Height();
    const KRect clip = DrawClip(target);
    KStretchAxis ax(dest.left, dest.right, sl, sr), ay(dest.top, dest.bottom, st, sb);
    if (!ax.Cut(clip.left, clip.right, w) || !ay.Cut(clip.top, clip.bottom, h)) return;
    for (auto y = static_cast<int32_t>(ay.lo); y <= ay.hi; ++y) {
        KColor* row = target.Row(y);
        for (auto x = static_cast<int32_t>(ax.lo); x <= ax.hi; ++x) {
            const double theta = ArcAngle(x - cx, y - cy);
            if (!(lo <= theta && theta <= hi)) continue;
            const auto px = static_cast<int32_t>(std::min<int64_t>(TruncToInt(ax.At(x)), w - 1));
            const auto py = static_cast<int32_t>(std::min<int64_t>(TruncToInt(ay.At(y)), h - 1));
            const KColor p = source.PixelAt(px, py);
            op(row[x], x, y, p, kblend::EffectiveAlpha(p.Alpha(), alpha));
        }
    }
}

}  // namespace ksoftware
