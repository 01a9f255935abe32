#include <gtest/gtest.h>

#include <algorithm>

#include "core/errors/KException.h"
#include "core/math/KRandom48.h"
#include "dsp/envelopes/KEnvelope.h"
#include "io/xml/KXmlNode.h"
#include "support/AllocationCounter.h"

namespace {

KEnvelope& WithPoints(KEnvelope& e, std::initializer_list<double> xs) {
    for (double x : xs) e.AddPoint(KEnvelopePoint(x, 0.5, 0.0));
    return e;
}

TEST(KEnvelope, NewEnvelopeDefaults) {
    KEnvelope e;
    EXPECT_EQ(e.GetPointCount(), 0);
    EXPECT_EQ(e.minX, 0.0);
    EXPECT_EQ(e.maxX, 1.0);
    EXPECT_EQ(e.minY, 0.0);
    EXPECT_EQ(e.maxY, 1.0);
    EXPECT_EQ(e.assignable, 1);
    EXPECT_EQ(e.optionFlags, 0x0A);
    EXPECT_NE(e.GetChangeCounter(), -1);
    EXPECT_EQ(e.GetValueAt(0.3), 0.5);
    const KEnvelopePoint p;
    EXPECT_EQ(p.flags, 0x8Cu);
    EXPECT_EQ(p.type, 1);
}

TEST(KEnvelope, CounterStartsFromTheSharedGeneratorAndNeverHoldsMinusOne) {
    KRandom48::SetState(0);
    const uint64_t next = (0 * 25214903917ull + 11) & ((1ull << 48) - 1);
    KEnvelope e;
    EXPECT_EQ(e.GetChangeCounter(), static_cast<int32_t>(next >> 16));
    e.SetChangeCounter(-5);
    e.AdvanceChangeCounter();
    EXPECT_EQ(e.GetChangeCounter(), 0);
    e.SetChangeCounter(-1);
    e.AdvanceChangeCounter();
    EXPECT_EQ(e.GetChangeCounter(), 0);
    e.SetChangeCounter(2147483647);
    e.AdvanceChangeCounter();
    EXPECT_NE(e.GetChangeCounter(), -1);
}

TEST(KEnvelope, SetLineMakesTwoFixedPoints) {
    KEnvelope e;
    e.minX = -1.0;
    e.AddPoint(KEnvelopePoint(0.5, 0.5, 0.0));
    // A known start: the counter begins at a random value, and below -1 an
    // advance jumps to 0 rather than adding one.
    e.SetChangeCounter(100);
    const int32_t before = e.GetChangeCounter();
    e.SetLine(0.0, 1.0);
    ASSERT_EQ(e.GetPointCount(), 2);
    EXPECT_EQ(e.GetPoint(0).x, -1.0);
    EXPECT_EQ(e.GetPoint(0).y, 0.0);
    EXPECT_EQ(e.GetPoint(1).x, 1.0);
    EXPECT_EQ(e.GetPoint(1).y, 1.0);
    EXPECT_EQ(e.GetPoint(0).flags, 0x8Du);
    EXPECT_EQ(e.GetPoint(1).flags, 0x8Du);
    EXPECT_EQ(e.GetPoint(1).type, 1);
    EXPECT_EQ(e.GetChangeCounter(), before + 2);
    EXPECT_EQ(e.parameterCopy[1].y, 1.0);
}

TEST(KEnvelope, CurvatureTexts) {
    const struct {
        int32_t type;
        double c, h;
        const char* text;
    } cases[] = {
        {0, -0.25, 0.0, "-25%"},    {2, 0.125, 0.0, "12%"},     {3, 0.25, 0.5, "50% x 25%"},
        {9, 0.25, 0.0, "4 pulses"}, {9, 0.1, 0.0, "1 pulse"},   {10, 0.5, 0.0, "16 teeth"},
        {8, 0.0, 0.0, "1 stair"},   {12, 1.0, 0.0, "64 waves"}, {11, 0.3, 0.0, "6 triangles"},
        {6, 0.5, 0.0, ""},          {13, 0.5, 0.0, ""},
    };
    for (const auto& k : cases) {
        KEnvelopePoint p(0.0, 0.0, k.c);
        p.type = k.type;
        p.horizontalCurvature = k.h;
        EXPECT_EQ(p.GetCurvatureText().ToUtf8(), k.text) << k.type << " " << k.c;
    }
    // Without the integral-count bit the count is max(0.5, N) before rounding.
    KEnvelopePoint p(0.0, 0.0, 0.3);
    p.type = 9;
    p.flags = 0x0C;
    EXPECT_DOUBLE_EQ(p.GetCount(), 0.09 * 64.0);
    EXPECT_EQ(p.GetCurvatureText().ToUtf8(), "6 pulses");
}

TEST(KEnvelope, PointShapeOperations) {
    KEnvelopePoint p(0.1, 0.2, 0.7);
    p.flags = 0x7F;
    p.type = 9;
    p.smoothingType = 1;
    p.smoothLeft = 0.5;
    p.horizontalCurvature = 0.3;
    p.ResetShape();
    EXPECT_EQ(p.flags, 0xBFu);  // bit 6 cleared, bits 2, 3, 7 set, the rest kept
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.curvature + p.horizontalCurvature + p.smoothLeft, 0.0);
    KEnvelopePoint q;
    q.flags = 0x13;
    KEnvelopePoint shape;
    shape.type = 11;
    shape.smoothingType = 1;
    shape.flags = 0x04;
    q.CopyShapeFrom(shape);
    EXPECT_EQ(q.type, 11);
    EXPECT_EQ(q.smoothingType, 1);
    EXPECT_EQ(q.flags, 0x17u);
}

