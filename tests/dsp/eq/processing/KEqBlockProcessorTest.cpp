#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/eq/processing/KEqBlockProcessor.h"
#include "support/AllocationCounter.h"
#include "support/EqProcessingRig.h"

namespace {

constexpr double kEqBlockProcessorRate = testsupport::kEqRate;

std::vector<float> EqBlockProcessorSine(double hz, int32_t frames, double amplitude = 0.25) {
    return testsupport::EqSine(hz, frames, amplitude);
}

double Rms(const float* x, int32_t from, int32_t to) { return testsupport::EqRms(x, from, to); }

struct ProcessFixture : ::testing::Test {
    KEqShapeProcessor eq{KEqVariant::Compressor};
    KEqCascade cascade;
    KEqChannelState states[2];
    KEqChannelState* statePointers[2] = {&states[0], &states[1]};

    void SetUp() override {
        eq.SetBandCount(5);
        ResetEqBands(eq, true);
        eq.SetupChannels(2, kEqBlockProcessorRate);
        for (auto& b : eq.bands) b->on = 0;
        eq.hasHighPass = 0;
        eq.hasLowPass = 0;
        cascade.Setup(5, 2);
        for (KEqChannelState& s : states) s.Setup(cascade.Capacity(), KEqCascade::kReservedBiquads);
    }
    KEqBand& Peak(int32_t i, double hz, double db) { return testsupport::MakePeak(eq.Band(i), hz, db); }
    // The level change in dB of a sine through the cascade, measured on the
    // second half of a second of audio.
    double GainAt(double hz) {
        for (KEqChannelState& s : states) s.Reset();
        std::vector<float> x = EqBlockProcessorSine(hz, 48000);
        std::vector<float> y(x.size());
        const float* in[1] = {x.data()};
        float* out[1] = {y.data()};
        KEqBlockProcessor::Process(cascade, statePointers, in, out, 48000, 1);
        return 20.0 * std::log10(Rms(y.data(), 24000, 48000) / Rms(x.data(), 24000, 48000));
    }
};

}  // namespace

TEST_F(ProcessFixture, PeakGainAtItsCentreAndWithinItsLimits) {
    for (double g : {6.0, -12.0, 18.0}) {
        Peak(0, 1000.0, g);
        cascade.Rebuild(eq);
        const double centre = GainAt(1000.0);
        RecordProperty("centre_db_" + std::to_string(static_cast<int>(g)), std::to_string(centre));
        EXPECT_NEAR(centre, g, 0.05) << g;
        // Away from the centre the band's change stays between 0 and its gain.
        for (double hz : {100.0, 500.0, 2000.0, 8000.0}) {
            const double m = GainAt(hz);
            EXPECT_LE(std::fabs(m), std::fabs(g) + 0.05) << g << " " << hz;
            EXPECT_GE(m * g, -0.05) << g << " " << hz;
        }
    }
}

TEST_F(ProcessFixture, EmptyCascadeCopiesOrLeavesTheBlock) {
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.Count(), 0);
    std::vector<float> x = EqBlockProcessorSine(440.0, 300);
    const std::vector<float> original = x;
    std::vector<float> y(300, 7.0f);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    KEqBlockProcessor::Process(cascade, statePointers, in, out, 300, 1);
    EXPECT_EQ(y, x);
    float* same[1] = {x.data()};
    KEqBlockProcessor::Process(cascade, statePointers, same, same, 300, 1);
    EXPECT_EQ(x, original);
}

TEST_F(ProcessFixture, OneLongBlockEqualsSplitBlocks) {
    Peak(0, 1000.0, 6.0);
    Peak(1, 5000.0, -4.0).harmonicsDepth = 0.5;
    eq.hasHighPass = 1;
    eq.highPassFrequency = 2.0;
    eq.highPassType = 4;
    cascade.Rebuild(eq);
    const std::vector<float> x = EqBlockProcessorSine(1200.0, 1025);
    std::vector<float> whole = x;
    float* p[1] = {whole.data()};
    KEqBlockProcessor::Process(cascade, statePointers, p, p, 1025, 1);
    states[0].Reset();
    std::vector<float> split = x;
    float* a[1] = {split.data()};
    float* b[1] = {split.data() + 1024};
    KEqBlockProcessor::Process(cascade, statePointers, a, a, 1024, 1);
    KEqBlockProcessor::Process(cascade, statePointers, b, b, 1, 1);
    EXPECT_EQ(whole, split);
}

