// The detector side of dynamic EQ sections: where the detector listens,
// how channels are linked, delay, transient weighting, the gain-shape curve
// and the channel resets, measured through the EQ's own block entry.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/EqProcessingRig.h"

using testsupport::EqRig;
using testsupport::EqSine;

namespace {

using Audio = std::vector<std::vector<float>>;

Audio Stereo(double hzLeft, double ampLeft, double hzRight, double ampRight, int32_t frames) {
    return {EqSine(hzLeft, frames, ampLeft), EqSine(hzRight, frames, ampRight)};
}

}  // namespace

// In place, a section that measures its input hears the block as it came,
// not as the sections before it left it: the result equals the
// out-of-place one.
TEST(KEqDynamicSection, InputMeasurementInPlaceHearsTheUnprocessedBlock) {
    auto build = [](EqRig& rig, bool measureInput) {
        rig.Peak(0, 1000.0, -24.0);
        rig.Dynamic(rig.Peak(1, 1000.0, 0.0), -12.0).dynamics->inputMeasurement = measureInput ? 1 : 0;
    };
    EqRig inPlace;
    EqRig outOfPlace;
    EqRig processed;
    build(inPlace, true);
    build(outOfPlace, true);
    build(processed, false);
    Audio a = Stereo(1000.0, 0.3, 1000.0, 0.3, 2400);
    const Audio input = a;
    Audio b(2, std::vector<float>(2400));
    Audio c = a;
    inPlace.Process(a);
    const float* in[2] = {input[0].data(), input[1].data()};
    float* out[2] = {b[0].data(), b[1].data()};
    outOfPlace.eq.ProcessBlock(in, nullptr, out, 2400, 2);
    processed.Process(c);
    EXPECT_EQ(a, b);
    // Measuring after the -24 dB cut hears far less: the difference shows.
    EXPECT_LT(inPlace.RunningGain(1, 0), processed.RunningGain(1, 0) - 1.0);
}

TEST(KEqDynamicSection, SideChainDrivesTheDetector) {
    struct Case {
        const char* name;
        bool sideChainOn;
        double sideAmplitude;  // < 0: no side-chain blocks given
        bool reduces;
    };
    const Case cases[] = {
        {"silent side chain", true, 0.0, false},
        {"loud side chain", true, 0.5, true},
        {"no side-chain blocks: the input", true, -1.0, true},
        {"switch off: the output", false, 0.0, true},
    };
    for (const Case& c : cases) {
        EqRig rig;
        rig.Dynamic(rig.Peak(0, 1000.0, 0.0), -12.0).dynamics->sideChain = c.sideChainOn ? 1 : 0;
        Audio io = Stereo(1000.0, 0.3, 1000.0, 0.3, 4800);
        const Audio side = Stereo(1000.0, std::max(c.sideAmplitude, 0.0), 1000.0, std::max(c.sideAmplitude, 0.0), 4800);
        rig.Process(io, c.sideAmplitude < 0.0 ? nullptr : &side);
        const double g = rig.RunningGain(0, 0);
        if (c.reduces)
            EXPECT_LT(g, -3.0) << c.name;
        else
            EXPECT_GT(g, -0.01) << c.name;
    }
}

// In stereo a band with one channel switched off leaves that channel exactly
// as it came, linked, independent or partly linked.
TEST(KEqDynamicSection, OneStereoSwitchOffLeavesThatChannelUntouched) {
    for (double link : {1.0, 0.0, 0.5}) {
        for (int32_t off = 0; off < 2; ++off) {
            EqRig rig;
            KEqBand& b = rig.Dynamic(rig.Peak(0, 1000.0, 2.0), -12.0);
            b.dynamics->linkChannels = link;
            b.channelEnable[off] = 0;
            Audio io = Stereo(1000.0, 0.3, 1000.0, 0.2, 2400);
            const Audio input = io;
            rig.Process(io);
            ASSERT_EQ(rig.Cascade().Section(0).dynamic, 1);
            EXPECT_EQ(io[off], input[off]) << link << " " << off;
            EXPECT_NE(io[1 - off], input[1 - off]) << link << " " << off;
        }
    }
}

