#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/errors/KException.h"
#include "core/locks/KLock.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "support/AllocationCounter.h"

namespace {

KEnvelopePoint Point(double x, double y, int32_t type = 1, double c = 0.0) {
    KEnvelopePoint p(x, y, c);
    p.type = type;
    return p;
}

void Fill(KEnvelope& e, std::initializer_list<KEnvelopePoint> points) {
    for (const KEnvelopePoint& p : points) e.AddPoint(p);
    e.Changed();
}

// Ten points with smoothed corners of both methods and several types.
void TenPoints(KEnvelope& e) {
    const double ys[10] = {0.0, 0.8, 0.3, 0.9, 0.1, 0.6, 0.2, 1.0, 0.4, 0.7};
    const int32_t types[10] = {1, 0, 2, 3, 4, 5, 7, 6, 1, 1};
    for (int i = 0; i < 10; ++i) {
        KEnvelopePoint p = Point(i / 9.0, ys[i], types[i], i % 2 ? 0.5 : -0.4);
        p.horizontalCurvature = 0.3;
        p.smoothLeft = 0.6;
        p.smoothingType = i % 2;
        e.AddPoint(p);
    }
    e.Changed();
    if (e.GetChangeCounter() == 0) e.AdvanceChangeCounter();  // 0 would rebuild on every call
}

class CountingLock final : public KLock {
public:
    bool Lock(bool, bool exclusive, bool) override {
        ++locks;
        lastExclusive = exclusive;
        return true;
    }
    void Unlock(bool) override { ++unlocks; }
    int locks = 0, unlocks = 0;
    bool lastExclusive = true;
};

TEST(KEnvelopeEvaluator, EmptyAndOnePointEnvelopesAreConstant) {
    KEnvelope e;
    KEnvelopeEvaluator ev;
    EXPECT_TRUE(e.Evaluate(ev));
    ASSERT_EQ(ev.GetSegmentCount(), 1);
    float out[5];
    KCurve::EvaluateRamp(ev, out, -3.0, 2.0, 5);
    for (float v : out) EXPECT_EQ(v, 0.5f);
    e.minY = -1.0;
    e.maxY = 2.0;
    EXPECT_EQ(e.GetValueAt(100.0), 0.5);
    e.AddPoint(Point(0.3, 0.8));
    e.Changed();
    EXPECT_EQ(e.GetValueAt(-100.0), 0.8);
}

TEST(KEnvelopeEvaluator, TwoPointsMakeLeadInLineAndTail) {
    KEnvelope e;
    Fill(e, {Point(0.0, 0.0), Point(1.0, 1.0)});
    KEnvelopeEvaluator ev;
    e.Evaluate(ev);
    ASSERT_EQ(ev.GetSegmentCount(), 3);
    EXPECT_EQ(ev.GetSegment(0).Kind(), CurveSegmentKind::Constant);
    EXPECT_EQ(ev.GetSegment(0).End(), 0.0);
    EXPECT_EQ(ev.GetSegment(1).Kind(), CurveSegmentKind::Linear);
    EXPECT_EQ(ev.GetSegment(1).End(), 1.0);
    EXPECT_EQ(ev.GetSegment(2).End(), 1.7e308);
    EXPECT_EQ(ev.ValueAt(-1.0), 0.0);
    EXPECT_EQ(ev.ValueAt(0.25), 0.25);
    EXPECT_EQ(ev.ValueAt(1.0), 1.0);
    EXPECT_EQ(ev.ValueAt(5.0), 1.0);
}

TEST(KEnvelopeEvaluator, SegmentChoices) {
    struct Case {
        std::vector<KEnvelopePoint> points;
        CurveSegmentKind kind;  // of segment 1
    };
    const Case cases[] = {
        {{Point(0.5, 0.2), Point(0.5 + 1e-9, 0.9)}, CurveSegmentKind::Constant},  // a jump at one x
        {{Point(0.0, 0.4, 0, 0.5), Point(1.0, 0.4)}, CurveSegmentKind::Constant},
        {{Point(0.0, 0.4, 5, 0.5), Point(1.0, 0.4)}, CurveSegmentKind::Constant},
        {{Point(0.0, 0.4, 10, 0.5), Point(1.0, 0.4)}, CurveSegmentKind::Sawtooth},  // counts ignore equal y
        {{Point(0.0, 0.4, 6), Point(1.0, 0.4)}, CurveSegmentKind::Cubic},
        {{Point(0.0, 0.0, 2, 0.0), Point(1.0, 1.0)}, CurveSegmentKind::Linear},
        {{Point(0.0, 0.0, 2, 0.3), Point(1.0, 1.0)}, CurveSegmentKind::Power},
        {{Point(0.0, 0.0, 3, 0.0), Point(1.0, 1.0)}, CurveSegmentKind::Linear},
        {{Point(0.0, 0.0, 8, 0.1), Point(1.0, 1.0)}, CurveSegmentKind::Constant},  // one stair
    };
    for (const Case& k : cases) {
        KEnvelope e;
        for (const KEnvelopePoint& p : k.points) e.AddPoint(p);
        KEnvelopeEvaluator ev;
        e.Evaluate(ev);
        EXPECT_EQ(ev.GetSegment(1).Kind(), k.kind) << static_cast<int>(k.kind);
    }
    // The jump: the first y up to the second x, the second y from there.
    KEnvelope jump;
    Fill(jump, {Point(0.5, 0.2), Point(0.5 + 1e-9, 0.9)});
    EXPECT_EQ(jump.GetValueAt(0.5), 0.2);
    EXPECT_EQ(jump.GetValueAt(0.6), 0.9);
}

TEST(KEnvelopeEvaluator, SmoothTypesTakeTheirNeighboursSlopes) {
    // Type 7 at a peak point uses the averaged chords; at a valley it is flat.
    KEnvelope peak;
    Fill(peak, {Point(0.0, 0.0), Point(0.5, 1.0, 7), Point(1.0, 0.0)});
    KEnvelopeEvaluator ev;
    peak.Evaluate(ev);
    ASSERT_EQ(ev.GetSegment(2).Kind(), CurveSegmentKind::Cubic);
    EXPECT_NEAR(ev.GetSegment(2).SlopeRight(0.5), 0.0, 1e-12);  // (2 + -2) / 2
    EXPECT_NEAR(ev.GetSegment(2).Value(1.0), 0.0, 1e-12);
    KEnvelope valley;
    Fill(valley, {Point(0.0, 1.0), Point(0.5, 0.0, 7), Point(1.0, 0.5)});
    valley.Evaluate(ev);
    EXPECT_NEAR(ev.GetSegment(2).SlopeRight(0.5), 0.0, 1e-12);
    // Type 6 continues the slope of the resolved segment before it and ends
    // flat before another unresolved smooth segment.
    KEnvelope run;
    Fill(run, {Point(0.0, 0.0), Point(0.5, 0.5, 6), Point(0.75, 1.0, 6), Point(1.0, 0.0)});
    run.Evaluate(ev);
    EXPECT_NEAR(ev.GetSegment(2).SlopeLeft(0.5), 1.0, 1e-9);
    EXPECT_NEAR(ev.GetSegment(2).SlopeRight(0.75), 0.0, 1e-9);
    EXPECT_NEAR(ev.GetSegment(3).Value(1.0), 0.0, 1e-12);
}

TEST(KEnvelopeEvaluator, CornerSmoothing) {
    // Widths below 1e-5: no corner.
    KEnvelope sharp;
    KEnvelopePoint mid = Point(0.5, 1.0);
    mid.smoothLeft = 5e-6;
    Fill(sharp, {Point(0.0, 0.0), mid, Point(1.0, 0.0)});
    KEnvelopeEvaluator ev;
    sharp.Evaluate(ev);
    EXPECT_EQ(ev.GetSegmentCount(), 4);
    // Width 1 with neighbours 0.5 away on both sides: the corner spans 0.25 each way.
    KEnvelope smooth;
    mid.smoothLeft = 1.0;
    Fill(smooth, {Point(0.0, 0.0), mid, Point(1.0, 0.0)});
    smooth.Evaluate(ev);
    ASSERT_EQ(ev.GetSegmentCount(), 5);
    EXPECT_EQ(ev.GetSegment(1).End(), 0.25);
    EXPECT_EQ(ev.GetSegment(2).End(), 0.75);
    EXPECT_EQ(ev.GetSegment(2).Kind(), CurveSegmentKind::ParametricQuadratic);  // tangents meet inside
    EXPECT_NEAR(ev.ValueAt(0.25), 0.5, 1e-12);
    EXPECT_NEAR(ev.ValueAt(0.5), 0.75, 1e-9);
    EXPECT_NEAR(ev.ValueAt(0.75), 0.5, 1e-9);
    // The second method is always a cubic.
    smooth.GetPoint(1).smoothingType = 1;
    smooth.Changed();
    smooth.Evaluate(ev);
    EXPECT_EQ(ev.GetSegment(2).Kind(), CurveSegmentKind::Cubic);
}

TEST(KEnvelopeEvaluator, OversizedSmoothingWidthsStayBetweenTheNeighbours) {
    KEnvelope e;
    KEnvelopePoint a = Point(0.4, 1.0), b = Point(0.6, 0.0);
    a.smoothLeft = 3.0;  // read from a preset as it stood
    b.smoothLeft = -2.5;
    b.flags &= ~static_cast<uint32_t>(kEnvelopePointSidesLocked);
    b.smoothRight = 4.0;
    Fill(e, {Point(0.0, 0.0), a, b, Point(1.0, 1.0)});
    KEnvelopeEvaluator ev;
    e.Evaluate(ev);
    for (int32_t i = 1; i < ev.GetSegmentCount(); ++i)
        EXPECT_LE(ev.GetSegment(i - 1).End(), ev.GetSegment(i).End()) << i;
    std::vector<float> out(256);
    KCurve::EvaluateRamp(ev, out.data(), -0.5, 2.0 / 256, 256);
    for (float v : out) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(e.GetPoint(1).smoothLeft, 3.0);  // the stored values stay as they were
    EXPECT_EQ(e.GetPoint(2).smoothLeft, -2.5);
}

TEST(KEnvelopeEvaluator, ZeroFromPosition) {
    KEnvelope e;
    Fill(e, {Point(0.0, 1.0), Point(0.5, 0.0), Point(1.0, 0.0)});
    KEnvelopeEvaluator ev;
    e.Evaluate(ev);
    EXPECT_EQ(ev.zeroFromX, 0.5);
    KEnvelope never;
    Fill(never, {Point(0.0, 0.0), Point(1.0, 1.0)});
    never.Evaluate(ev);
    EXPECT_EQ(ev.zeroFromX, KEnvelopeEvaluator::kNeverZero);
}

TEST(KEnvelopeEvaluator, RebuildsOnlyWhenNeeded) {
    KEnvelope e;
    TenPoints(e);
    e.SetChangeCounter(100);  // a negative random start advances to 0, which always rebuilds
    CountingLock lock;
    e.SetLock(&lock);
    KEnvelopeEvaluator ev;
    EXPECT_TRUE(e.Evaluate(ev));
    EXPECT_EQ(lock.locks, 1);
    EXPECT_FALSE(lock.lastExclusive);
    EXPECT_EQ(lock.unlocks, 1);
    const int32_t n = ev.GetSegmentCount();
    std::vector<double> before;
    for (int32_t i = 0; i < n; ++i) before.push_back(ev.GetSegment(i).Value(i * 0.05));
    ev.cursorX = 7.0;
    EXPECT_FALSE(e.Evaluate(ev)) << e.GetChangeCounter();
    EXPECT_EQ(ev.cursorX, 0.0);  // the cursor is reset on every call
    EXPECT_TRUE(e.Evaluate(ev, false, true));
    ASSERT_EQ(ev.GetSegmentCount(), n);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(ev.GetSegment(i).Value(i * 0.05), before[i]);
    e.SetChangeCounter(0);
    EXPECT_TRUE(e.Evaluate(ev));
    EXPECT_TRUE(e.Evaluate(ev));
    e.Changed();
    KEnvelope other;
    other.CopyFrom(e);
    EXPECT_TRUE(e.Evaluate(ev));
    EXPECT_TRUE(other.Evaluate(ev));  // another envelope
    KEnvelopeEvaluator copy;
    copy.CopyFrom(ev);
    EXPECT_EQ(copy.GetSegmentCount(), ev.GetSegmentCount());
    other.SetChangeCounter(7);
    EXPECT_TRUE(other.Evaluate(copy));
    EXPECT_FALSE(other.Evaluate(copy));
    ev.Reset();
    EXPECT_TRUE(other.Evaluate(ev));
    e.SetLock(nullptr);
}

TEST(KEnvelopeEvaluator, InvalidTypeThrowsAndLeavesTheEvaluatorNeverBuilt) {
    KEnvelope e;
    Fill(e, {Point(0.0, 0.0), Point(0.5, 1.0, 1, 0.5), Point(1.0, 0.0)});
    e.GetPoint(1).type = 13;
    CountingLock lock;
    e.SetLock(&lock);
    KEnvelopeEvaluator ev;
    for (int attempt = 0; attempt < 2; ++attempt) {  // the same counter throws again
        try {
            e.Evaluate(ev);
            FAIL();
        } catch (const KException& ex) {
            EXPECT_EQ(ex.Message().ToUtf8(), "Invalid control point type.");
            EXPECT_EQ(ex.Code(), 0);
        }
        EXPECT_EQ(lock.locks, lock.unlocks);
        EXPECT_FALSE(ev.IsBuilt());
        // Rendering anyway reads one complete segment, never a partial list.
        ASSERT_EQ(ev.GetSegmentCount(), 1);
        float out[64];
        KCurve::EvaluateRamp(ev, out, 0.0, 1.0 / 32, 64);
        for (float v : out) EXPECT_EQ(v, 0.5f);
    }
    e.GetPoint(1).type = 1;  // mended without a counter change: still rebuilt
    EXPECT_TRUE(e.Evaluate(ev));
    EXPECT_NEAR(ev.ValueAt(0.5), 1.0, 1e-12);
    e.SetLock(nullptr);
}

TEST(KEnvelopeEvaluator, RunOperationsMatchPointValues) {
    KEnvelope e;
    TenPoints(e);
    KEnvelopeEvaluator ev;
    e.Evaluate(ev);
    for (int32_t i = 1; i < ev.GetSegmentCount(); ++i)
        ASSERT_LE(ev.GetSegment(i - 1).End(), ev.GetSegment(i).End()) << i;
    const int32_t n = 512;
    const double first = -0.1, step = 1.2 / n;
    std::vector<float> ramp(n + 1, -9.0f);
    const int32_t last = KCurve::EvaluateRamp(ev, ramp.data(), first, step, n);
    EXPECT_EQ(last, ev.GetSegmentCount() - 1);
    EXPECT_EQ(ramp[n], -9.0f);
    EXPECT_DOUBLE_EQ(ev.cursorX, first + n * step);
    std::vector<float> x(n), at(n);
    for (int32_t i = 0; i < n; ++i) {
        x[i] = static_cast<float>(first + ((i * 37) % n) * step);  // unsorted
        ASSERT_NEAR(ramp[i], ev.ValueFromStart(first + i * step), 2e-5) << i;
    }
    KCurve::Evaluate(ev, at.data(), x.data(), n);
    for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(at[i], ev.ValueFromStart(x[i]), 2e-5) << i;
    KCurve::Evaluate(ev, x.data(), x.data(), n);  // in place
    EXPECT_EQ(x, at);
    // A count of 0 renders nothing and stores the first x.
    KCurve::EvaluateRamp(ev, ramp.data(), 0.25, step, 0);
    EXPECT_EQ(ev.cursorX, 0.25);
}

// A block finds its runs by groups of samples on float bounds; every
// sample must still get the segment and value it gets alone, bit for bit:
// blocks of every length up to past four groups and around a host block,
// walking through all segments slowly and quickly, with values on and beside
// every segment end, and NaN.
TEST(KEnvelopeEvaluator, BlockRunsGiveEachSampleItsOwnValue) {
    KEnvelope e;
    TenPoints(e);
    KEnvelopeEvaluator block, single;
    e.Evaluate(block);
    e.Evaluate(single);
    // Beside and on every segment end; and runs that stay just below an end
    // for a few samples and then reach it.
    std::vector<float> edges, approaches;
    for (int32_t s = 0; s + 1 < block.GetSegmentCount(); ++s) {
        const float end = static_cast<float>(block.GetSegment(s).End());
        const float below = std::nextafter(end, -1e9f);
        edges.insert(edges.end(), {below, end, std::nextafter(end, 1e9f)});
        approaches.insert(approaches.end(), {below, below, below, below, below, below, below, end, end, end, end});
    }
    std::vector<int32_t> lengths;
    for (int32_t n = 1; n <= 70; ++n) lengths.push_back(n);
    lengths.insert(lengths.end(), {511, 512, 513});
    for (const int32_t n : lengths) {
        for (int32_t pattern = 0; pattern < 4; ++pattern) {
            std::vector<float> x(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) {
                float v = static_cast<float>(-0.1 + 1.2 * i / (pattern == 0 ? 70.0 : 9.0));
                if (pattern == 2) v = edges[static_cast<size_t>(i) % edges.size()];
                if (pattern == 3) v = approaches[static_cast<size_t>(i + n) % approaches.size()];
                x[static_cast<size_t>(i)] = v;
            }
            if (pattern == 1 && n > 20) x[20] = std::nanf("");
            std::vector<float> whole(static_cast<size_t>(n)), alone(static_cast<size_t>(n));
            KCurve::Evaluate(block, whole.data(), x.data(), n);
            for (int32_t i = 0; i < n; ++i)
                KCurve::Evaluate(single, &alone[static_cast<size_t>(i)], &x[static_cast<size_t>(i)], 1);
            EXPECT_EQ(std::memcmp(whole.data(), alone.data(), sizeof(float) * static_cast<size_t>(n)), 0)
                << "length " << n << " pattern " << pattern;
        }
    }
}

TEST(KEnvelopeEvaluator, ScatteredLookupsKeepTheirPlace) {
    KEnvelope e;
    TenPoints(e);
    KEnvelopeEvaluator ev;
    e.Evaluate(ev);
    for (double x : {0.95, 0.1, 0.5, 0.51, -3.0, 4.0, 0.3}) EXPECT_EQ(ev.ValueAt(x), ev.ValueFromStart(x)) << x;
    EXPECT_EQ(ev.cursorSegment, ev.LocateSegment(0.3));
}

TEST(KEnvelopeEvaluator, PreparedEvaluationMakesNoHeapCall) {
    KEnvelope e;
    TenPoints(e);
    KEnvelopeEvaluator ev;
    e.Evaluate(ev);
    std::vector<float> out(512), x(512, 0.25f);
    testsupport::AllocationCounter counter;
    for (int block = 0; block < 4; ++block) {
        e.Evaluate(ev);
        KCurve::EvaluateRamp(ev, out.data(), 0.0, 1.0 / 512, 512);
        KCurve::Evaluate(ev, out.data(), x.data(), 512);
        ev.ValueAt(0.7);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    // A small envelope builds inside the evaluator.
    KEnvelope small;
    Fill(small, {Point(0.0, 0.0), Point(0.5, 1.0, 0, 0.5), Point(1.0, 0.0)});
    KEnvelopeEvaluator fresh;
    testsupport::AllocationCounter building;
    small.Evaluate(fresh);
    EXPECT_EQ(building.Allocations(), 0u);
}

TEST(KEnvelopeEvaluator, BuildsOfEverySizeAgreeWithAFreshEvaluatorAndRebuildsMakeNoHeapCall) {
    // The first n of the ten points (smoothed corners, waiting segments),
    // sizes on both sides of the stack room, in an order that goes back and
    // forth between them.
    const int32_t sizes[] = {10, 3, 6, 4, 5, 10, 2, 6};
    std::vector<std::unique_ptr<KEnvelope>> envelopes;
    KEnvelope ten;
    TenPoints(ten);
    for (const int32_t n : sizes) {
        auto e = std::make_unique<KEnvelope>();
        for (int32_t i = 0; i < n; ++i) e->AddPoint(ten.GetPoint(i));
        e->Changed();
        envelopes.push_back(std::move(e));
    }
    KEnvelopeEvaluator kept;
    for (size_t k = 0; k < envelopes.size(); ++k) {
        KEnvelope& e = *envelopes[k];
        EXPECT_TRUE(e.Evaluate(kept, false, true));
        KEnvelopeEvaluator fresh;
        e.Evaluate(fresh, false, true);
        ASSERT_EQ(kept.GetSegmentCount(), fresh.GetSegmentCount()) << sizes[k];
        for (int32_t i = 0; i <= 40; ++i) EXPECT_EQ(kept.ValueFromStart(i / 40.0), fresh.ValueFromStart(i / 40.0));
        // Again at the same size: the room of the last build serves.
        testsupport::AllocationCounter counter;
        e.Evaluate(kept, false, true);
        EXPECT_EQ(counter.Allocations(), 0u) << sizes[k] << " points";
    }
}

TEST(KEnvelopeEvaluator, HostParameterModeEvaluatesTheParameterCopy) {
    KEnvelope e;
    Fill(e, {Point(0.0, 0.0), Point(0.5, 0.5), Point(1.0, 1.0)});
    e.optionFlags |= kEnvelopeHostParameterMode;
    e.parameterCopy[1].y = 0.9;
    e.parameterCopy[1].x = 1.2;  // moves past the next point: the copies get sorted
    e.AdvanceChangeCounter();
    KEnvelopeEvaluator ev;
    e.Evaluate(ev);
    EXPECT_NEAR(ev.ValueFromStart(1.1), 0.95, 1e-12);
    e.Evaluate(ev, true, true);  // the live points
    EXPECT_NEAR(ev.ValueFromStart(0.25), 0.25, 1e-12);
}

}  // namespace

namespace {

TEST(KEnvelopeEvaluator, EvaluateAtPositionsMatchesTheCurveInEveryOrder) {
    KEnvelope e;
    Fill(e, {Point(0.0, 0.2), Point(0.4, 1.0), Point(0.7, 0.1), Point(1.0, 0.6)});
    KEnvelopeEvaluator ev;
    e.Evaluate(ev);
    const int32_t n = ev.GetSegmentCount();
    ASSERT_GE(n, 4);
    // Rising inside one segment, falling across three, beyond the last point,
    // exactly at a segment's end (the next segment's), and in place.
    const float positions[] = {
        0.1f, 0.2f, 0.3f, 0.9f, 0.5f, 0.1f, 50.0f, 1e30f, static_cast<float>(ev.GetSegment(1).End()), 0.7f, -3.0f};
    const int32_t count = static_cast<int32_t>(std::size(positions));
    float out[std::size(positions)];
    ev.cursorSegment = n - 1;
    ev.Evaluate(out, positions, count);
    for (int32_t i = 0; i < count; ++i) EXPECT_NEAR(out[i], ev.ValueFromStart(positions[i]), 1e-6) << i;
    float inPlace[std::size(positions)];
    std::copy_n(positions, count, inPlace);
    ev.Evaluate(inPlace, inPlace, count);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(inPlace[i], out[i]) << i;
    EXPECT_FLOAT_EQ(out[6], 0.6f);  // the last segment holds on to the last point's value

    // Not a number: segment 0, the lead-in at the first point's value.
    const float nan[] = {0.9f, NAN, 0.9f};
    float nanOut[3];
    ev.Evaluate(nanOut, nan, 3);
    EXPECT_FLOAT_EQ(nanOut[1], 0.2f);
    EXPECT_FLOAT_EQ(nanOut[2], nanOut[0]);
    ev.Evaluate(nanOut, nan, 0);  // nothing for no positions
}

}  // namespace
