// The ADSR envelope: the course its defaults build, the synced stage
// lengths (also at tempos that must not synchronise), hold and tremolo
// steps, the running course (sustain, release, delayed release, retrigger,
// release lift), and no heap call while notes run.
#include "modulation/modulators/adsr/KADSR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "modulation/modulators/adsr/KADSRSync.h"
#include "support/AllocationCounter.h"

namespace {

void Prepared(KADSR& adsr) {
    adsr.SetSampleRate(48000.0);
    adsr.Update();
}

// Runs the curve for n samples in steps of step and returns the last level.
double Advance(KADSR& adsr, KADSRCurve& c, int32_t n, int32_t step = 32) {
    double level = 0.0;
    for (int32_t t = 0; t < n; t += step) level = adsr.Step(c, step);
    return level;
}

TEST(KADSR, DefaultsBuildTheirCourse) {
    KADSR adsr;
    Prepared(adsr);
    const KADSRCurve& c = adsr.SharedCurve();
    EXPECT_EQ(c.delayEnd, 0.0);
    EXPECT_EQ(c.attackEnd, 480.0);
    EXPECT_EQ(c.holdEnd, 480.0);
    EXPECT_EQ(c.decayEnd, 960.0);
    EXPECT_DOUBLE_EQ(c.releaseStart, 3360.0);
    EXPECT_DOUBLE_EQ(c.releaseEnd, 5760.0);
    const double points[][2] = {{0, 0}, {480, 1}, {960, 0.5}, {3360 - 1e-10, 0.5}, {5760, 0}};
    KEnvelope& e = adsr.ShapeEnvelope();
    ASSERT_EQ(e.GetPointCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(e.GetPoint(i).x, points[i][0]) << i;
        EXPECT_DOUBLE_EQ(e.GetPoint(i).y, points[i][1]) << i;
    }
    EXPECT_EQ(e.maxX, 5760.0);
    EXPECT_FALSE(c.tremoloOn);
}

TEST(KADSR, StageSyncLengths) {
    struct Case {
        int32_t sync;
        double tempo, t, want;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1, 120, 0.3, 0.5},
        {1, 120, 0.2, 0.25},
        {1, 120, 0.6, 1.0},
        {2, 120, 0.3, 1.0 / 3.0},
        {2, 120, 0.5, 2.0 / 3.0},
        {2, 120, 0.7, 1.0},
        {5, 120, 0.3, 0.375},
        {6, 120, 0.3, 0.5},
        {7, 120, 0.3, 0.5},
        {3, 120, 0.3, 1.0 / 3.0},
        {4, 120, 0.1, 1.0 / 6.0},
        {0, 120, 0.3, 0.3},
        {1, 120, 0.0, 0.0},
        {5, 120, 0.0, 0.0},
        // Tempos of 0 or less do not synchronise: no endless search, no negative length.
        {1, -1, 0.3, 0.3},
        {1, 0, 0.3, 0.3},
        {5, -1, 0.3, 0.3},
        {7, -120, 0.3, 0.3},
        // Lengths far from a beat stay finite and the searches end.
        {1, 120, 1e-300, std::ldexp(1.0, -997)},
        {1, 120, 1e300, std::ldexp(1.0, 997)},
    };
    for (const Case& k : cases) {
        const double got = ADSRSyncedLength(k.t, k.sync, k.tempo);
        EXPECT_NEAR(got, k.want, std::fabs(k.want) * 1e-12) << k.sync << " " << k.tempo << " " << k.t;
    }
    EXPECT_TRUE(std::isnan(ADSRSyncedLength(nan, 1, 120)));
    EXPECT_EQ(ADSRSyncedLength(-0.3, 1, 120), 0.0);  // a negative time ends at no length
}

TEST(KADSR, StageSyncShapesTheCourseAndFollowsTheTempo) {
    KADSR adsr;
    adsr.Set(KADSRValue::Attack, 0.3);
    adsr.SetStageSync(1);
    Prepared(adsr);
    EXPECT_DOUBLE_EQ(adsr.SharedCurve().attackEnd, 0.5 * 48000.0);
    adsr.SetTempo(adsr.SharedCurve(), 60.0);  // a beat of 1 s: 0.3 s rounds to 0.5 s still
    EXPECT_DOUBLE_EQ(adsr.SharedCurve().attackEnd, 0.5 * 48000.0);
    adsr.SetTempo(adsr.SharedCurve(), 240.0);  // a beat of 0.25 s: 0.5 s
    EXPECT_DOUBLE_EQ(adsr.SharedCurve().attackEnd, 0.5 * 48000.0);
    adsr.SetTempo(adsr.SharedCurve(), 100.0);  // 0.6 s beat: halved to 0.3 s
    EXPECT_DOUBLE_EQ(adsr.SharedCurve().attackEnd, 0.3 * 48000.0);
    adsr.SetTempo(adsr.SharedCurve(), -1.0);  // free
    EXPECT_DOUBLE_EQ(adsr.SharedCurve().attackEnd, 0.3 * 48000.0);
}