// Partly linked, the right channel hears the loud left one; a grid cell of 0
// takes the left channel out of the right one's detector, and a grid of ones
// weighs as no grid.
TEST(KEqDynamicSection, LinkGridWeighsTheOtherChannels) {
    struct Case {
        const char* name;
        bool grid;
        float rightFromLeft;
    };
    const Case cases[] = {{"no grid", false, 1.0f}, {"grid of ones", true, 1.0f}, {"left cut out", true, 0.0f}};
    double gains[3] = {};
    Audio outputs[3];
    for (int32_t k = 0; k < 3; ++k) {
        EqRig rig;
        KEqBand& b = rig.Dynamic(rig.Peak(0, 1000.0, 0.0), -12.0);
        b.dynamics->linkChannels = 0.5;
        b.dynamics->linkGridEnabled = cases[k].grid ? 1 : 0;
        b.dynamics->linkGrid[1][0] = cases[k].rightFromLeft;
        Audio io = Stereo(1000.0, 0.4, 1000.0, 0.0, 4800);
        rig.Process(io);
        gains[k] = rig.RunningGain(0, 1);
        outputs[k] = io;
    }
    EXPECT_LT(gains[0], -3.0);
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(gains[2], 0.0);
}

TEST(KEqDynamicSection, DetectorDelayHoldsTheGainBack) {
    for (double delay : {0.0, 0.01}) {
        EqRig rig;
        rig.Dynamic(rig.Peak(0, 1000.0, 0.0), -12.0).dynamics->detectorDelay = delay;
        rig.eq.ReserveDetectorDelays();                       // as the owner does off the audio thread
        Audio first = Stereo(1000.0, 0.3, 1000.0, 0.3, 240);  // 5 ms
        rig.Process(first);
        const double early = rig.RunningGain(0, 0);
        Audio later = Stereo(1000.0, 0.3, 1000.0, 0.3, 960);
        rig.Process(later);
        if (delay > 0.0)
            EXPECT_EQ(early, 0.0);
        else
            EXPECT_LT(early, -1.0);
        EXPECT_LT(rig.RunningGain(0, 0), -1.0) << delay;
    }
}

TEST(KEqDynamicSection, DetectorDelayInSamplesIsBoundedToTheParameterRange) {
    struct Case {
        double seconds;
        int32_t samples;
    };
    const Case cases[] = {{0.0, 0},     {0.01, 480},    {1.0, 48000},      {-0.5, 0},
                          {5.0, 48000}, {1e300, 48000}, {std::nan(""), 0}, {0.0000205, 0}};
    KEqBandDynamics d;
    for (const Case& c : cases) {
        d.detectorDelay = c.seconds;
        EXPECT_EQ(d.DetectorDelaySamples(48000.0), c.samples) << c.seconds;
    }
}

