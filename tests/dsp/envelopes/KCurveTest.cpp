#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/envelopes/KCurve.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"

namespace {

// A straight-line curve through (0, 0), (knee, 1) and (2, 4).
void KneeCurve(KEnvelope& e, double knee) {
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {knee, 1.0}, {2.0, 4.0}}) e.AddPoint(KEnvelopePoint(x, y, 0.0));
    e.minX = e.minY = -10.0;
    e.maxX = e.maxY = 10.0;
    e.Validate();
    e.Changed();
}

// An evaluator that ran a block in one segment keeps that run's bounds for
// the next blocks; once it is built again with the segment's end moved, a
// block across the old and the new end takes the new segments, exactly as a
// fresh evaluator of the moved curve does.
TEST(KCurve, BlocksAfterARebuildTakeTheMovedSegmentEnds) {
    std::vector<float> x(64);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.5f + 0.49f * static_cast<float>(i) / 63.0f;
    const int32_t n = static_cast<int32_t>(x.size());
    KEnvelope before, after;
    KneeCurve(before, 1.0);
    KneeCurve(after, 0.75);
    KEnvelopeEvaluator reused, fresh;
    before.Evaluate(reused, false, true);
    std::vector<float> got(x.size()), want(x.size()), above(x.size());
    for (size_t i = 0; i < x.size(); ++i) above[i] = x[i] + 0.8f;
    // A block in the segment above first, so that the run bounds the knee
    // block keeps are its own.
    KCurve::Evaluate(reused, got.data(), above.data(), n);
    KCurve::Evaluate(reused, got.data(), x.data(), n);
    KCurve::Evaluate(reused, got.data(), x.data(), n);
    after.Evaluate(reused, false, true);
    after.Evaluate(fresh, false, true);
    KCurve::Evaluate(reused, got.data(), x.data(), n);
    KCurve::Evaluate(fresh, want.data(), x.data(), n);
    EXPECT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(float)));
    EXPECT_EQ(reused.cursorSegment, fresh.cursorSegment);
    EXPECT_GT(want.back(), 1.0f);  // the block's end lies past the moved knee
}

}  // namespace