TEST(KADSR, AShortHoldIsATenthPercentOfTheAttack) {
    KADSR adsr;
    adsr.Set(KADSRValue::Attack, 1.0);
    adsr.Set(KADSRValue::Hold, 1e-9);
    Prepared(adsr);
    EXPECT_DOUBLE_EQ(adsr.SharedCurve().holdEnd - adsr.SharedCurve().attackEnd, 48.0);
}

TEST(KADSR, TremoloSteps) {
    struct Case {
        int32_t sync;
        double tempo, want;
    };
    const Case cases[] = {
        {15, 120, 4 * 120 / (240 * 48000.0)},
        {16, 120, 1.5 * 4 * 120 / (240 * 48000.0)},
        {1, 120, 0.03125 * 120 / (240 * 48000.0)},
        {24, 120, 1.5 * 64 * 120 / (240 * 48000.0)},
        {15, -1, 6.0 / 48000.0},  // no host tempo: the free rate
        {0, 120, 6.0 / 48000.0},
    };
    for (const Case& k : cases) {
        KADSR adsr;
        adsr.Set(KADSRValue::Tremolo, 0.5);
        adsr.SetTremoloSync(k.sync);
        Prepared(adsr);
        adsr.SetTempo(adsr.SharedCurve(), k.tempo);
        EXPECT_NEAR(adsr.SharedCurve().phaseStep, k.want, k.want * 1e-12) << k.sync << " " << k.tempo;
    }
    KADSR adsr;
    adsr.Set(KADSRValue::Tremolo, 0.5);
    Prepared(adsr);
    EXPECT_EQ(adsr.SharedCurve().fadeInStep, 1.0);  // no fade-in: full depth at once
    adsr.SetTremoloRandomPhase(true);
    adsr.Update();
    EXPECT_DOUBLE_EQ(adsr.SharedCurve().fadeInStep, 1.0 / (0.02 * 48000.0));
}

TEST(KADSR, AHeldNoteSustainsAndReleasesToZero) {
    KADSR adsr;
    Prepared(adsr);
    KADSRCurve c;
    adsr.Trigger(c, 0);
    EXPECT_NEAR(Advance(adsr, c, 480, 1), 1.0 - 1.0 / 480.0, 1e-9);  // the last step before the peak
    EXPECT_NEAR(Advance(adsr, c, 48000), 0.5, 1e-9);
    EXPECT_NEAR(adsr.Step(c, 32), 0.5, 1e-9);
    adsr.StartRelease(c, 0, true);
    EXPECT_NEAR(adsr.Step(c, 32), 0.5, 1e-9);  // the step the release begins in holds the level
    EXPECT_TRUE(c.releaseRunning);
    EXPECT_NEAR(adsr.Step(c, 1200), 0.5, 1e-9);
    EXPECT_NEAR(adsr.Step(c, 1200), 0.25, 1e-6);
    EXPECT_NEAR(adsr.Step(c, 1200), 0.0, 1e-9);
    EXPECT_NEAR(Advance(adsr, c, 4800), 0.0, 1e-12);
}

TEST(KADSR, WithoutImmediateReleaseTheDecayPlaysOut) {
    KADSR adsr;
    adsr.SetImmediateRelease(false);
    Prepared(adsr);
    KADSRCurve c;
    adsr.Trigger(c, 0);
    adsr.Step(c, 100);
    adsr.StartRelease(c, 16, true);
    EXPECT_DOUBLE_EQ(c.releaseCountdown, 16 + 860);
    int32_t steps = 0;
    while (!c.releaseRunning && steps < 10000) {
        adsr.Step(c, 1);
        ++steps;
    }
    EXPECT_EQ(steps, 877);
}

TEST(KADSR, ReleaseWithoutNoteMarksFinished) {
    KADSR adsr;
    Prepared(adsr);
    KADSRCurve c;
    adsr.StartRelease(c, 0, true);
    EXPECT_TRUE(c.finished);
    EXPECT_FALSE(c.releaseRequested);
    EXPECT_EQ(adsr.Step(c, 32), 0.0);
}