TEST(KEnvelope, ValidationHoldsFixedPointsAndOrdersTheRest) {
    KEnvelope e;
    WithPoints(e, {0.5, 0.2});
    e.Validate();
    EXPECT_EQ(e.GetPoint(0).x, 0.5);
    EXPECT_EQ(e.GetPoint(1).x, 0.5);

    KEnvelope f;
    WithPoints(f, {0.5, 0.2});
    f.GetPoint(0).flags |= kEnvelopePointFixed;
    f.Validate();
    EXPECT_EQ(f.GetPoint(0).x, 0.5);
    EXPECT_EQ(f.GetPoint(1).x, 0.5 + 1e-10);

    // Clamping into the ranges, and a sort when a clamped x went backwards.
    KEnvelope g;
    g.AddPoint(KEnvelopePoint(2.0, -1.0, 0.0));
    g.AddPoint(KEnvelopePoint(0.3, 3.0, 0.0));
    g.GetPoint(0).flags |= kEnvelopePointLocked;
    g.GetPoint(1).flags |= kEnvelopePointLocked;
    g.Validate();
    EXPECT_EQ(g.GetPoint(0).x, 0.3);
    EXPECT_EQ(g.GetPoint(0).y, 1.0);
    EXPECT_EQ(g.GetPoint(1).x, 1.0);
    EXPECT_EQ(g.GetPoint(1).y, 0.0);
}

TEST(KEnvelope, HostParameterModeRefreshesTheCopyOnlyWhenXMoved) {
    KEnvelope e;
    WithPoints(e, {0.2, 0.6});
    e.optionFlags |= kEnvelopeHostParameterMode;
    e.RefreshParameterCopy();
    e.parameterCopy[0].y = 0.9;  // as the host parameters would
    e.Validate();                // nothing moves: the copy keeps the host's value
    EXPECT_EQ(e.parameterCopy[0].y, 0.9);
    e.GetPoint(1).x = 1.5;
    e.Validate();  // clamped: x changed, so the copy follows the points again
    EXPECT_EQ(e.parameterCopy[0].y, 0.5);
    EXPECT_EQ(e.parameterCopy[1].x, 1.0);
}

// Point i of a numbered envelope: every field distinct, so a copy that took
// the wrong point or kept a stale one shows.
KEnvelopePoint Numbered(int32_t i) {
    KEnvelopePoint p(0.01 * i, 0.5 + 0.001 * i, -0.002 * i);
    p.smoothLeft = 0.003 * i;
    p.smoothRight = 0.004 * i;
    p.flags &= ~kEnvelopePointSidesLocked;  // both widths kept through a load
    p.type = i % kPointTypeCount;
    return p;
}

// The first `points` entries of the copy are the numbered points; with
// restUnwritten the others read as default points.
void ExpectCopyHolds(const KEnvelope& e, int32_t points, int32_t count, bool restUnwritten = true) {
    const KEnvelopePoint unwritten;
    for (int32_t i = 0; i < (restUnwritten ? KEnvelope::kParameterCopyCount : points); ++i) {
        const KEnvelopePoint& c = e.parameterCopy[i];
        const KEnvelopePoint want = i < points ? Numbered(i) : unwritten;
        SCOPED_TRACE(testing::Message() << "points " << count << ", copy " << i);
        EXPECT_EQ(c.x, want.x);
        EXPECT_EQ(c.y, want.y);
        EXPECT_EQ(c.curvature, want.curvature);
        EXPECT_EQ(c.smoothLeft, want.smoothLeft);
        EXPECT_EQ(c.smoothRight, want.smoothRight);
        EXPECT_EQ(c.type, want.type);
        EXPECT_EQ(c.flags, want.flags);
    }
}

