#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/events/KEventQueue.h"
#include "core/events/KEventReceiver.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/design/KEqFilterDesign.h"
#include "dsp/eq/processing/KEqCascade.h"
#include "support/AllocationCounter.h"
#include "support/EqProcessingRig.h"

namespace {

// A compressor EQ of five bands, every band switched off, at 48 kHz stereo.
struct CascadeFixture : ::testing::Test {
    KEqShapeProcessor eq{KEqVariant::Compressor};
    KEqCascade cascade;

    void SetUp() override {
        eq.SetBandCount(5);
        ResetEqBands(eq, true);
        eq.SetupChannels(2, 48000.0);
        for (auto& b : eq.bands) b->on = 0;
        eq.hasHighPass = 0;
        eq.hasLowPass = 0;
        cascade.Setup(5, 2);
    }
    KEqBand& Peak(int32_t i, double hz, double db) { return testsupport::MakePeak(eq.Band(i), hz, db); }
};

}  // namespace

TEST_F(CascadeFixture, FrequencyListenIsOneBandPassBelowNyquist) {
    Peak(0, 1000.0, 6.0);
    cascade.frequencyListen = 1;
    cascade.listenFrequency = 30000.0;
    cascade.listenWidth = 0.5;
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.Count(), 1);
    KEqBandSection& s = cascade.Section(0);
    EXPECT_EQ(s.listen, 1);
    ASSERT_EQ(s.Group(0).Count(), 1);
    const KBiquadFilter& f = s.Group(0).sections[0];
    EXPECT_EQ(f.type, 8u);
    EXPECT_DOUBLE_EQ(f.frequency, 23952.0);
    EXPECT_DOUBLE_EQ(f.q, 3.2241165156883973);
    EXPECT_EQ(cascade.highPassOn, 0);
}

TEST_F(CascadeFixture, ModuleHighPassAndLowPass) {
    eq.hasHighPass = 1;
    eq.highPassType = 3;  // "HP 24"
    eq.highPassFrequency = 2.0;
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.highPassOn, 1);
    ASSERT_EQ(cascade.highPassCount, 2);
    EXPECT_EQ(cascade.highPass[0].q, 1.3065629649);
    EXPECT_EQ(cascade.highPass[1].q, 0.5411961001);
    EXPECT_EQ(cascade.highPass[0].type, 5u);

    eq.highPassType = 1;  // "HP 6": one first-order section
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.highPassCount, 1);
    EXPECT_EQ(cascade.highPass[0].type, 7u);

    struct Case {
        double hz;
        double fs;
        bool high;
        uint8_t on;
    };
    const Case cases[] = {
        {20.0, 48000.0, true, 0},                                    // the "disabled" setting of the high-pass
        {30000.0, 44100.0, true, 0},                                 // above 0.499 fs
        {19999.5, 48000.0, false, 0}, {19999.0, 48000.0, false, 1},  // 10^log10(19999) is a little above 19999
        {19998.5, 48000.0, false, 1},
    };
    for (const Case& c : cases) {
        eq.sampleRate = c.fs;
        eq.hasHighPass = c.high ? 1 : 0;
        eq.hasLowPass = c.high ? 0 : 1;
        (c.high ? eq.highPassFrequency : eq.lowPassFrequency) = std::log10(c.hz);
        cascade.Rebuild(eq);
        EXPECT_EQ(c.high ? cascade.highPassOn : cascade.lowPassOn, c.on) << c.hz;
    }
}

TEST_F(CascadeFixture, OctaveHarmonicsHalveUntilNyquist) {
    KEqBand& b = Peak(0, 100.0, 6.0);
    b.harmonicsDepth = 0.5;
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.Count(), 8);
    for (int32_t i = 0; i < 8; ++i) {
        const KBiquadFilter& f = cascade.Section(i).Group(0).sections[0];
        EXPECT_NEAR(f.frequency, 100.0 * std::ldexp(1.0, i), 1e-9);
        EXPECT_NEAR(cascade.Section(i).staticGain, 6.0 / std::ldexp(1.0, i), 1e-12);
    }
}

TEST_F(CascadeFixture, LinearHarmonicsRaiseQ) {
    KEqBand& b = Peak(0, 100.0, 6.0);
    b.harmonicsDepth = 0.5;
    b.harmonicsLinear = 1;
    cascade.Rebuild(eq);
    ASSERT_GE(cascade.Count(), 3);
    EXPECT_NEAR(cascade.Section(1).frequency, 200.0, 1e-9);
    EXPECT_NEAR(cascade.Section(2).frequency, 300.0, 1e-9);
    EXPECT_NEAR(cascade.Section(0).q, 0.7071, 1e-4);
    EXPECT_NEAR(cascade.Section(1).q, 2.6364, 1e-4);
    EXPECT_NEAR(cascade.Section(2).q, 4.3728, 1e-4);
}

