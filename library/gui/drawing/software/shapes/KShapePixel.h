#pragma once
// The pixel operation that the software drawer's shapes apply at each visit,
// built on the mode's pixel operation (KBlendOps.h), so a shape is written
// once as a template over the operation. A visit carries a coverage 0..255 (only its low byte counts); the
// blend alpha is ((A + 1) x coverage) >> 8, which is A itself at 255.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KBlendOps.h"

#include <algorithm>
#include <cstdint>

namespace kshape {

template <class Op>
struct KModePixel {
    KModePixel(Op o, KColor c) : op(o), colour(c) {}

    // The walks' own pixel operation, which the blits share; shapes need no position.
    void operator()(KColor& pixel, uint32_t coverage) const {
        op(pixel, 0, 0, colour, kblend::EffectiveAlpha(colour.Alpha(), coverage));
    }

    // The span form: every pixel from x0 to x1 of the row, fully covered.
    void Span(KColor* row, int64_t x0, int64_t x1) const {
        for (int64_t x = x0; x <= x1; ++x) (*this)(row[x], 255);
    }

    Op op;
    KColor colour;
};

// Calls body(KModePixel<Op>) for the draw modes 1..26; false (nothing called)
// for None and values outside.
template <class Body>
inline bool WithModePixel(KDrawMode mode, KColor colour, Body&& body) {
    return kblend::DispatchOp(mode, [&](auto op) { body(KModePixel<decltype(op)>(op, colour)); });
}

// A shape's visit of one pixel, tested against the clip (64-bit positions, so
// shapes far outside the bitmap neither overflow nor wrap into it).
template <class Op>
struct KClippedPlot {
    KBitmap& target;
    const KRect clip;
    const Op& op;

    bool Inside(int64_t x, int64_t y) const {
        return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
    }
    void operator()(int64_t x, int64_t y, uint32_t coverage) const {
        if (Inside(x, y)) op(target.PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y)), coverage);
    }
    // Row y from x0 to x1 at full coverage, cut to the clip as a whole.
    void Run(int64_t y, int64_t x0, int64_t x1) const {
        if (y < clip.top || y > clip.bottom) return;
        x0 = std::max<int64_t>(x0, clip.left);
        x1 = std::min<int64_t>(x1, clip.right);
        if (x0 <= x1) op.Span(target.Row(static_cast<int32_t>(y)), x0, x1);
    }
    // Column x from y0 to y1 at full coverage, cut to the clip as a whole.
    void Column(int64_t x, int64_t y0, int64_t y1) const {
        if (x < clip.left || x > clip.right) return;
        y0 = std::max<int64_t>(y0, clip.top);
        y1 = std::min<int64_t>(y1, clip.bottom);
        for (int64_t y = y0; y <= y1; ++y) op(target.PixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y)), 255);
    }
};

template <class Op>
KClippedPlot<Op> ClippedPlot(KBitmap& target, const Op& op) {
    return KClippedPlot<Op>{target, target.Clip(), op};
}

}  // namespace kshape
