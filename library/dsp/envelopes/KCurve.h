#pragma once
// The run operations over a prepared KEnvelopeEvaluator: fill a block
// segment by segment, one segment block operation per run of samples that
// stays inside one segment. They take no lock and never allocate; call
// KEnvelope::Evaluate first (at the start of every block) so that the
// segments are current. An evaluator without segments gives zeros.
#include <cstdint>

#include "dsp/simd/math/BlockMath.h"

class KEnvelopeEvaluator;

class KCurve {
public:
    // output[i] = curve(firstX + i*step) for i below count. Starts from
    // segment 0, stores firstX + count*step in the evaluator's cursor x and
    // returns the index of the segment it ended in.
    static int32_t EvaluateRamp(KEnvelopeEvaluator& evaluator, float* output, double firstX, double step,
                                int32_t count);
    // output[i] = curve(x[i]); x need not be sorted (sorted x make the runs
    // longest). Each search starts from the previous position's segment
    // (the cursor segment at first) and the cursor keeps the last one.
    // output may be x; a NaN position is evaluated by segment 0.
    static void Evaluate(KEnvelopeEvaluator& evaluator, float* output, const float* x, int32_t count);

    // The evaluator's segments as linear pieces for BlockMath::CurveExpGains,
    // when every segment is linear or constant, there are at most
    // LinearCurve::kPieces of them and their ends rise; false otherwise.
    static bool LinearPieces(const KEnvelopeEvaluator& evaluator, BlockMath::LinearCurve& curve);
    // Moves the cursor as Evaluate would leave it after a last position x.
    static void MoveCursorTo(KEnvelopeEvaluator& evaluator, float x);

    // The smallest float at or above v, so that for every float f, f >= v and
    // f >= FloatAtOrAbove(v) agree, and so do f < v and f < FloatAtOrAbove(v).
    static float FloatAtOrAbove(double v);

private:
    // Evaluate's road of runs, from segment s (the cursor's, in range), out
    // of line so that the usual block's road keeps no registers of its own.
    [[gnu::noinline]] static void EvaluateRuns(KEnvelopeEvaluator& evaluator, float* output, const float* x,
                                               int32_t count, int32_t s);
    // Evaluate's whole block when the cursor is not the record's segment:
    // the cursor brought into range, the record taken where its bounds are
    // the segment's, then the usual block's road or the road of runs. Out of
    // line for the same reason.
    [[gnu::noinline]] static void EvaluateFromCursor(KEnvelopeEvaluator& evaluator, float* output, const float* x,
                                                     int32_t count);
};