TEST_F(CascadeFixture, BandsThatBuildNothingAndPassHarmonics) {
    Peak(0, 1000.0, 0.0);
    cascade.Rebuild(eq);
    EXPECT_EQ(cascade.Count(), 0);  // a flat peak without dynamics

    KEqBand& n = eq.Band(1);
    n.on = 1;
    n.type = 11;  // "Notch", a pass type
    n.harmonicsDepth = 0.5;
    n.x = 2.0;
    n.SnapSmoothed();
    cascade.Rebuild(eq);
    EXPECT_EQ(cascade.Count(), 4);  // 0.01 * 0.5^4 < 0.001
}

TEST_F(CascadeFixture, WetAmountAndFrequencyLimits) {
    Peak(0, 15000.0, 6.0);
    eq.depth = 0.5f;
    eq.frequencyScale = 2.0;
    eq.sampleRate = 44100.0;
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.Count(), 1);
    EXPECT_DOUBLE_EQ(cascade.Section(0).staticGain, 3.0);
    EXPECT_DOUBLE_EQ(cascade.Section(0).frequency, 22049.0);

    eq.frequencyScale = 0.001;
    cascade.Rebuild(eq);
    EXPECT_DOUBLE_EQ(cascade.Section(0).frequency, 20.0);

    eq.depth = 0.0f;
    cascade.Rebuild(eq);
    EXPECT_EQ(cascade.Count(), 0);
}

TEST_F(CascadeFixture, BandListenBuildsTheLimitedIndexOnly) {
    Peak(3, 500.0, 6.0);
    Peak(4, 800.0, 6.0);
    eq.listening = 1;
    eq.listenedBand = 9;
    eq.hasHighPass = 1;
    eq.highPassFrequency = 2.0;
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.Count(), 1);
    EXPECT_EQ(cascade.Section(0).band, &eq.Band(4));
    EXPECT_EQ(cascade.Section(0).listen, 1);
    EXPECT_EQ(cascade.highPassOn, 0);
}

TEST_F(CascadeFixture, ChannelsDifferFollowsSwitchesAndLinking) {
    KEqBand& b = Peak(0, 1000.0, 6.0);
    cascade.Rebuild(eq);
    EXPECT_EQ(cascade.channelsDiffer, 0);
    b.channelEnable[1] = 0;
    cascade.Rebuild(eq);
    EXPECT_EQ(cascade.channelsDiffer, 1);
    b.channelEnable[1] = 1;
    b.dynamics->linkChannels = 0.5;
    b.dynamics->depth = -6.0;
    b.SnapSmoothed();
    cascade.Rebuild(eq);
    EXPECT_EQ(cascade.channelsDiffer, 1);
    EXPECT_EQ(cascade.anyDynamics, 1);
    EXPECT_EQ(cascade.Section(0).GroupCount(), 2);
    EXPECT_EQ(cascade.Section(0).dynamic, 1);
}

TEST_F(CascadeFixture, FullHarmonicSetFitsTheReserve) {
    for (int32_t i = 0; i < 5; ++i) {
        KEqBand& b = Peak(i, 20.0, 12.0);
        b.harmonicsDepth = 1.0;
        b.harmonicsSemitones = 6.0;
    }
    cascade.Rebuild(eq);
    EXPECT_EQ(cascade.Count(), 5 * KEqCascade::kSectionsPerBand);
    EXPECT_LE(cascade.Count(), cascade.Capacity());
}

// A cascade set up again for more bands and channels reserves for the
// sections it had built, those it had not built yet and the ones it makes
// alike: the full harmonic set, a group per channel, then builds without a
// heap call.
TEST_F(CascadeFixture, SetUpAgainForMoreBandsFitsTheFullSetWithoutAHeapCall) {
    KEqCascade grown;
    grown.Setup(2, 1);
    Peak(0, 20.0, 12.0).harmonicsDepth = 1.0;
    eq.Band(0).harmonicsSemitones = 6.0;
    grown.Rebuild(eq);  // builds the first band's sections for one channel
    ASSERT_EQ(grown.Count(), KEqCascade::kSectionsPerBand);
    grown.Setup(5, 2);
    ASSERT_EQ(grown.Capacity(), 5 * KEqCascade::kSectionsPerBand + 1);
    for (int32_t i = 0; i < 5; ++i) {
        KEqBand& b = Peak(i, 20.0, 12.0);
        b.harmonicsDepth = 1.0;
        b.harmonicsSemitones = 6.0;
        b.dynamics->linkChannels = 0.5;
        b.dynamics->depth = -6.0;
        b.SnapSmoothed();
    }
    testsupport::AllocationCounter counter;
    grown.Rebuild(eq);
    EXPECT_EQ(counter.Allocations() + counter.Frees(), 0u);
    ASSERT_EQ(grown.Count(), 5 * KEqCascade::kSectionsPerBand);
    for (int32_t k : {0, KEqCascade::kSectionsPerBand - 1, 5 * KEqCascade::kSectionsPerBand - 1})
        EXPECT_EQ(grown.Section(k).GroupCount(), 2) << k;
}

