#pragma once
// The two pieces of geometry that the round shapes share.
//
// StepOctantArcs: the antialiased arcs of the outlines (circle, rounded
// rectangle). For each step v = 1, 2, ... across from the corner centres it
// takes the exact offset t = sqrt(r^2 - v^2) of the circle and splits its
// fraction between the pixel just outside (offset u = trunc(t + 1), coverage
// g = trunc(255 - 255 |u - t|)) and the one just inside (255 - g), mirrored
// into the eight octants of four centres (one centre four times for a
// circle). It stops at the diagonal, whose pixels it visits once.
//
// DiscCoverage: the coverage of a filled shape's rim pixel from its squared
// distance to its centre: 255 x min(r - distance + 1, 1), 0 when negative,
// rounded to nearest even.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "gui/drawing/geometry/KRect.h"

namespace kshape {

inline uint32_t DiscCoverage(int64_t squaredDistance, int64_t radius) {
    const float distance = std::sqrt(static_cast<float>(squaredDistance));
    float t = (static_cast<float>(radius) - distance) + 1.0f;
    if (t > 1.0f) t = 1.0f;
    if (t < 0.0f) return 0;
    return static_cast<uint32_t>(std::nearbyint(t * 255.0f));
}

namespace detail {

struct ArcStep {
    int64_t u;
    uint32_t g;
};

inline ArcStep ArcAt(int64_t r, int64_t v) {
    const float t = std::sqrt(static_cast<float>((r - v) * (r + v)));
    const auto u = static_cast<int64_t>(t + 1.0f);
    const float f = std::fabs(static_cast<float>(u) - t);
    const float scaled = 255.0f * f;
    return ArcStep{u, static_cast<uint32_t>(static_cast<int32_t>(255.0f - scaled)) & 0xFFu};
}

}  // namespace detail

// left/right/top/bottom: the columns and rows of the centres (the circle
// passes its centre four times). plot(x, y, coverage) tests the clip itself;
// clip only lets the walk skip the steps of which no pixel can be inside, so
// a huge radius costs what its visible part costs.
template <class Plot>
void StepOctantArcs(int64_t left, int64_t right, int64_t top, int64_t bottom, int64_t r, const KRect& clip,
                    Plot&& plot) {
    if (r == 0 || clip.IsEmpty()) return;
    // Every pixel of step v lies in column right + v or left - v, or in row
    // bottom + v or top - v: the steps with one of them inside the clip.
    const int64_t ranges[4][2] = {{clip.left - right, clip.right - right},
                                  {left - clip.right, left - clip.left},
                                  {clip.top - bottom, clip.bottom - bottom},
                                  {top - clip.bottom, top - clip.top}};
    auto nextVisible = [&](int64_t v) {
        int64_t best = INT64_MAX;
        for (const auto& range : ranges) {
            if (range[1] < v) continue;
            best = std::min(best, std::max(range[0], v));
        }
        return best;
    };
    auto outer = [&](int64_t v, int64_t u, uint32_t c, bool all) {
        plot(right + v, bottom + u, c);
        plot(right + v, top - u, c);
        plot(left - v, bottom + u, c);
        plot(left - v, top - u, c);
        if (!all) return;
        plot(right + u, bottom + v, c);
        plot(right + u, top - v, c);
        plot(left - u, bottom + v, c);
        plot(left - u, top - v, c);
    };
    for (int64_t v = 1;; ++v) {
        const int64_t visible = nextVisible(v);
        if (visible == INT64_MAX) return;
        if (visible > v) {
            // The diagonal among the skipped steps ends the walk there.
            const detail::ArcStep before = detail::ArcAt(r, visible - 1);
            if (visible >= before.u) return;
            v = visible;
        }
        const detail::ArcStep step = detail::ArcAt(r, v);
        if (v + 1 < step.u) {
            outer(v, step.u, step.g, true);
            if (step.g != 255) outer(v, step.u - 1, 255 - step.g, true);
            continue;
        }
        if (v < step.u) {
            outer(v, step.u, step.g, true);
            if (step.g != 255) outer(v, step.u - 1, 255 - step.g, false);
        } else {
            outer(v, step.u, step.g, false);
        }
        return;
    }
}

}  // namespace kshape
