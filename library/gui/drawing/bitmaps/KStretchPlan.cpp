#include "gui/drawing/bitmaps/KStretchPlan.h"

#include <algorithm>

namespace {

// One axis: the destination range [lo, hi] (i64 so that nothing wraps), the
// source range [s0, s1] and the step. Returns false when nothing remains.
bool PlanAxis(int64_t& lo, int64_t& hi, int32_t clipLo, int32_t clipHi, int32_t sourceSize, float& s0, float s1,
              float& step) {
    step = hi == lo ? 0.0f : (s1 - s0) / static_cast<float>(hi - lo);
    if (lo < clipLo) {
        s0 += static_cast<float>(clipLo - lo) * step;
        lo = clipLo;
    }
    if (s0 < 0.0f) {
        if (step > 0.0f) {
            const float moved = std::trunc(-s0 / step);
            if (!(moved < 4294967296.0f)) return false;
            lo += static_cast<int64_t>(moved);
        }
        s0 = 0.0f;
    }
    if (hi > clipHi) {
        s1 -= static_cast<float>(hi - clipHi) * step;
        hi = clipHi;
    }
    if (s1 >= static_cast<float>(sourceSize)) {
        if (step > 0.0f) {
            const float span = std::trunc((static_cast<float>(sourceSize - 1) - s0) / step);
            if (span < 0.0f) return false;
            if (span < 4294967296.0f) hi = std::min<int64_t>(hi, lo + static_cast<int64_t>(span));
        } else if (s0 > static_cast<float>(sourceSize - 1)) {
            return false;
        }
    }
    return lo <= hi;
}

}  // namespace

bool PlanStretch(KRect& dest, const KRect& clip, int32_t sourceWidth, int32_t sourceHeight, float sourceLeft,
                 float sourceTop, float sourceRight, float sourceBottom, KStretchPlan& plan) {
    if (dest.IsEmpty() || sourceWidth <= 0 || sourceHeight <= 0) return false;
    if (!(sourceLeft <= sourceRight) || !(sourceTop <= sourceBottom)) return false;  // NaN too
    int64_t left = dest.left, right = dest.right, top = dest.top, bottom = dest.bottom;
    float sl = sourceLeft, st = sourceTop, sx = 0.0f, sy = 0.0f;
    const bool okX = PlanAxis(left, right, clip.left, clip.right, sourceWidth, sl, sourceRight, sx);
    const bool okY = PlanAxis(top, bottom, clip.top, clip.bottom, sourceHeight, st, sourceBottom, sy);
    auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    dest = {clamp32(left), clamp32(top), clamp32(right), clamp32(bottom)};
    if (!okX || !okY || dest.IsEmpty()) return false;
    // A source start beyond the source (or not finite) draws nothing.
    if (!(sl <= static_cast<float>(sourceWidth - 1) + 0.5f) || !(st <= static_cast<float>(sourceHeight - 1) + 0.5f))
        return false;
    plan = {dest.left, dest.top, dest.right, dest.bottom, sl, st, sx, sy};
    return true;
}