// Every design the bands can ask for fits the biquads reserved per group, so
// a rebuild never grows a group.
TEST(KEqCascadeReserve, LargestDesignFitsTheReserve) {
    int32_t largest = 0;
    for (int32_t type = 0; type < 18; ++type)
        for (int32_t order = 0; order <= 10; ++order)
            for (double w = 0.0; w <= 1.0; w += 0.01)
                for (double hz : {20.0, 100.0, 1000.0, 20000.0}) {
                    KEqFilterGroup g;
                    KEqFilterDesign::DesignPrototype(g, type, 6.0, hz, 48000.0, 1.0, w, order);
                    largest = std::max(largest, g.Count());
                    KEqFilterDesign::DesignContribution(g, type, 6.0, hz, 48000.0, 1.0, w, order, true);
                    largest = std::max(largest, g.Count());
                }
    EXPECT_LE(largest, KEqCascade::kReservedBiquads);
}

TEST(KEqBandSectionTransient, CoefficientOfTheDefaultWindow) {
    EXPECT_DOUBLE_EQ(KEqBandSection::TransientCoefficient(0.01), 0.007646076191053349);
}

TEST_F(CascadeFixture, DetectorBandPassWidensTheRange) {
    KEqBand& b = Peak(0, 1000.0, 0.0);
    b.dynamics->enabled = 1;
    b.dynamics->depth = -6.0;
    b.dynamics->mode = 2;  // entire spectrum: no type compensation
    b.SnapSmoothed();
    cascade.Rebuild(eq);
    EXPECT_DOUBLE_EQ(cascade.Section(0).dynamicRange, -6.0);
    EXPECT_EQ(cascade.Section(0).detectorFilter.Count(), 0);
    b.dynamics->bandPassEnabled = 1;
    b.dynamics->highPass = 3.0;
    b.dynamics->lowPass = 4.0;
    cascade.Rebuild(eq);
    KEqBandSection& s = cascade.Section(0);
    EXPECT_EQ(s.detectorHighPassOn, 1);
    EXPECT_EQ(s.detectorLowPassOn, 1);
    EXPECT_NEAR(s.dynamicRange, -6.0 * (0.45 * 3.0 + 0.4145365019512084) * (-0.3 * 4.0 + 2.290308998699194), 1e-12);
    EXPECT_EQ(s.detectorHighPass.type, 5u);
    EXPECT_NEAR(s.detectorLowPass.frequency, 10000.0, 1e-9);
    // Filtered compensated: a Peak's range grows by 2 sqrt(Q).
    b.dynamics->bandPassEnabled = 0;
    b.dynamics->mode = 0;
    cascade.Rebuild(eq);
    EXPECT_NEAR(cascade.Section(0).dynamicRange, -6.0 * 2.0 * std::sqrt(std::sqrt(0.5)), 1e-9);
    EXPECT_GT(cascade.Section(0).detectorFilter.Count(), 0);
}

// Every section of a dynamic band with harmonics takes its automatic
// detector times from the band's frequency; with "HarmonicsByFundamental"
// the harmonics' detectors also listen through the fundamental's filter and
// take its range compensation, otherwise each through its own.
TEST_F(CascadeFixture, HarmonicsOfADynamicBand) {
    KEqBand& b = Peak(0, 100.0, 6.0);
    b.harmonicsDepth = 0.5;
    b.harmonicsLinear = 1;  // each harmonic with its own Q
    b.dynamics->enabled = 1;
    b.dynamics->depth = -6.0;  // "Filtered compensated": a Peak's range grows by 2 sqrt(Q)
    b.SnapSmoothed();
    for (const bool byFundamental : {false, true}) {
        b.dynamics->harmonicsByFundamental = byFundamental ? 1 : 0;
        cascade.Rebuild(eq);
        ASSERT_GE(cascade.Count(), 3);
        const KEqBandSection& fundamental = cascade.Section(0);
        for (int32_t i = 0; i < 3; ++i) {
            const KEqBandSection& s = cascade.Section(i);
            SCOPED_TRACE(std::to_string(i) + (byFundamental ? " by the fundamental" : " by itself"));
            ASSERT_EQ(s.dynamic, 1);
            EXPECT_NEAR(s.frequency, 100.0 * (i + 1), 1e-9);
            EXPECT_DOUBLE_EQ(s.attack, 0.01);  // 1 / 100 Hz, whatever the harmonic
            const KEqBandSection& base = byFundamental ? fundamental : s;
            ASSERT_GT(s.detectorFilter.Count(), 0);
            EXPECT_DOUBLE_EQ(s.detectorFilter.sections[0].frequency, base.frequency);
            EXPECT_NEAR(s.dynamicRange, -6.0 * std::pow(0.5, i) * 2.0 * std::sqrt(base.q), 1e-9);
        }
    }
}