TEST_F(ProcessFixture, ChannelSwitchLeavesTheOtherChannel) {
    Peak(0, 1000.0, 6.0).channelEnable[1] = 0;
    cascade.Rebuild(eq);
    std::vector<float> l = EqBlockProcessorSine(1000.0, 512);
    std::vector<float> r = l;
    const std::vector<float> original = l;
    float* io[2] = {l.data(), r.data()};
    KEqBlockProcessor::Process(cascade, statePointers, io, io, 512, 2);
    EXPECT_EQ(r, original);
    EXPECT_NE(l, original);
}

TEST_F(ProcessFixture, RebuildAndBlocksAllocateNothing) {
    for (int32_t i = 0; i < 5; ++i) Peak(i, 200.0 * (i + 1), 3.0);
    eq.hasHighPass = 1;
    eq.highPassFrequency = 1.6;
    eq.hasLowPass = 1;
    eq.lowPassFrequency = 4.0;
    cascade.Rebuild(eq);
    std::vector<float> l = EqBlockProcessorSine(700.0, 4096);
    std::vector<float> r = l;
    float* io[2] = {l.data(), r.data()};
    testsupport::AllocationCounter counter;
    for (int32_t block = 0; block < 40; ++block) {
        // Automation on every band value the build reads.
        for (int32_t i = 0; i < 5; ++i) {
            KEqBand& b = eq.Band(i);
            b.smoothedX = 2.0 + 0.05 * ((block + i) % 30);
            b.smoothedGain = -12.0 + (block % 25);
            b.smoothedQ = 0.1 + 0.02 * (block % 40);
            b.type = (block + i) % 15;
            b.order = block % 11;
            b.harmonicsDepth = 0.1 * (block % 11);
            b.harmonicsLinear = static_cast<uint8_t>(block % 2);
            b.channelEnable[1] = static_cast<uint8_t>(block % 3 != 0);
        }
        eq.highPassType = block % 12;
        eq.lowPassType = (block + 5) % 12;
        cascade.Rebuild(eq);
        KEqBlockProcessor::Process(cascade, statePointers, io, io, block % 2 ? 4096 : 64, 2);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

namespace {

KEqBand& Dynamic(KEqBand& b, double depth) {
    b.dynamics->enabled = 1;
    b.dynamics->depth = depth;
    b.dynamics->threshold = 0.01;
    b.dynamics->mode = 1;  // filtered
    b.dynamics->shape = 1;
    b.SnapSmoothed();
    return b;
}

}  // namespace

TEST_F(ProcessFixture, AutomaticAttackFollowsTheBandFrequency) {
    struct Case {
        int32_t type;
        double hz;
        double attack;
    };
    const Case cases[] = {{6, 100.0, 1.0 / 50.0}, {0, 100.0, 1.0 / 100.0}, {0, 5000.0, 1.0 / 1000.0}};
    for (const Case& c : cases) {
        KEqBand& b = Dynamic(Peak(0, c.hz, 0.0), -6.0);
        b.type = c.type;
        cascade.Rebuild(eq);
        ASSERT_EQ(cascade.Count(), 1);
        EXPECT_EQ(cascade.Section(0).dynamic, 1);
        EXPECT_DOUBLE_EQ(cascade.Section(0).attack, c.attack) << c.type << " " << c.hz;
    }
}

TEST_F(ProcessFixture, DynamicBandCompressesItsOwnFrequencyOnly) {
    // A narrow band (Q about 4), so that an octave is well outside it.
    KEqBand& b = Peak(0, 1000.0, 0.0);
    b.q = 0.41;
    Dynamic(b, -12.0);
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.Section(0).dynamic, 1);
    const double atCentre = GainAt(1000.0);
    const double reduction = cascade.RunningGain(0, 0);
    const double octaveAway = GainAt(2000.0);
    RecordProperty("centre_db", std::to_string(atCentre));
    RecordProperty("away_db", std::to_string(octaveAway));
    EXPECT_LT(atCentre, -3.0);
    EXPECT_GE(atCentre, -12.05);
    EXPECT_NEAR(octaveAway, 0.0, 0.5);
    EXPECT_LT(reduction, -3.0);
    EXPECT_GE(reduction, -12.0);
}

// Mono feeds twice the power, stereo the sum, four channels half the sum: the
// same tone on every channel reaches the same gain.
TEST(KEqDynamicScaling, DetectorLevelMatchesAcrossChannelCounts) {
    double gains[3] = {};
    const int32_t counts[3] = {1, 2, 4};
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t channels = counts[k];
        KEqShapeProcessor eq{KEqVariant::Compressor};
        eq.SetBandCount(1);
        ResetEqBands(eq, true);
        eq.SetupChannels(channels, kEqBlockProcessorRate);
        eq.hasHighPass = 0;
        eq.hasLowPass = 0;
        KEqBand& b = eq.Band(0);
        b.on = 1;
        b.type = 0;
        b.x = 3.0;
        b.y = 0.0;
        Dynamic(b, -12.0);
        KEqCascade cascade;
        cascade.Setup(1, channels);
        cascade.Rebuild(eq);
        std::vector<KEqChannelState> states(static_cast<size_t>(channels));
        std::vector<KEqChannelState*> sp;
        std::vector<std::vector<float>> audio;
        std::vector<float*> io;
        for (auto& s : states) {
            s.Setup(cascade.Capacity(), KEqCascade::kReservedBiquads);
            sp.push_back(&s);
            audio.push_back(EqBlockProcessorSine(1000.0, 9600, 0.1));
        }
        for (auto& a : audio) io.push_back(a.data());
        KEqBlockProcessor::Process(cascade, sp.data(), io.data(), io.data(), 9600, channels);
        gains[k] = cascade.RunningGain(0, 0);
    }
    EXPECT_LT(gains[0], -1.0);
    EXPECT_NEAR(gains[1], gains[0], 1e-3);
    EXPECT_NEAR(gains[2], gains[0], 1e-3);
}

