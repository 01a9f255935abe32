#include "dsp/envelopes/KCurve.h"

#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "platform/vector/KVec.h"

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kRunGroup = 16;

// The smallest float at or above v, so that for every float f, f >= v and
// f >= FloatAtOrAbove(v) agree, and so do f < v and f < FloatAtOrAbove(v).
float FloatAtOrAbove(double v) {
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}

KVEC_VECTORIZE_BEGIN

// Whether all kRunGroup values lie in [lo, hi) (NaN never does).
bool GroupInside(const float* x, float lo, float hi) {
    int32_t inside = 1;
    for (int32_t k = 0; k < kRunGroup; ++k)
        inside &= static_cast<int32_t>(x[k] >= lo) & static_cast<int32_t>(x[k] < hi);
    return inside != 0;
}

// Whether all kRunGroup values are at least lo (NaN never is).
bool GroupAtOrAbove(const float* x, float lo) {
    int32_t inside = 1;
    for (int32_t k = 0; k < kRunGroup; ++k) inside &= static_cast<int32_t>(x[k] >= lo);
    return inside != 0;
}

KVEC_VECTORIZE_END

}  // namespace

int32_t KCurve::EvaluateRamp(KEnvelopeEvaluator& evaluator, float* output, double firstX, double step, int32_t count) {
    const CurveSegment* segments = evaluator.GetSegments();
    const int32_t n = evaluator.GetSegmentCount();
    if (count <= 0) {
        evaluator.cursorX = firstX;
        return 0;
    }
    evaluator.cursorX = firstX + static_cast<double>(count) * step;
    if (n == 0) {
        KVec::Zero(output, count);
        return 0;
    }
    int32_t s = 0;
    while (s < n - 1 && !(segments[s].End() > firstX)) ++s;
    double x = firstX;
    int32_t remaining = count;
    while (remaining > 0) {
        int32_t k = remaining;
        if (s < n - 1) {
            const double below = std::ceil((segments[s].End() - x) / step);
            if (!(below > 0.0))
                k = 0;  // also for a NaN: the search moves on and the last segment takes the rest
            else if (below < static_cast<double>(remaining))
                k = static_cast<int32_t>(below);
        }
        if (k > 0) {
            segments[s].RenderRampF32(output, x, step, k);
            output += k;
            remaining -= k;
            x += static_cast<double>(k) * step;
        }
        if (remaining > 0) ++s;
    }
    return s;
}

void KCurve::Evaluate(KEnvelopeEvaluator& evaluator, float* output, const float* x, int32_t count) {
    if (count <= 0) return;
    const CurveSegment* segments = evaluator.GetSegments();
    const int32_t n = evaluator.GetSegmentCount();
    if (n == 0) {
        KVec::Zero(output, count);
        return;
    }
    int32_t s = evaluator.cursorSegment;
    if (s < 0) s = 0;
    if (s > n - 1) s = n - 1;
    int32_t i = 0;
    while (i < count) {
        const double xi = x[i];
        while (s > 0 && xi < segments[s - 1].End()) --s;
        while (s < n - 1 && xi >= segments[s].End()) ++s;
        const double lo = s > 0 ? segments[s - 1].End() : -CurveSegment::kOpenEnd;
        const double hi = segments[s].End();
        const bool last = s == n - 1;
        int32_t j = i + 1;
        // Long runs are found a group at a time on float bounds that decide
        // every float exactly as the double bounds do.
        const float floatLo = FloatAtOrAbove(lo);
        const float floatHi = last ? std::numeric_limits<float>::infinity() : FloatAtOrAbove(hi);
        while (j + kRunGroup <= count && (last ? GroupAtOrAbove(x + j, floatLo) : GroupInside(x + j, floatLo, floatHi)))
            j += kRunGroup;
        while (j < count && static_cast<double>(x[j]) >= lo && (last || static_cast<double>(x[j]) < hi)) ++j;
        segments[s].RenderAtF32(output + i, x + i, j - i);
        i = j;
    }
    evaluator.cursorSegment = s;
}
