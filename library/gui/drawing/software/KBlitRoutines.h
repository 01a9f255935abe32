#pragma once
// The walks of the software drawer's unscaled primitives: the tiled blit, the
// plain blit, alpha-mask painting and the integer antialiased line. Each is
// written once over a pixel operation op(pixel, x, y, colour, a) (see
// kblend::PixelOp) and instantiated per draw mode by the drawer, so the loops
// hold no mode test. They clip once, before the walk, and write only pixels
// inside the target's clip; they read only pixels inside the source.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/bitmaps/KBlitClip.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/software/KBlendOps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ksoftware {

// The target's clip cut to its pixels: a clip that was stored beyond the
// bitmap (or left over from an earlier size) never lets a walk out of it.
inline KRect DrawClip(const KBitmap& target) {
    const KRect& c = target.Clip();
    return KRect{std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, target.Width() - 1),
                 std::min(c.bottom, target.Height() - 1)};
}

inline bool Drawable(const KBitmap& bitmap) {
    return bitmap.Pixels() != nullptr && !bitmap.IsEmpty() && !bitmap.IsPalettized();
}

// dest filled with the tile of source repeated both ways, anchored at
// (ox, oy) (the caller's unclipped top-left). A tile reaching outside the
// source is cut to it first.
template <class Op>
void PatBltT(KBitmap& target, KRect dest, const KBitmap& source, KRect tile, uint8_t alpha, int32_t ox, int32_t oy,
             Op op) {
    if (!Drawable(target) || !Drawable(source)) return;
    const KRect clip = DrawClip(target);
    dest = KRect{std::max(dest.left, clip.left), std::max(dest.top, clip.top), std::min(dest.right, clip.right),
                 std::min(dest.bottom, clip.bottom)};
    tile = tile.Intersected(KRect{0, 0, source.Width() - 1, source.Height() - 1});
    const int64_t w = int64_t{tile.right} - tile.left + 1, h = int64_t{tile.bottom} - tile.top + 1;
    if (w <= 0 || h <= 0 || dest.top > dest.bottom || dest.left > dest.right) return;
    const auto sx0 = static_cast<int32_t>(tile.left + (w * 1024 + dest.left - ox) % w);
    auto sy = static_cast<int32_t>(tile.top + (h * 1024 + dest.top - oy) % h);
    for (int32_t y = dest.top; y <= dest.bottom; ++y, ++sy) {
        if (sy > tile.bottom) sy = tile.top;
        KColor* row = target.Row(y);
        const KColor* from = source.Row(sy);
        int32_t sx = sx0;
        for (int32_t x = dest.left; x <= dest.right; ++x) {
            const KColor s = from[sx];
            op(row[x], x, y, s, kblend::EffectiveAlpha(s.Alpha(), alpha));
            sx = sx < tile.right ? sx + 1 : tile.left;
        }
    }
}

// The block of source from position into dest, clipped to the target's clip
// and to the source.
template <class Op>
void BitBltT(KBitmap& target, KRect dest, const KBitmap& source, KPoint position, uint8_t alpha, Op op) {
    if (!Drawable(target) || !Drawable(source)) return;
    if (ClipBlit(dest, DrawClip(target), source.Size(), position)) return;
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
        KColor* row = target.Row(y);
        const KColor* from = source.Row(position.y + (y - dest.top)) + position.x;
        for (int32_t x = dest.left; x <= dest.right; ++x, ++from)
            op(row[x], x, y, *from, kblend::EffectiveAlpha(from->Alpha(), alpha));
    }
}

// colour painted through the mask's coverage from origin into dest. Without
// a span list every pixel of the clipped block is visited, coverage 0
// included; with one, only the pixels of its runs inside the block.
template <class Op>
void PaintAlphaMaskT(KBitmap& target, KRect dest, const KAlphaMask& mask, KPoint origin, KColor colour, Op op) {
    if (!Drawable(target) || mask.Coverage() == nullptr || mask.Width() <= 0 || mask.Height() <= 0) return;
    if (ClipBlit(dest, DrawClip(target), mask.Size(), origin)) return;
    const uint32_t alpha = colour.Alpha();
    if (const KSpanList* spans = mask.Spans()) {
        // Mask pixel (x, row) lands on target pixel (x + dx, row + dy).
        const int32_t dx = dest.left - origin.x, dy = dest.top - origin.y;
        const int32_t lastRow = origin.y + (dest.bottom - dest.top);
        const int32_t lastColumn = origin.x + (dest.right - dest.left);
        int32_t i = 0;
        while (i < spans->Count() && (*spans)[i].row < origin.y) ++i;
        for (; i < spans->Count(); ++i) {
            const KSpan& span = (*spans)[i];
            if (span.row > lastRow) break;
            const int32_t first = std::max(span.firstX, origin.x), last = std::min(span.lastX, lastColumn);
            KColor* row = target.Row(span.row + dy);
            const uint8_t* cov = mask.Row(span.row);
            for (int32_t x = first; x <= last; ++x)
                op(row[x + dx], x + dx, span.row + dy, colour, kblend::EffectiveAlpha(alpha, cov[x]));
        }
        return;
    }
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
        KColor* row = target.Row(y);
        const uint8_t* cov = mask.Row(origin.y + (y - dest.top)) + origin.x;
        for (int32_t x = dest.left; x <= dest.right; ++x, ++cov)
            op(row[x], x, y, colour, kblend::EffectiveAlpha(alpha, *cov));
    }
}

// The one-pixel antialiased line between integer points, clipped to the
// target's clip: stepped along the major axis, each step painting the pixel
// nearest the line and, where the line passes off centre, its neighbour on
// that side, the two coverages adding up to 255. The same pixels whichever
// way round the points are given.
template <class Op>
void DrawLineT(KBitmap& target, KPoint p0, KPoint p1, KColor colour, Op op) {
    if (!Drawable(target)) return;
    const KRect clip = DrawClip(target);
    if (!clip.ClipLine(p0, p1)) return;
    const uint32_t alpha = colour.Alpha();
    auto paint = [&](int32_t x, int32_t y, uint32_t coverage) {
        if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
        op(target.PixelAt(x, y), x, y, colour, kblend::EffectiveAlpha(alpha, coverage));
    };
    const int32_t dx = p1.x - p0.x, dy = p1.y - p0.y;
    const int32_t sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const int32_t ax = std::abs(dx), ay = std::abs(dy);
    const bool xMajor = ax > ay;
    const int32_t a = xMajor ? ax : ay, b = xMajor ? ay : ax;
    const int32_t sMinor = xMajor ? sy : sx;
    int32_t x = p0.x, y = p0.y, err = -a;
    for (int32_t i = 0; i < a; ++i) {
        // The signed distance from the pixel's centre to the line along the
        // minor axis, in 1/256 pixel.
        const int32_t t = static_cast<int32_t>((int64_t{256} * (err + a)) / (int64_t{2} * a));
        const auto w = static_cast<uint32_t>(std::abs(t));
        paint(x, y, 255 - w);
        if (t != 0) {
            const int32_t side = t > 0 ? sMinor : -sMinor;
            if (xMajor)
                paint(x, y + side, w);
            else
                paint(x + side, y, w);
        }
        err += 2 * b;
        if (err >= 0) {
            err -= 2 * a;
            if (xMajor)
                y += sMinor;
            else
                x += sMinor;
        }
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
    paint(p1.x, p1.y, 255);
}

}  // namespace ksoftware