TEST_F(ProcessFixture, DynamicBandsAllocateNothingOnceBound) {
    for (int32_t i = 0; i < 5; ++i) Dynamic(Peak(i, 300.0 * (i + 1), 2.0), -6.0).dynamics->linkChannels = 0.5 * (i % 3);
    cascade.Rebuild(eq);
    std::vector<float> l = EqBlockProcessorSine(700.0, 4096);
    std::vector<float> r = EqBlockProcessorSine(900.0, 4096);
    float* io[2] = {l.data(), r.data()};
    // The first block binds the channels' detector states.
    KEqBlockProcessor::Process(cascade, statePointers, io, io, 64, 2);
    testsupport::AllocationCounter counter;
    for (int32_t block = 0; block < 20; ++block) {
        for (int32_t i = 0; i < 5; ++i) {
            KEqBand& b = eq.Band(i);
            b.smoothedX = 2.0 + 0.05 * ((block + i) % 30);
            b.smoothedGain = -6.0 + (block % 12);
            b.appliedDynamicsDepth = -12.0 + (block % 7);
        }
        cascade.Rebuild(eq);
        KEqBlockProcessor::Process(cascade, statePointers, io, io, block % 2 ? 4096 : 64, 2);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

// Partly linked: each channel has its own group, designed by the next rebuild
// from the gain that channel reached.
TEST_F(ProcessFixture, PartlyLinkedGroupsRestartFromTheirRunningGains) {
    KEqBand& b = Dynamic(Peak(0, 1000.0, 0.0), -12.0);
    b.dynamics->linkChannels = 0.5;
    cascade.Rebuild(eq);
    ASSERT_EQ(cascade.Section(0).GroupCount(), 2);
    EXPECT_EQ(cascade.Section(0).Group(1).sections[0].gain, 0.0);
    std::vector<float> l = EqBlockProcessorSine(1000.0, 4800, 0.5);
    std::vector<float> r = EqBlockProcessorSine(1000.0, 4800, 0.02);
    float* io[2] = {l.data(), r.data()};
    KEqBlockProcessor::Process(cascade, statePointers, io, io, 4800, 2);
    ASSERT_EQ(cascade.runningGainsValid, 1);
    const double gl = cascade.RunningGain(0, 0);
    const double gr = cascade.RunningGain(0, 1);
    EXPECT_LT(gl, gr - 1.0);  // the loud channel is reduced more
    cascade.Rebuild(eq);
    EXPECT_DOUBLE_EQ(cascade.Section(0).Group(0).sections[0].gain, gl);
    EXPECT_DOUBLE_EQ(cascade.Section(0).Group(1).sections[0].gain, gr);
}

// A stereo block in place over fixed pairs with the pass filters at rest off
// takes a short road; out of place always takes the full one. Both engines
// see the same cascade changes, each after blocks on the short road: a band
// on one channel only, a dynamic band, a pass filter fading in and out (the
// short road must wait until it rests off again), a new cascade's at-once
// weights, and a block too long for one chunk.
TEST_F(ProcessFixture, FixedPairsShortRoadGivesTheFullRoadsBlocks) {
    KEqCascade fullCascade;
    fullCascade.Setup(5, 2);
    KEqChannelState fullStates[2];
    KEqChannelState* fullPointers[2] = {&fullStates[0], &fullStates[1]};
    for (KEqChannelState& s : fullStates) s.Setup(fullCascade.Capacity(), KEqCascade::kReservedBiquads);
    Peak(0, 800.0, 6.0);
    Peak(1, 3000.0, -4.0);
    struct Step {
        int32_t block;
        const char* change;
        void (*apply)(KEqShapeProcessor&);
    };
    const Step steps[] = {
        {4, "one channel", [](KEqShapeProcessor& e) { e.Band(1).channelEnable[1] = 0; }},
        {8, "both channels", [](KEqShapeProcessor& e) { e.Band(1).channelEnable[1] = 1; }},
        {12, "dynamic band", [](KEqShapeProcessor& e) { Dynamic(e.Band(0), -6.0); }},
        {16, "fixed again", [](KEqShapeProcessor& e) { e.Band(0).dynamics->enabled = 0; }},
        {20, "high-pass on",
         [](KEqShapeProcessor& e) {
             e.hasHighPass = 1;
             e.highPassFrequency = 2.3;
         }},
        {40, "high-pass off", [](KEqShapeProcessor& e) { e.hasHighPass = 0; }},
    };
    const int32_t blocks = 70;
    const int32_t block = 48;
    const std::vector<float> l = EqBlockProcessorSine(700.0, block * blocks + 1500);
    const std::vector<float> r = EqBlockProcessorSine(1900.0, block * blocks + 1500, 0.4);
    std::vector<float> shortL = l, shortR = r, fullL(l.size()), fullR(r.size());
    cascade.Rebuild(eq);
    fullCascade.Rebuild(eq);
    int32_t at = 0;
    for (int32_t b = 0; b <= blocks; ++b) {
        for (const Step& s : steps)
            if (s.block == b) {
                s.apply(eq);
                cascade.Rebuild(eq);
                fullCascade.Rebuild(eq);
            }
        // The last block is longer than a chunk: it goes the full road.
        const int32_t n = b == blocks ? 1500 : block;
        float* io[2] = {shortL.data() + at, shortR.data() + at};
        KEqBlockProcessor::Process(cascade, statePointers, io, io, n, 2);
        const float* in[2] = {l.data() + at, r.data() + at};
        float* out[2] = {fullL.data() + at, fullR.data() + at};
        KEqBlockProcessor::Process(fullCascade, fullPointers, in, out, n, 2);
        at += n;
        ASSERT_TRUE(std::equal(fullL.begin(), fullL.begin() + at, shortL.begin())) << "block " << b;
        ASSERT_TRUE(std::equal(fullR.begin(), fullR.begin() + at, shortR.begin())) << "block " << b;
        EXPECT_EQ(cascade.highPassWeight, fullCascade.highPassWeight) << "block " << b;
    }
}