// A delay that grows while audio runs never makes a block allocate: until
// the rings are grown off the audio thread the detector is delayed by what
// its ring holds (here nothing) and the EQ asks for the reserve; after it,
// the full delay holds the gain back.
TEST(KEqDynamicSection, DetectorDelayRingsGrowOffTheAudioThreadOnly) {
    EqRig rig;
    KEqBand& band = rig.Dynamic(rig.Peak(0, 1000.0, 0.0), -12.0);
    Audio warm = Stereo(1000.0, 0.0, 1000.0, 0.0, 64);
    rig.Process(warm);
    band.dynamics->detectorDelay = 0.05;  // 2400 samples
    rig.eq.MarkSettingsChanged();
    {
        Audio io = Stereo(1000.0, 0.3, 1000.0, 0.3, 1200);
        testsupport::AllocationCounter counter;
        rig.Process(io);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    EXPECT_LT(rig.RunningGain(0, 0), -1.0);  // not yet delayed
    EXPECT_TRUE(rig.Cascade().IsDelayReserveWanted());
    EXPECT_TRUE(rig.eq.ReserveDetectorDelays());
    EXPECT_FALSE(rig.Cascade().IsDelayReserveWanted());
    EXPECT_FALSE(rig.eq.ReserveDetectorDelays());  // nothing more to grow
    rig.eq.ResetChannelDynamics();
    rig.eq.MarkSettingsChanged();
    Audio blocks[3] = {Stereo(1000.0, 0.3, 1000.0, 0.3, 1000), Stereo(1000.0, 0.3, 1000.0, 0.3, 1000),
                       Stereo(1000.0, 0.3, 1000.0, 0.3, 1000)};
    double gains[3] = {};
    testsupport::AllocationCounter counter;
    for (int32_t k = 0; k < 3; ++k) {
        rig.Process(blocks[k]);
        gains[k] = rig.RunningGain(0, 0);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
    EXPECT_EQ(gains[0], 0.0);
    EXPECT_EQ(gains[1], 0.0);  // 2000 samples in: still inside the delay
    EXPECT_LT(gains[2], -0.5);
    EXPECT_FALSE(rig.Cascade().IsDelayReserveWanted());
}

// Which rings a band's delay reserves: its own and one per harmonic switched
// on up to its harmonic count, in every channel, whatever its depth.
TEST(KEqDynamicSection, DelayReserveCoversTheBandAndItsSwitchedOnHarmonics) {
    EqRig rig;
    KEqBand& b = rig.eq.Band(1);
    b.dynamics->detectorDelay = 0.01;  // 480 samples
    b.harmonicsMaxCount = 3;
    b.harmonicsDepth = 0.0;
    std::fill(std::begin(b.harmonicItems), std::end(b.harmonicItems), 0);
    b.harmonicItems[0] = 1;  // harmonic 1
    b.harmonicItems[2] = 1;  // harmonic 3
    b.harmonicItems[4] = 1;  // beyond the count
    ASSERT_TRUE(rig.eq.ReserveDetectorDelays());
    KEqCompressorProcessing& p = *rig.eq.CompressorProcessing();
    for (int32_t c = 0; c < p.ChannelCount(); ++c) {
        for (int32_t slot = 0; slot < p.Channel(c).SectionCapacity(); ++slot) {
            const bool reserved = slot == KEqCascade::DelaySlot(1, 0) || slot == KEqCascade::DelaySlot(1, 1) ||
                                  slot == KEqCascade::DelaySlot(1, 3);
            const KDelayLine* line = p.Channel(c).BuiltDelay(static_cast<size_t>(slot));
            const int32_t capacity = line != nullptr ? line->samples.capacity : 0;
            if (reserved)
                EXPECT_GE(capacity, 480) << c << " " << slot;
            else
                EXPECT_EQ(capacity, 0) << c << " " << slot;
        }
    }
}

// Fully transient-weighted, the band reacts to a tone's onset and lets the
// steady tone through; without the weighting the steady tone stays reduced.
TEST(KEqDynamicSection, TransientWeightingReactsToOnsetsOnly) {
    for (double amount : {0.0, 1.0}) {
        EqRig rig;
        rig.Dynamic(rig.Peak(0, 1000.0, 0.0), -12.0).dynamics->transient = amount;
        double onset = 0.0;
        double steady = 0.0;
        for (int32_t block = 0; block < 50; ++block) {
            Audio io = Stereo(1000.0, 0.3, 1000.0, 0.3, 480);
            rig.Process(io);
            if (block == 0) onset = rig.RunningGain(0, 0);
            steady = rig.RunningGain(0, 0);
        }
        EXPECT_LT(onset, -1.0) << amount;
        if (amount > 0.0)
            EXPECT_GT(steady, -0.1);
        else
            EXPECT_LT(steady, -3.0);
    }
}

// The gain-shape curve maps the detector value: the default straight line
// changes nothing, a scale of 0 flattens the dynamics away, a shift upwards
// deepens the cut.
TEST(KEqDynamicSection, GainShapeCurveMapsTheDetectorValue) {
    struct Case {
        const char* name;
        bool on;
        double shift;
        double scale;
    };
    const Case cases[] = {
        {"off", false, 0.0, 1.0}, {"line", true, 0.0, 1.0}, {"scale 0", true, 0.0, 0.0}, {"shift up", true, 0.3, 1.0}};
    double g[4] = {};
    for (int32_t k = 0; k < 4; ++k) {
        EqRig rig;
        KEqBand& b = rig.Dynamic(rig.Peak(0, 1000.0, 0.0), -12.0);
        b.dynamics->threshold = 0.0;
        b.dynamics->gainShapeEnabled = cases[k].on ? 1 : 0;
        b.dynamics->gainShapeShift = cases[k].shift;
        b.dynamics->gainShapeScale = cases[k].scale;
        Audio io = Stereo(1000.0, 0.1, 1000.0, 0.1, 4800);
        rig.Process(io);
        g[k] = rig.RunningGain(0, 0);
    }
    EXPECT_LT(g[0], -1.0);
    EXPECT_NEAR(g[1], g[0], 1e-4);
    EXPECT_EQ(g[2], 0.0);
    EXPECT_LT(g[3], g[0] - 1.0);
}

// A rebuild rebinds the detectors and keeps their levels (the release goes
// on); a dynamics reset silences them and stops the next rebuild from
// designing with the old running gains.
TEST(KEqDynamicSection, RebuildKeepsDetectorLevelsAndResetClearsThem) {
    EqRig rig;
    KEqBand& b = rig.Dynamic(rig.Peak(0, 1000.0, 0.0), -12.0);
    Audio loud = Stereo(1000.0, 0.4, 1000.0, 0.4, 4800);
    rig.Process(loud);
    ASSERT_LT(rig.RunningGain(0, 0), -3.0);
    b.y = 0.5;
    b.SnapSmoothed();
    rig.eq.MarkSettingsChanged();
    Audio quiet(2, std::vector<float>(48, 0.0f));
    rig.Process(quiet);
    EXPECT_LT(rig.RunningGain(0, 0), 0.5 - 1.0);
    rig.eq.ResetChannelDynamics();
    EXPECT_EQ(rig.Cascade().runningGainsValid, 0);
    rig.eq.MarkSettingsChanged();
    Audio silence(2, std::vector<float>(48, 0.0f));
    rig.Process(silence);
    EXPECT_EQ(rig.RunningGain(0, 0), 0.5);
}

// Every band and dynamics value the build reads, automated block by block
// through the EQ's own entry (rebuild included), after one warm-up round
// that reaches the longest detector delay and prepares the curves.
TEST(KEqDynamicSection, AutomatedDynamicsAllocateNothing) {
    EqRig rig;
    for (int32_t i = 0; i < 5; ++i) rig.Dynamic(rig.Peak(i, 300.0 * (i + 1), 2.0), -6.0);
    Audio io = Stereo(700.0, 0.3, 900.0, 0.2, 4096);
    const Audio side = Stereo(500.0, 0.3, 600.0, 0.3, 4096);
    auto automate = [&](int32_t round) {
        for (int32_t i = 0; i < 5; ++i) {
            KEqBand& b = rig.eq.Band(i);
            KEqBandDynamics& d = *b.dynamics;
            const int32_t k = round + i;
            b.smoothedX = 2.0 + 0.05 * (k % 30);
            b.smoothedGain = -6.0 + (k % 12);
            b.appliedDynamicsDepth = -12.0 + (k % 7);
            b.harmonicsDepth = 0.1 * (k % 6);
            b.channelEnable[1] = static_cast<uint8_t>(k % 3 != 0);
            d.linkChannels = 0.5 * (k % 3);
            d.linkGridEnabled = static_cast<uint8_t>(k % 2);
            d.linkGrid[0][1] = 0.25f * static_cast<float>(k % 5);
            d.mode = k % 3;
            d.shape = k % 3;
            d.threshold = 0.01 * (k % 4);
            d.levelGain = -3.0 + (k % 4);
            d.transient = 0.25 * (k % 5);
            d.detectorDelay = 0.001 * (k % 3);
            d.inputMeasurement = static_cast<uint8_t>(k % 2);
            d.sideChain = static_cast<uint8_t>(k % 4 == 1);
            d.bandPassEnabled = static_cast<uint8_t>(k % 2);
            d.highPass = 2.0 + 0.1 * (k % 5);
            d.lowPass = 4.0 - 0.1 * (k % 5);
            d.attack = 0.001 * (k % 3);
            d.release = 0.01 * (k % 3);
            d.gainShapeEnabled = static_cast<uint8_t>(k % 2);
            d.gainShapeShift = 0.1 * (k % 3);
            d.gainShapeScale = 1.0 + 0.5 * (k % 2);
        }
        rig.eq.MarkSettingsChanged();
    };
    // Warm-up: every delay length, every curve evaluator built.
    for (int32_t round = 0; round < 12; ++round) {
        automate(round);
        rig.Process(io, &side);
    }
    testsupport::AllocationCounter counter;
    for (int32_t round = 0; round < 40; ++round) {
        automate(round);
        rig.Process(io, &side);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

// Bands laid out or bound again: the next rebuild designs from their static
// gains, not from gains the old bands reached.
TEST(KEqDynamicSection, RebindingTheBandsForgetsTheRunningGains) {
    EqRig rig;
    rig.Dynamic(rig.Peak(0, 1000.0, 0.0), -12.0).dynamics->linkChannels = 0.5;
    Audio loud = Stereo(1000.0, 0.4, 1000.0, 0.4, 4800);
    rig.Process(loud);
    ASSERT_EQ(rig.Cascade().runningGainsValid, 1);
    ResetEqBands(rig.eq, false);
    EXPECT_EQ(rig.Cascade().runningGainsValid, 0);
    rig.eq.MarkSettingsChanged();
    Audio quiet(2, std::vector<float>(16, 0.0f));
    rig.Process(quiet);
    EXPECT_EQ(rig.Cascade().Section(0).Group(1).sections[0].gain, 0.0);
}

// Beyond stereo a fixed section keeps to switch c mod 2 and a dynamic one
// filters every channel.
TEST(KEqDynamicSection, ThreeChannelsFollowTheSwitchesOnlyWhenFixed) {
    for (bool dynamic : {false, true}) {
        EqRig rig(3);
        KEqBand& b = rig.Peak(0, 1000.0, 6.0);
        b.channelEnable[1] = 0;
        if (dynamic) rig.Dynamic(b, -12.0);
        Audio io = {EqSine(1000.0, 960, 0.3), EqSine(1000.0, 960, 0.3), EqSine(1000.0, 960, 0.3)};
        const Audio input = io;
        rig.Process(io);
        EXPECT_NE(io[0], input[0]) << dynamic;
        EXPECT_EQ(io[1] == input[1], !dynamic);
        EXPECT_NE(io[2], input[2]) << dynamic;
        EXPECT_EQ(io[2], io[0]) << dynamic;
    }
}

// A listened band sounds as its fixed contribution: its dynamics play no
// part and write no running gain.
TEST(KEqDynamicSection, ListenedBandIsFixed) {
    Audio outputs[2];
    for (int32_t k = 0; k < 2; ++k) {
        EqRig rig;
        KEqBand& b = rig.Peak(1, 1000.0, 6.0);
        if (k == 1) rig.Dynamic(b, -12.0);
        rig.eq.listening = 1;
        rig.eq.listenedBand = 1;
        outputs[k] = Stereo(1000.0, 0.4, 1000.0, 0.4, 2400);
        rig.Process(outputs[k]);
        ASSERT_EQ(rig.Cascade().Count(), 1);
        EXPECT_EQ(rig.Cascade().Section(0).listen, 1);
        EXPECT_EQ(rig.RunningGain(0, 0), 0.0);
    }
    EXPECT_EQ(outputs[1], outputs[0]);
}
