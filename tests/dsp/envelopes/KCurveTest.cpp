#include <gtest/gtest.h>

#include <cstring>
#include <limits>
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
// the next blocks; once its list changes (built again, or copied from an
// evaluator of the other curve), a block across the old and the new end
// takes the new segments, and a block of a curve built again to the same
// ends (whose kept bounds then still hold) the same segment, exactly as a
// fresh evaluator of the new curve does.
TEST(KCurve, BlocksAfterARebuildTakeTheMovedSegmentEnds) {
    std::vector<float> x(64);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.5f + 0.49f * static_cast<float>(i) / 63.0f;
    const int32_t n = static_cast<int32_t>(x.size());
    KEnvelope before;
    KneeCurve(before, 1.0);
    for (const auto& [knee, copied] : {std::pair{0.75, false}, {0.75, true}, {1.0, false}, {1.0, true}}) {
        KEnvelope after;
        KneeCurve(after, knee);
        KEnvelopeEvaluator reused, fresh;
        before.Evaluate(reused, false, true);
        std::vector<float> got(x.size()), want(x.size()), above(x.size());
        for (size_t i = 0; i < x.size(); ++i) above[i] = x[i] + 0.8f;
        // A block in the segment above first, so that the run bounds the knee
        // block keeps are its own.
        KCurve::Evaluate(reused, got.data(), above.data(), n);
        KCurve::Evaluate(reused, got.data(), x.data(), n);
        KCurve::Evaluate(reused, got.data(), x.data(), n);
        const int32_t warm = reused.cursorSegment;
        after.Evaluate(fresh, false, true);
        if (copied)
            reused.CopyFrom(fresh);
        else
            after.Evaluate(reused, false, true);
        // Both from the knee block's segment, where the kept bounds would say
        // the whole block lies.
        reused.cursorSegment = fresh.cursorSegment = warm;
        KCurve::Evaluate(reused, got.data(), x.data(), n);
        KCurve::Evaluate(fresh, want.data(), x.data(), n);
        EXPECT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(float)))
            << "knee " << knee << ", copied " << copied;
        EXPECT_EQ(reused.cursorSegment, fresh.cursorSegment) << "knee " << knee << ", copied " << copied;
        if (knee < 1.0) {
            EXPECT_GT(want.back(), 1.0f);  // the block's end lies past the moved knee
        }
    }
}

// A block evaluated right after a block in the same segment (whose run
// bounds the evaluator then keeps) gives the values and the cursor of an
// evaluator without those bounds that starts from the same cursor: inside the
// segment, with an infinity at either open end, and with a position just
// outside it, a NaN, or a block of no whole number of groups, which the
// shortcut for whole blocks in one segment must leave to the search; and from
// a cursor out of the list's range, which both bring into it.
TEST(KCurve, BlocksAfterABlockInTheSameSegmentMatchAColdEvaluator) {
    constexpr int32_t kWarm = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        float start;  // the positions rise from start by 0.01
        int32_t count;
        int32_t at;  // where value goes (-1: nowhere)
        float value;
        int32_t cursor = kWarm;  // where both start (kWarm: where the warm one is)
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"inside", 0.5f, 32, -1, 0.0f},
        {"at the lower end", 0.5f, 32, 3, 0.0f},
        {"last at the next segment", 0.5f, 32, 31, 1.0f},
        {"just below the lower end", 0.5f, 32, 17, -1e-7f},
        {"a NaN", 0.5f, 32, 5, nan},
        {"a NaN in the second group", 0.5f, 32, 22, nan},
        {"a NaN in the last segment", 3.0f, 32, 27, nan},
        {"above the segment in the second group", 0.5f, 32, 18, 1.0f},
        {"no whole groups", 0.5f, 24, -1, 0.0f},
        {"in the last segment", 3.0f, 32, 9, 1e30f},
        {"in the last segment, below it", 3.0f, 48, 40, 1.5f},
        {"an infinity in the last segment", 3.0f, 32, 9, inf},
        {"minus infinity in the first segment", -1.0f, 32, 20, -inf},
        {"from a cursor past the list", 3.0f, 32, -1, 0.0f, 9},
        {"from a cursor before the list", -1.0f, 32, -1, 0.0f, -1},
    };
    KEnvelope curve;
    KneeCurve(curve, 1.0);
    for (const Case& c : cases) {
        std::vector<float> x(static_cast<size_t>(c.count));
        for (size_t i = 0; i < x.size(); ++i) x[i] = c.start + 0.01f * static_cast<float>(i);
        const std::vector<float> before = x;
        if (c.at >= 0) x[static_cast<size_t>(c.at)] = c.value;
        KEnvelopeEvaluator warm, cold;
        curve.Evaluate(warm, false, true);
        curve.Evaluate(cold, false, true);
        std::vector<float> got(x.size()), want(x.size());
        KCurve::Evaluate(warm, got.data(), before.data(), static_cast<int32_t>(before.size()));
        if (c.cursor != kWarm) warm.cursorSegment = c.cursor;
        cold.cursorSegment = warm.cursorSegment;
        KCurve::Evaluate(warm, got.data(), x.data(), c.count);
        KCurve::Evaluate(cold, want.data(), x.data(), c.count);
        EXPECT_EQ(0, std::memcmp(got.data(), want.data(), got.size() * sizeof(float))) << c.name;
        EXPECT_EQ(warm.cursorSegment, cold.cursorSegment) << c.name;
    }
}

}  // namespace
