#include "gui/graphs/envelope/tools/KEnvelopeGenerators.h"

#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "dsp/envelopes/KEnvelope.h"
#include "io/audio/KAudioSample.h"
#include "modulation/expressions/KExpressionNode.h"
#include "modulation/expressions/KExpressionParser.h"
#include "modulation/expressions/KExpressionVariables.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

void ClearPoints(KEnvelope& envelope) {
    envelope.FreePoints();
    envelope.AdvanceChangeCounter();
}

void Finish(KEnvelope& envelope) {
    envelope.SortPoints();
    envelope.Changed();
    envelope.AdvanceChangeCounter();
}

// Sample index of a time, ties to even, kept inside the sample.
int64_t SampleIndex(double seconds, double rate, int64_t length) {
    const double at = std::nearbyint(seconds * rate);
    if (!(at >= 1.0)) return 0;
    return std::min<int64_t>(length - 1, at >= static_cast<double>(length) ? length : static_cast<int64_t>(at));
}

}  // namespace

int32_t BuildEnvelopeFromExpression(KEnvelope& envelope, const KString& formula, int32_t count) {
    double x = 0.0;
    KExpressionVariables variables;
    variables.Add(KString("x"), &x);
    std::unique_ptr<KExpressionNode> tree;
    try {
        tree = ParseExpression(formula, variables);
    } catch (const KException&) {
        throw KException(KString("Expression couldn't be parsed. Please check your syntax."));
    }
    if (!tree) throw KException(KString("Expression couldn't be parsed. Please check your syntax."));
    const int32_t n = std::clamp(count, 2, 256);
    KLockGuard guard = KLockGuard::LockIfPresent(envelope.GetLock(), true, true);
    ClearPoints(envelope);
    const double step = 1.0 / (n - 1);
    for (int32_t i = 0; i < n; ++i) {
        x = i * (envelope.maxX - envelope.minX) * step + envelope.minX;
        const double y = tree->Evaluate(variables);
        if (!std::isfinite(y)) {
            // An infinity could be clamped, but a formula that overflows or
            // divides by zero at one x has no meaningful value there either.
            continue;
        }
        envelope.AddPoint(KEnvelopePoint(x, std::max(std::min(y, envelope.maxY), envelope.minY), 0.0));
    }
    Finish(envelope);
    return envelope.GetPointCount();
}

int32_t BuildEnvelopeFromSampleLevel(KEnvelope& envelope, const KAudioSample& sample, double start, double end,
                                     double detail) {
    if (!sample.HasAudio() || sample.GetChannelArrayCount() < 1 || sample.GetChannel(0) == nullptr) return 0;
    const int64_t length = sample.GetLength();
    const double rate = sample.GetSampleRate();
    const double windowLength = std::nearbyint(detail * rate);
    const int64_t o = windowLength >= 1.0 ? static_cast<int64_t>(std::min(windowLength, 2147483647.0)) : 1;
    KLockGuard guard = KLockGuard::LockIfPresent(envelope.GetLock(), true, true);
    ClearPoints(envelope);
    const int64_t s0 = SampleIndex(start, rate, length);
    const int64_t s1 = SampleIndex(end, rate, length);
    const float* data = sample.GetChannel(0);
    float peak = 0.0f;
    for (int64_t t = s0; t < s1; t += o) {
        const int64_t w = std::min(length - t, o);
        float level = 0.0f;
        for (int64_t k = 0; k < w; ++k) level = std::max(level, std::fabs(data[t + k]));
        const double x = static_cast<double>(t - s0) * (envelope.maxX - envelope.minX) / static_cast<double>(s1 - s0) +
                         envelope.minX;
        envelope.AddPoint(KEnvelopePoint(x, level, 0.0));
        peak = std::max(peak, level);
    }
    const double scale = (envelope.maxY - envelope.minY) / std::max(static_cast<double>(peak), 1e-10);
    for (KEnvelopePoint* point : envelope.GetPoints()) point->y = envelope.minY + point->y * scale;
    Finish(envelope);
    return envelope.GetPointCount();
}

void BuildEnvelopeFromSteps(KEnvelope& envelope, int32_t count, const double* values) {
    const int32_t n = std::clamp(count, 1, 32);
    KLockGuard guard = KLockGuard::LockIfPresent(envelope.GetLock(), true, true);
    const int32_t old = envelope.GetPointCount();
    const uint32_t firstFixed = old > 0 ? envelope.GetPoint(0).flags & kEnvelopePointFixed : 0u;
    const uint32_t lastFixed = old > 1 ? envelope.GetPoint(old - 1).flags & kEnvelopePointFixed : 0u;
    ClearPoints(envelope);
    for (int32_t i = 0; i <= n; ++i) {
        KEnvelopePoint point(i * (envelope.maxX - envelope.minX) / n + envelope.minX, values[std::min(i, n - 1)], 0.0);
        point.type = kPointTypeStairs;
        envelope.AddPoint(point);
    }
    KEnvelopePoint& first = envelope.GetPoint(0);
    first.flags = (first.flags & ~kEnvelopePointFixed) | firstFixed;
    KEnvelopePoint& last = envelope.GetPoint(n);
    last.flags = (last.flags & ~kEnvelopePointFixed) | lastFixed;
    Finish(envelope);
}