// Short envelopes keep their copy's first points in place and the rest in a
// block of its own: every count around that boundary reads the same 32
// points a full copy would, through a refresh, CopyFrom in both directions
// and a load.
TEST(KEnvelope, ParameterCopyHoldsTheFirstPointsAtEveryCount) {
    for (int32_t count : {0, 1, 2, 4, 5, 31, 32, 40}) {
        KEnvelope e;
        for (int32_t i = 0; i < count; ++i) e.AddPoint(Numbered(i));
        e.RefreshParameterCopy();
        ExpectCopyHolds(e, std::min(count, 32), count);

        // Onto envelopes holding more and fewer points than the source.
        for (int32_t other : {2, 40}) {
            KEnvelope target;
            for (int32_t i = 0; i < other; ++i) target.AddPoint(KEnvelopePoint(0.02 * i, 0.9, 0.1));
            target.RefreshParameterCopy();
            target.CopyFrom(e);
            ExpectCopyHolds(target, std::min(count, 32), count);
        }

        KXmlNode node(KString("Env"));
        e.Store(node, KStoreContext{1u}, false);
        KEnvelope loaded;
        for (int32_t i = 0; i < 40; ++i) loaded.AddPoint(KEnvelopePoint(0.02 * i, 0.9, 0.1));
        loaded.RefreshParameterCopy();
        loaded.Store(node, KStoreContext{0u}, false);
        // A load without validation leaves the copy as it was; a refresh
        // writes the loaded points over its first entries only.
        EXPECT_EQ(loaded.parameterCopy[31].y, 0.9);
        loaded.RefreshParameterCopy();
        ExpectCopyHolds(loaded, std::min(count, 32), count, false);
        if (count < 32) { EXPECT_EQ(loaded.parameterCopy[31].y, 0.9); }
    }
}

// The host parameters write the copy of every point the envelope holds,
// possibly on the audio thread: however the points came in, that writes
// into storage made beforehand.
TEST(KEnvelope, WritingTheParameterCopyOfHeldPointsNeverAllocates) {
    for (int32_t count : {2, 4, 5, 32, 40}) {
        KEnvelope added;
        for (int32_t i = 0; i < count; ++i) added.AddPoint(Numbered(i));
        KEnvelope copied;
        copied.CopyFrom(added);
        KXmlNode node(KString("Env"));
        added.Store(node, KStoreContext{1u}, false);
        KEnvelope loaded;
        loaded.Store(node, KStoreContext{0u}, false);
        for (KEnvelope* e : {&added, &copied, &loaded}) {
            const int32_t n = std::min(e->GetPointCount(), KEnvelope::kParameterCopyCount);
            testsupport::AllocationCounter counter;
            e->RefreshParameterCopy();
            for (int32_t i = 0; i < n; ++i) e->parameterCopy[i].y = 0.25;
            EXPECT_EQ(counter.Allocations(), 0u) << "points " << count;
        }
    }
}

TEST(KEnvelope, FindPointBefore) {
    KEnvelope empty;
    EXPECT_EQ(empty.FindPointBefore(0.5), 0);
    KEnvelope e;
    WithPoints(e, {0.0, 0.5, 1.0});
    EXPECT_EQ(e.FindPointBefore(-0.1), -1);
    EXPECT_EQ(e.FindPointBefore(0.2), 0);
    EXPECT_EQ(e.FindPointBefore(0.5), 1);
    EXPECT_EQ(e.FindPointBefore(1.0), 3);
    EXPECT_EQ(e.FindPointBefore(7.0), 3);
}