TEST(KADSR, RetriggerInTheSustainResumesTheAttackFromTheLevel) {
    struct Case {
        KADSRValue which;
        double value, offset;
        double wantPosition;  // NaN: the position whose level is the sustain's
    };
    const double level = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {KADSRValue::Attack, 0.01, 0, 240.0},      // straight attack: delay end + L x attack
        {KADSRValue::AttackShape, 0.5, 0, level},  // curved: searched
        {KADSRValue::Delay, 0.01, 8, -8.0},        // with a delay: afresh
    };
    for (const Case& k : cases) {
        KADSR adsr;
        adsr.Set(k.which, k.value);
        Prepared(adsr);
        KADSRCurve c;
        adsr.Trigger(c, 0);
        Advance(adsr, c, 4800);
        adsr.Trigger(c, k.offset);
        if (std::isnan(k.wantPosition)) {
            EXPECT_NEAR(c.evaluator.ValueAt(c.position), 0.5, 1e-5);
        } else {
            EXPECT_NEAR(c.position, k.wantPosition, 1e-9) << static_cast<int>(k.which);
        }
    }
}

TEST(KADSR, RetriggerBeforeTheHoldEndKeepsThePosition) {
    KADSR adsr;
    Prepared(adsr);
    KADSRCurve c;
    adsr.Trigger(c, 0);
    adsr.Step(c, 250);
    adsr.Trigger(c, 0);
    EXPECT_EQ(c.position, 250.0);
    // Pending: the sooner start wins.
    KADSRCurve pending;
    adsr.Trigger(pending, 64);
    adsr.Trigger(pending, 100);
    EXPECT_EQ(pending.position, -64.0);
}

TEST(KADSR, SilentSustainLiftsTheReleaseStart) {
    KADSR adsr;
    adsr.Set(KADSRValue::Sustain, 0.0);
    adsr.Set(KADSRValue::Decay, 0.1);
    Prepared(adsr);
    KEnvelope& e = adsr.ShapeEnvelope();
    bool lift = false;
    for (int32_t i = 0; i < e.GetPointCount(); ++i)
        lift = lift || (e.GetPoint(i).x == adsr.SharedCurve().releaseStart && e.GetPoint(i).y == 0.5);
    EXPECT_TRUE(lift);
    KADSRCurve c;
    adsr.Trigger(c, 0);
    Advance(adsr, c, 480 + 2400, 1);  // half-way down the decay
    const double level = adsr.Step(c, 1);
    adsr.StartRelease(c, 0, true);
    adsr.Step(c, 1);
    EXPECT_NEAR(c.releaseScale, level / 0.5, 1e-3);
    EXPECT_NEAR(adsr.Step(c, 1), level, 1e-3);
}

TEST(KADSR, FullSustainHasNoDecayPoint) {
    KADSR adsr;
    adsr.Set(KADSRValue::Sustain, 1.0);
    Prepared(adsr);
    EXPECT_EQ(adsr.ShapeEnvelope().GetPointCount(), 4);
    KADSRCurve c;
    adsr.Trigger(c, 0);
    Advance(adsr, c, 480);
    for (int32_t i = 0; i < 100; ++i) ASSERT_NEAR(adsr.Step(c, 32), 1.0, 1e-9);
}

TEST(KADSR, TremoloDipsOnlyInTheChosenStages) {
    KADSR adsr;
    adsr.Set(KADSRValue::Tremolo, 0.4);
    Prepared(adsr);
    KADSRCurve c;
    adsr.Trigger(c, 0);
    double lowest = 1.0;
    for (int32_t t = 0; t < 960; t += 16) lowest = std::min(lowest, adsr.Step(c, 16));
    EXPECT_GE(lowest, 0.0);
    // Before the decay end the level follows the course untouched.
    KADSRCurve plain;
    KADSR reference;
    Prepared(reference);
    reference.Trigger(plain, 0);
    KADSRCurve again;
    adsr.Trigger(again, 0);
    for (int32_t t = 0; t < 960; t += 16) ASSERT_DOUBLE_EQ(adsr.Step(again, 16), reference.Step(plain, 16)) << t;
    // In the sustain it dips by up to the depth.
    double low = 1.0, high = 0.0;
    for (int32_t t = 0; t < 48000; t += 16) {
        const double v = adsr.Step(again, 16);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, 0.5 - 0.3);
    EXPECT_LE(high, 0.5 + 0.4 + 1e-6);
}

TEST(KADSR, NoHeapCallWhileNotesRun) {
    KADSR adsr;
    adsr.Set(KADSRValue::Tremolo, 0.3);
    adsr.SetTremoloSync(15);
    Prepared(adsr);
    KADSRCurve c;
    adsr.Trigger(c, 0);  // warm-up: the running evaluator holds its segments
    testsupport::AllocationCounter counter;
    for (int32_t note = 0; note < 20; ++note) {
        adsr.SetTempo(adsr.SharedCurve(), 120.0);
        adsr.Trigger(c, note % 7);
        for (int32_t i = 0; i < 100; ++i) adsr.Step(c, 64);
        adsr.StartRelease(c, 3, true);
        for (int32_t i = 0; i < 100; ++i) adsr.Step(c, 64);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

}  // namespace
