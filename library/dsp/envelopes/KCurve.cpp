#include "dsp/envelopes/KCurve.h"

#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "platform/vector/KVec.h"

#include <cmath>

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
        int32_t j = i + 1;
        while (j < count && static_cast<double>(x[j]) >= lo && (s == n - 1 || static_cast<double>(x[j]) < hi)) ++j;
        segments[s].RenderAtF32(output + i, x + i, j - i);
        i = j;
    }
    evaluator.cursorSegment = s;
}
