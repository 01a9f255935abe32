// The modulator: its per-block value in each mode, the link targets it
// writes, and two modulators running in a plug-in's block frame.
#include "modulation/modulators/lfo/KLFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/LinkTestSupport.h"
#include "support/ModulatedGainRig.h"

namespace {

constexpr double kLFORate = 48000.0;

KTransportInfo LFOStopped() { return KTransportInfo{}; }

TEST(KLFO, ThePhaseStartsAtOneAndAdvancesByTheFrequency) {
    KLFO lfo;
    lfo.SetOn(true);
    lfo.SetFrequency(2.0);
    lfo.Setup(kLFORate, false);
    EXPECT_EQ(lfo.GetPhase(), 1.0);
    lfo.Process(nullptr, 0, 0, LFOStopped());  // a zero-length block advances nothing
    EXPECT_EQ(lfo.GetPhase(), 1.0);
    EXPECT_DOUBLE_EQ(lfo.GetValue(), lfo.ReadShape(0.0));
    lfo.Process(nullptr, 6000, 0, LFOStopped());
    EXPECT_DOUBLE_EQ(lfo.GetLastIncrement(), 2.0 / kLFORate);
    EXPECT_DOUBLE_EQ(lfo.GetPhase(), 1.25);
    lfo.Process(nullptr, 1, 0, LFOStopped());
    EXPECT_DOUBLE_EQ(lfo.GetValue(), lfo.ReadShape(0.25));
}

TEST(KLFO, PitchFrameIsTheNearerPowerOfTwo) {
    struct Case {
        double rate;
        int32_t frame;
    };
    const Case cases[] = {{48000.0, 4096}, {44100.0, 4096}, {96000.0, 8192}, {32000.0, 2048},
                          {22050.0, 2048}, {0.5, 0},        {20.0, 2},       {1e300, 1 << 24}};
    for (const Case& c : cases) EXPECT_EQ(KLFO::PitchFrameSize(c.rate), c.frame) << c.rate;
}

TEST(KLFO, ShapeReadsWrapAndSurviveBadPositions) {
    KLFO lfo;
    EXPECT_DOUBLE_EQ(lfo.ReadShape(1.25), lfo.ReadShape(0.25));
    EXPECT_DOUBLE_EQ(lfo.ReadShape(-3.0), lfo.ReadShape(0.0));
    EXPECT_DOUBLE_EQ(lfo.ReadShape(std::nan("")), lfo.ReadShape(0.0));
    EXPECT_TRUE(std::isfinite(lfo.ReadShape(1e300)));
}

TEST(KLFO, FollowerMapsTheLevelOfThePreviousBlock) {
    struct Case {
        KFollowerMode mode;
        float peak;       // both channels, the whole block
        double expected;  // the follower level 0..1 after the block
    };
    const Case cases[] = {
        {KFollowerMode::Logarithmic, 0.1f, 2.0 / 3.0},  // -20 dB within -60..0
        {KFollowerMode::Logarithmic, 0.0f, 0.0},
        {KFollowerMode::Logarithmic, 4.0f, 1.0},
        {KFollowerMode::Linear, 0.5f, (0.5 - 0.001) / (1.0 - 0.001)},
        {KFollowerMode::Squared, 0.5f, std::sqrt((0.5 - 0.001) / (1.0 - 0.001))},
        {KFollowerMode::Direct, 0.5f, (0.5 + 0.001) / (1.0 + 0.001)},
        {KFollowerMode::Linear, std::nanf(""), 0.0},
    };
    for (const Case& c : cases) {
        KLFO lfo;
        lfo.SetOn(true);
        lfo.SetMode(KLFOMode::Follower);
        lfo.SetFollowerMode(c.mode);
        lfo.SetLevelRange(-60.0, 0.0);
        // An immediate detector: its level is the block's last amplitude.
        KLFOParameters::Follower& f = lfo.Parameters().follower;
        for (KParameterDouble* p :
             {static_cast<KParameterDouble*>(&f.attack), static_cast<KParameterDouble*>(&f.release),
              static_cast<KParameterDouble*>(&f.rmsLength)})
            p->DoubleValue().Set(0.0);
        lfo.Setup(kLFORate, true);
        std::vector<float> left(64, c.peak), right(64, c.peak);
        const float* channels[] = {left.data(), right.data()};
        lfo.Process(channels, 64, 2, LFOStopped());
        EXPECT_NEAR(lfo.GetFollowerLevel(), c.expected, 1e-7) << static_cast<int>(c.mode) << " " << c.peak;
        EXPECT_EQ(lfo.GetValue(), -1.0);  // this block still used the level 0 of set-up
        lfo.Process(channels, 0, 2, LFOStopped());
        EXPECT_NEAR(lfo.GetValue(), 2.0 * c.expected - 1.0, 2e-7);
    }
}

TEST(KLFO, WithoutInputsAFollowerBecomesAShape) {
    KLFO lfo;
    lfo.SetMode(KLFOMode::Follower);
    lfo.Setup(kLFORate, false);
    lfo.Process(nullptr, 32, 0, LFOStopped());
    EXPECT_EQ(lfo.GetMode(), KLFOMode::Shape);
}

TEST(KLFO, EnvelopeFollowsNotes) {
    KLFO lfo;
    lfo.SetOn(true);
    lfo.SetMode(KLFOMode::Envelope);
    lfo.Setup(kLFORate, false);
    lfo.Envelope().Update();
    lfo.Process(nullptr, 32, 0, LFOStopped());
    EXPECT_EQ(lfo.GetEnvelopeValue(), 0.0);
    lfo.ProcessNote(0, 0, 60, true, 1);
    lfo.ProcessNote(0, 0, 64, true, 2);  // a second held note does not restart
    // A block's value is the level at its start: the 31st block starts at 960, the decay's end.
    for (int i = 0; i < 31; ++i) lfo.Process(nullptr, 32, 0, LFOStopped());
    EXPECT_NEAR(lfo.GetEnvelopeValue(), 0.5, 1e-9);
    EXPECT_NEAR(lfo.GetValue(), 0.0, 1e-9);
    lfo.ProcessNote(0, 0, 64, false, 1);  // one note still held
    for (int i = 0; i < 10; ++i) lfo.Process(nullptr, 32, 0, LFOStopped());
    EXPECT_NEAR(lfo.GetEnvelopeValue(), 0.5, 1e-9);
    lfo.ProcessNote(0, 0, 60, false, 0);
    for (int i = 0; i < 200; ++i) lfo.Process(nullptr, 32, 0, LFOStopped());
    EXPECT_NEAR(lfo.GetEnvelopeValue(), 0.0, 1e-9);
}

TEST(KLFO, StepsAtSmoothnessZeroGiveTwoLevels) {
    KLFO lfo;
    lfo.SetMode(KLFOMode::Randomizer);
    lfo.SetRandomMode(KRandomMode::Steps);
    lfo.SetSmoothness(0.0);
    lfo.SetRandomSpeed(4.0);
    lfo.Setup(kLFORate, false);
    std::set<double> seen;
    for (int i = 0; i < 200; ++i) {
        lfo.Process(nullptr, 480, 0, LFOStopped());
        seen.insert(lfo.GetValue());
    }
    EXPECT_EQ(seen, (std::set<double>{-1.0, 1.0}));
}

TEST(KLFO, RandomValuesDependOnlyOnTheStep) {
    // Without true randomness the transport position fixes the values.
    KTransportInfo t;
    t.flags = KTransportInfo::kPlaying;
    std::vector<double> first;
    for (int run = 0; run < 2; ++run) {
        KLFO lfo;
        lfo.SetMode(KLFOMode::Randomizer);
        lfo.SetSmoothness(0.7);
        lfo.Setup(kLFORate, false);
        std::vector<double> values;
        for (double q : {0.0, 0.3, 1.7, 5.2, 1.7}) {
            t.position = q;
            lfo.Process(nullptr, 64, 0, t);
            values.push_back(lfo.GetValue());
            EXPECT_GE(lfo.GetValue(), -1.0);
            EXPECT_LE(lfo.GetValue(), 1.0);
        }
        EXPECT_EQ(values[2], values[4]);
        if (run == 0) first = values;
    }
    // A different seed draw at set-up changes nothing.
    KLFO other;
    other.SetMode(KLFOMode::Randomizer);
    other.SetSmoothness(0.7);
    other.Setup(kLFORate, false);
    t.position = 5.2;
    other.Process(nullptr, 64, 0, t);
    EXPECT_EQ(other.GetValue(), first[3]);
}

TEST(KLFO, EachTargetGetsItsOwnValueUpTo64) {
    FakeLinkHost host;
    KLFO lfo;
    lfo.SetMode(KLFOMode::Randomizer);
    lfo.SetRandomMode(KRandomMode::ChangeOnNote);
    lfo.SetEachTargetDifferent(true);
    for (int i = 0; i < 66; ++i) lfo.AddLink(&host);
    lfo.Setup(kLFORate, false);
    lfo.SetHeldRandom(0.25);
    lfo.Process(nullptr, 64, 0, LFOStopped());
    EXPECT_EQ(lfo.GetTargetValue(0), -0.5);
    EXPECT_NE(lfo.GetTargetValue(1), lfo.GetTargetValue(0));
    EXPECT_NE(lfo.GetTargetValue(2), lfo.GetTargetValue(1));
    EXPECT_EQ(lfo.GetTargetValue(64), lfo.GetTargetValue(0));
}

TEST(KLFO, LinksMoveTheirTargets) {
    // Range mode Centred at 0 and 1 allows no swing; ToMaxValue spans Value..MaxValue.
    struct Case {
        int32_t mode;
        double value;
        double maxValue;
        double expected;  // with the source at -1
    };
    const Case cases[] = {{0, 0.0, 1.0, 0.0}, {0, 1.0, 1.0, 1.0}, {0, 0.5, 1.0, 0.0}, {4, 0.2, 0.6, 0.2}};
    for (const Case& c : cases) {
        FakeLinkHost host;
        testsupport::HostParameterPlugin plugin;
        auto& target = plugin.AddValue("Target");
        host.parameters.push_back(&target);
        KLFO lfo;
        lfo.SetMode(KLFOMode::Follower);  // level 0 after set-up: -1
        lfo.Setup(kLFORate, true);
        ParameterLink& link = lfo.AddLink(&host);
        link.SetTargetIndex(0);
        link.SetRangeMode(c.mode);
        link.SetValue(c.value);
        link.SetMaxValue(c.maxValue);
        link.SetRange(1.0);
        target.SetNormalizedValue(0.77);
        lfo.Process(nullptr, 16, 0, LFOStopped());
        EXPECT_NEAR(target.GetNormalizedValue(), c.expected, 1e-12) << c.mode << " " << c.value;
        link.SetEnabled(false);
        target.SetNormalizedValue(0.77);
        lfo.Process(nullptr, 16, 0, LFOStopped());
        EXPECT_EQ(target.GetNormalizedValue(), 0.77);
    }
}

// Two modulators in a plug-in's block frame: a shape modulator drives the
// gain through its attachment, a randomizer drives the second parameter
// through a link; both move every slice of the rendered audio.
struct TwoModulators : testsupport::ModulatedGainRig {
    TwoModulators() : testsupport::ModulatedGainRig(&shape, "Target") {
        host.parameters.push_back(&plugin->ValueAt(1));
        shape.SetOn(true);
        shape.SetFrequency(3.0);
        random.SetOn(true);
        random.SetMode(KLFOMode::Randomizer);
        random.SetRandomSpeed(3.0);
        ParameterLink& link = random.AddLink(&host);
        link.SetTargetIndex(0);
        link.SetRangeMode(4);
        link.SetValue(0.0);
        link.SetMaxValue(1.0);
        shape.Setup(kLFORate, false);
        random.Setup(kLFORate, false);
        hook->AddModulator(&shape);
        hook->AddModulator(&random);
    }
    FakeLinkHost host;
    KLFO shape;
    KLFO random;
};

TEST(KLFO, TwoModulatorsMoveTheirTargetsEverySlice) {
    TwoModulators r;
    constexpr int32_t n = testsupport::ModulatedGainRig::kLongest;
    std::set<double> targets;
    double phase = 1.0;
    for (int block = 0; block < 6; ++block) {
        r.Run(n);
        const int32_t slice = r.plugin->Frame().GetModulationBlockSize();
        ASSERT_GT(slice, 0);
        for (int32_t at = 0; at < n; at += slice) {
            // The gain of a slice is the shape value at the slice's start phase.
            const double expected = 0.5 * r.shape.ReadShape(phase - std::floor(phase)) + 0.5;
            EXPECT_NEAR(r.out[0][static_cast<size_t>(at)], expected, 1e-6) << block << " " << at;
            EXPECT_NEAR(r.out[0][static_cast<size_t>(at + slice - 1)], expected, 1e-6);
            phase += slice * 3.0 / kLFORate;
        }
        targets.insert(r.plugin->ValueAt(1).GetNormalizedValue());
        EXPECT_NEAR(r.plugin->ValueAt(1).GetNormalizedValue(), 0.5 * r.random.GetValue() + 0.5, 1e-12);
    }
    EXPECT_GT(targets.size(), 3u);
    EXPECT_NEAR(r.shape.GetPhase(), phase, 1e-9);
}

TEST(KLFO, NoHeapCallPerBlock) {
    TwoModulators r;
    r.Run(testsupport::ModulatedGainRig::kLongest);
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 8; ++i) r.Run(testsupport::ModulatedGainRig::kLongest);
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

}  // namespace