TEST(KEnvelope, DeletingPoints) {
    KEnvelope e;
    WithPoints(e, {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9});
    EXPECT_EQ(e.GetPoints().Capacity(), 16);
    try {
        e.DeletePoint(10, false, true);
        FAIL();
    } catch (const KException& ex) { EXPECT_EQ(ex.Message().ToUtf8(), "Index out of range."); }
    EXPECT_EQ(e.GetPointCount(), 10);
    e.DeletePoint(0, false, true);
    EXPECT_EQ(e.GetPoints().Capacity(), 16);
    e.DeletePoint(0, false, true);
    EXPECT_EQ(e.GetPoints().Capacity(), 8);  // 8 fit inline
    KEnvelopePoint* kept = &e.GetPoint(0);
    e.DeletePoint(0, true, false);
    EXPECT_EQ(kept->x, 0.2);
    delete kept;

    e.SelectAllPoints();
    EXPECT_EQ(e.CountSelectedPoints(), 7);
    e.GetPoint(1).flags |= kEnvelopePointFixed;
    e.GetPoint(2).flags |= kEnvelopePointProtected;
    e.DeleteSelectedPoints();
    ASSERT_EQ(e.GetPointCount(), 2);
    EXPECT_EQ(e.GetPoint(0).x, 0.4);
    EXPECT_EQ(e.GetPoint(1).x, 0.5);
    e.DeselectAllPoints();
    EXPECT_EQ(e.CountSelectedPoints(), 0);
}

TEST(KEnvelope, DuplicatesFlatnessAndFitting) {
    KEnvelope e;
    e.AddPoint(KEnvelopePoint(0.0, 0.25, 0.0));
    e.AddPoint(KEnvelopePoint(5e-11, 0.25, 0.0));
    e.AddPoint(KEnvelopePoint(0.5, 0.75, 0.0));
    e.RemoveDuplicatePoints();
    EXPECT_EQ(e.GetPointCount(), 2);
    EXPECT_FALSE(e.IsFlatAt(0.25));
    e.minY = -1.0;
    e.FitY(false);
    EXPECT_EQ(e.GetPoint(0).y, -1.0);
    EXPECT_EQ(e.GetPoint(1).y, 1.0);
    e.FitY(true);  // y of the others becomes (y + min - lo) * scale
    EXPECT_EQ(e.GetPoint(0).y, -1.0);
    EXPECT_EQ(e.GetPoint(1).y, 1.0);
    KEnvelope flat;
    EXPECT_TRUE(flat.IsFlatAt(3.0));
    flat.AddPoint(KEnvelopePoint(0.0, 0.5, 0.0));
    flat.AddPoint(KEnvelopePoint(1.0, 0.5, 0.0));
    EXPECT_TRUE(flat.IsFlatAt(0.5));
    flat.FitY(false);  // no y span: nothing happens
    EXPECT_EQ(flat.GetPoint(1).y, 0.5);
}

TEST(KEnvelope, ScalingAndOffsetAdvanceTheCounter) {
    KEnvelope e;
    WithPoints(e, {0.25, 0.5});
    e.SetChangeCounter(5);
    int32_t c = 5;
    e.ScaleX(2.0, true);
    EXPECT_EQ(e.GetPoint(1).x, 1.0);
    EXPECT_EQ(e.maxX, 2.0);
    EXPECT_EQ(e.GetChangeCounter(), ++c);
    e.ScaleY(2.0, false);
    EXPECT_EQ(e.GetPoint(0).y, 1.0);
    EXPECT_EQ(e.maxY, 1.0);
    EXPECT_EQ(e.GetChangeCounter(), ++c);
    e.Offset(0.5, -1.0, true);
    EXPECT_EQ(e.GetPoint(0).x, 1.0);
    EXPECT_EQ(e.minY, -1.0);
    EXPECT_EQ(e.parameterCopy[0].x, 1.0);
    EXPECT_EQ(e.GetChangeCounter(), ++c);
}

TEST(KEnvelope, CopyFromTakesPointsAndSettingsButNotTheMode) {
    KEnvelope source;
    WithPoints(source, {0.1, 0.9});
    source.minY = -2.0;
    source.drawingMode = 3;
    source.assignable = 0;
    source.optionFlags = 0xFF;
    source.parameterCopy[31].x = 0.7;
    KEnvelope copy;
    copy.optionFlags = 0x30;
    const int32_t before = copy.GetChangeCounter();
    copy.CopyFrom(source);
    ASSERT_EQ(copy.GetPointCount(), 2);
    EXPECT_NE(&copy.GetPoint(0), &source.GetPoint(0));
    EXPECT_EQ(copy.GetPoint(1).x, 0.9);
    EXPECT_EQ(copy.minY, -2.0);
    EXPECT_EQ(copy.drawingMode, 3);
    EXPECT_EQ(copy.assignable, 1);
    EXPECT_EQ(copy.optionFlags, 0x3E);  // bits 1-3 copied, host mode off, own owner bits kept
    EXPECT_EQ(copy.parameterCopy[31].x, 0.7);
    EXPECT_NE(copy.GetChangeCounter(), before);
}

}  // namespace