// Each watched band's first section, or -1 for a band that built none.
TEST_F(CascadeFixture, MonitoredBandsFindTheirFirstSection) {
    Peak(0, 100.0, 6.0).harmonicsDepth = 0.5;  // eight sections
    Peak(2, 1000.0, 0.0);                      // a flat Peak builds nothing
    Peak(3, 3000.0, 3.0);
    cascade.monitoredBand[0] = 3;
    cascade.monitoredBand[1] = 2;
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.Count(), 9);
    EXPECT_EQ(cascade.monitoredFirstSection[0], 8);
    EXPECT_EQ(cascade.monitoredFirstSection[1], -1);
    EXPECT_EQ(&cascade.Section(8).band->x, &eq.Band(3).x);
}

namespace {

struct BandChangeCounter : KEventReceiver {
    int32_t calls = 0;
    const void* sender = nullptr;
    void On(const KEventPayload& p) {
        ++calls;
        sender = p.sender;
    }
};

}  // namespace

// A rebuild marks a change; off the audio thread the EQ posts one notice per
// change with at most one pending, and none without a handler.
TEST(KEqBandChangeNotice, OnePendingNoticePerRebuild) {
    KEqShapeProcessor eq{KEqVariant::Compressor};
    eq.SetBandCount(2);
    ResetEqBands(eq, true);
    eq.SetupChannels(2, 48000.0);
    float l[16] = {};
    float r[16] = {};
    float* io[2] = {l, r};
    eq.ProcessBlock(io, nullptr, io, 16, 2);
    EXPECT_FALSE(eq.NotifyChanged());  // no handler: nothing queued
    BandChangeCounter counter;
    eq.changedEvent.AddHandler(&counter, &BandChangeCounter::On);
    EXPECT_FALSE(eq.NotifyChanged());  // the change was taken
    eq.MarkSettingsChanged();
    eq.ProcessBlock(io, nullptr, io, 16, 2);
    EXPECT_TRUE(eq.NotifyChanged());
    eq.MarkSettingsChanged();
    eq.ProcessBlock(io, nullptr, io, 16, 2);
    EXPECT_FALSE(eq.NotifyChanged());  // one still pending
    EXPECT_EQ(eq.changedEvent.PendingCount(), 1);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(counter.sender, &eq);
}

// The side-chain variant has no compressor processing: its block entry
// passes the audio through.
TEST(KEqShapeProcessorBlock, SideChainVariantPassesThrough) {
    KEqShapeProcessor eq{KEqVariant::SideChain};
    eq.SetBandCount(2);
    ResetEqBands(eq, true);
    eq.SetupChannels(1, 48000.0);
    EXPECT_EQ(eq.CompressorProcessing(), nullptr);
    float x[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    float y[4] = {};
    const float* in[1] = {x};
    float* out[1] = {y};
    EXPECT_FALSE(eq.ProcessBlock(in, nullptr, out, 4, 1));
    EXPECT_EQ(y[3], 4.0f);
}

// Channels beyond the set-up count pass through while the ones set up are
// filtered as a block of their own would be; a block of no channel writes
// nothing and reports that it passed through.
TEST(KEqShapeProcessorBlock, ChannelsBeyondTheSetUpPassThrough) {
    testsupport::EqRig wide(1);
    testsupport::EqRig alone(1);
    wide.Peak(0, 1000.0, 9.0);
    alone.Peak(0, 1000.0, 9.0);
    float x0[64], x1[64], y0[64] = {}, y1[64] = {}, z0[64] = {};
    for (int i = 0; i < 64; ++i) {
        x0[i] = std::sin(0.3f * static_cast<float>(i));
        x1[i] = 0.5f - 0.01f * static_cast<float>(i);
    }
    const float* in[2] = {x0, x1};
    float* out[2] = {y0, y1};
    float* outAlone[1] = {z0};
    EXPECT_TRUE(wide.eq.ProcessBlock(in, nullptr, out, 64, 2));
    EXPECT_TRUE(alone.eq.ProcessBlock(in, nullptr, outAlone, 64, 1));
    EXPECT_TRUE(std::equal(y0, y0 + 64, z0));
    EXPECT_FALSE(std::equal(y0, y0 + 64, x0));  // the peak did act
    EXPECT_TRUE(std::equal(y1, y1 + 64, x1));
    EXPECT_FALSE(wide.eq.ProcessBlock(in, nullptr, out, 64, 0));
}
