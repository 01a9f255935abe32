// The rounded rectangle of the software drawer: its outline (straight runs at
// full coverage, joined by the octant arcs about the four corner centres) and
// its fill (three bands and four antialiased quarter discs that never
// overlap, so every pixel is visited once).
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/shapes/KShapeGeometry.h"
#include "gui/drawing/software/shapes/KShapePixel.h"
#include "gui/drawing/software/shapes/KShapes.h"

#include <algorithm>
#include <cmath>

namespace kshape {

namespace {

template <class Op>
void RoundOutline(KBitmap& target, const KRect& rect, int32_t radius, const Op& op) {
    const auto plot = ClippedPlot(target, op);
    const int64_t x0 = rect.left, y0 = rect.top, x1 = rect.right, y1 = rect.bottom;
    const int64_t r = std::min<int64_t>({radius, (x1 - x0) / 2, (y1 - y0) / 2});
    const int64_t L = x0 + r, R = x1 - r, T = y0 + r, B = y1 - r;
    plot.Run(y0, L, R - 1);
    plot.Run(y1, L, R - 1);
    plot.Column(x0, T, B - 1);
    plot.Column(x1, T, B - 1);
    plot(R, y1, 255);
    plot(R, y0, 255);
    plot(x1, B, 255);
    plot(x0, B, 255);
    StepOctantArcs(L, R, T, B, r, plot.clip, plot);
}

// The half-width of a corner row |dy| from its centre row.
int64_t CornerHalfWidth(int64_t r, int64_t dy) {
    const float offset = static_cast<float>(dy < 0 ? -dy : dy) - 0.5f;
    const float rr = static_cast<float>(r * r);
    return static_cast<int64_t>(std::sqrt(rr - offset * offset) + 0.99f);
}

template <class Op>
void RoundFill(KBitmap& target, const KRect& rect, int32_t radius, const Op& op) {
    const auto plot = ClippedPlot(target, op);
    const KRect& clip = plot.clip;
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    const int64_t r = std::min<int64_t>({radius, (right - left) / 2, (bottom - top) / 2});
    auto band = [&](int64_t y0, int64_t y1, int64_t x0, int64_t x1) {
        for (int64_t y = std::max<int64_t>(y0, clip.top); y <= std::min<int64_t>(y1, clip.bottom); ++y)
            plot.Run(y, x0, x1);
    };
    if (r <= 0) {
        band(top, bottom, left, right);
        return;
    }
    const int64_t xl = left + r, xr = right - r, yt = top + r, yb = bottom - r;
    band(top, yt - 1, xl, xr - 1);
    band(yb, bottom, xl, xr - 1);
    band(yt, yb - 1, left, right);
    // A row of both corners of one side: every pixel with its own coverage in
    // the end rows, else the outermost ones only.
    auto cornerRow = [&](int64_t y, int64_t dy, bool endRow) {
        if (y < clip.top || y > clip.bottom) return;
        const int64_t hw = CornerHalfWidth(r, dy);
        const int64_t dy2 = dy * dy;
        if (endRow) {
            // Only the columns inside the clip: a huge radius costs its visible part.
            const int64_t leftEnd = std::min<int64_t>(-1, clip.right - xl);
            for (int64_t dx = std::max<int64_t>(-hw, clip.left - xl); dx <= leftEnd; ++dx)
                plot(xl + dx, y, DiscCoverage(dx * dx + dy2, r));
            const int64_t rightEnd = std::min<int64_t>(hw, clip.right - xr);
            for (int64_t dx = std::max<int64_t>(0, clip.left - xr); dx <= rightEnd; ++dx)
                plot(xr + dx, y, DiscCoverage(dx * dx + dy2, r));
            return;
        }
        plot(xl - hw, y, DiscCoverage(hw * hw + dy2, r));
        plot.Run(y, xl - hw + 1, xl - 1);
        plot.Run(y, xr, xr + hw - 1);
        plot(xr + hw, y, DiscCoverage(hw * hw + dy2, r));
    };
    cornerRow(top, -r, true);
    const int64_t firstTop = std::max<int64_t>(1 - r, clip.top - yt), lastTop = std::min<int64_t>(-1, clip.bottom - yt);
    for (int64_t dy = firstTop; dy <= lastTop; ++dy) cornerRow(yt + dy, dy, false);
    const int64_t firstBottom = std::max<int64_t>(0, clip.top - yb);
    const int64_t lastBottom = std::min<int64_t>(r - 1, clip.bottom - yb);
    for (int64_t dy = firstBottom; dy <= lastBottom; ++dy) cornerRow(yb + dy, dy, false);
    cornerRow(bottom, r, true);
}

}  // namespace

void DrawRoundRectangleOutline(KBitmap& target, KRect rect, int32_t radius, KColor colour, KDrawMode mode) {
    WithModePixel(mode, colour, [&](const auto& op) { RoundOutline(target, rect, radius, op); });
}

void FillRoundRectangleArea(KBitmap& target, KRect rect, int32_t radius, KColor colour, KDrawMode mode) {
    WithModePixel(mode, colour, [&](const auto& op) { RoundFill(target, rect, radius, op); });
}

}  // namespace kshape
