#include "dsp/dynamics/KAutoGainControl.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kAutoGainControlRate = 48000.0;
constexpr int kAutoGainControlBlock = 480;

// A stereo sine source that continues across blocks.
struct AgcSine {
    double phase = 0.0;
    void Fill(std::vector<float>& x, double amplitude, double hz = 1000.0) {
        for (float& v : x) {
            v = static_cast<float>(amplitude * std::sin(phase));
            phase += 2.0 * std::numbers::pi * hz / kAutoGainControlRate;
        }
    }
};

// Runs `seconds` of blocks with the output `ratio` times the input and
// returns the gain reached.
double RunSteady(KAutoGainControl& agc, double ratio, double seconds, std::vector<float>* lastOut = nullptr) {
    AgcSine sine;
    std::vector<float> in(kAutoGainControlBlock), l(kAutoGainControlBlock), r(kAutoGainControlBlock);
    const int blocks = static_cast<int>(seconds * kAutoGainControlRate / kAutoGainControlBlock);
    for (int b = 0; b < blocks; ++b) {
        sine.Fill(in, 0.25);
        const float* ins[2] = {in.data(), in.data()};
        agc.MeasureInput(ins, kAutoGainControlBlock, 2);
        for (int i = 0; i < kAutoGainControlBlock; ++i) l[i] = r[i] = static_cast<float>(in[i] * ratio);
        float* outs[2] = {l.data(), r.data()};
        agc.ProcessOutput(outs, kAutoGainControlBlock, 2);
    }
    if (lastOut) *lastOut = l;
    return agc.LastGain;
}

}  // namespace

TEST(KAutoGainControl, StartValues) {
    KAutoGainControl agc;
    EXPECT_EQ(agc.InputWindow.length, 1);
    EXPECT_EQ(agc.SectionCount, 2);
    EXPECT_EQ(agc.WindowLength, 0.4);
    EXPECT_EQ(agc.KWeighting, 1);
    EXPECT_EQ(agc.Delay, 0);
    agc.Setup(2, kAutoGainControlRate);
    EXPECT_EQ(agc.InputWindow.length, 19200);
    EXPECT_EQ(agc.HoldOff, 96000);
    EXPECT_EQ(agc.LastGain, 0.0);
    // The high-pass's feed-forward part carries the correction factor.
    KBiquadFilter plain;
    plain.Design(5, 0.0, 38.05, kAutoGainControlRate, 0.5);
    EXPECT_DOUBLE_EQ(agc.Sections[1].c[0], plain.c[0] * 1.0049859725991726);
    EXPECT_DOUBLE_EQ(agc.Sections[1].c[1], plain.c[1]);
}

TEST(KAutoGainControl, LouderOutputIsHalvedAfterTheWindow) {
    for (uint8_t weighting : {0, 1}) {
        KAutoGainControl agc;
        agc.KWeighting = weighting;
        agc.Setup(2, kAutoGainControlRate);
        EXPECT_NEAR(RunSteady(agc, 2.0, 1.0), 0.5, 2e-3) << "K-weighting " << int(weighting);
    }
}

TEST(KAutoGainControl, QuieterOutputIsHeldForTwoSecondsThenClampedAt100) {
    KAutoGainControl agc;
    agc.Setup(2, kAutoGainControlRate);
    const double ratio = std::pow(10.0, -50.0 / 20.0);
    EXPECT_EQ(RunSteady(agc, ratio, 1.9), 1.0);  // hold-off: never above 1
    EXPECT_EQ(RunSteady(agc, ratio, 0.2), 100.0);
    EXPECT_LE(agc.HoldOff, 0);
}

TEST(KAutoGainControl, EqualLevelsLeaveTheOutputAlone) {
    KAutoGainControl agc;
    agc.Setup(2, kAutoGainControlRate);
    AgcSine sine;
    std::vector<float> in(kAutoGainControlBlock), out(kAutoGainControlBlock);
    for (int b = 0; b < 3; ++b) {
        sine.Fill(in, 0.3);
        const float* ins[2] = {in.data(), in.data()};
        agc.MeasureInput(ins, kAutoGainControlBlock, 2);
        out = in;
        float* outs[2] = {out.data(), out.data()};
        agc.ProcessOutput(outs, kAutoGainControlBlock, 1);
        agc.ProcessOutput(outs + 1, 0, 1);  // an empty block does nothing
        if (b == 0) {
            EXPECT_EQ(out[0], 0.0f);  // the first block ramps up from gain 0
            EXPECT_NE(out[kAutoGainControlBlock - 1], in[kAutoGainControlBlock - 1]);
        } else {
            EXPECT_EQ(out, in) << "block " << b;
        }
    }
}

TEST(KAutoGainControl, SilentOutputGivesUnitGain) {
    KAutoGainControl agc;
    agc.Setup(1, kAutoGainControlRate);
    std::vector<float> in(kAutoGainControlBlock, 0.5f), out(kAutoGainControlBlock, 0.0f);
    const float* ins[1] = {in.data()};
    float* outs[1] = {out.data()};
    agc.MeasureInput(ins, kAutoGainControlBlock, 1);
    agc.ProcessOutput(outs, kAutoGainControlBlock, 1);
    EXPECT_EQ(agc.LastGain, 1.0);
}

TEST(KAutoGainControl, LatencyDelaysOnlyTheMeasuredInput) {
    KAutoGainControl agc;
    agc.KWeighting = 0;
    agc.Delay = 256;
    agc.Setup(1, kAutoGainControlRate);
    std::vector<float> ones(256, 1.0f), zeros(256, 0.0f);
    const float* in1[1] = {ones.data()};
    agc.MeasureInput(in1, 256, 1);
    EXPECT_EQ(agc.InputWindow.sum, 0.0);  // still inside the delay
    const float* in0[1] = {zeros.data()};
    agc.MeasureInput(in0, 256, 1);
    EXPECT_DOUBLE_EQ(agc.InputWindow.sum, 256.0);

    // The audio itself is not delayed: an impulse stays where it is.
    std::vector<float> out(256, 0.0f);
    out[3] = 1.0f;
    float* outs[1] = {out.data()};
    agc.ProcessOutput(outs, 256, 1);
    for (int i = 0; i < 256; ++i) {
        if (i != 3) { EXPECT_EQ(out[i], 0.0f); }
    }
    EXPECT_GT(out[3], 0.0f);
}

TEST(KAutoGainControl, FixedReferenceWithoutInputs) {
    KAutoGainControl agc;
    agc.KWeighting = 0;
    agc.Setup(1, kAutoGainControlRate);
    agc.HoldOff = 0;
    std::vector<float> out(kAutoGainControlBlock);
    for (int b = 0; b < 50; ++b) {
        agc.InputWindow.sum = 0.05;
        agc.InputWindow.scale = 1.0;
        for (float& v : out) v = 0.5f;  // mean power 0.25
        float* outs[1] = {out.data()};
        agc.ProcessOutput(outs, kAutoGainControlBlock, 1);
    }
    EXPECT_NEAR(agc.LastGain, std::sqrt(0.05 / 0.25), 1e-6);
}

TEST(KAutoGainControl, LongBlocksAndNoHeapCalls) {
    KAutoGainControl agc;
    agc.Delay = 64;
    agc.Setup(2, kAutoGainControlRate);
    std::vector<float> a(5000, 0.1f), b(5000, 0.2f);
    const float* ins[2] = {a.data(), b.data()};
    float* outs[2] = {a.data(), b.data()};
    agc.MeasureInput(ins, 5000, 2);  // warms the scratch pool
    agc.ProcessOutput(outs, 5000, 2);
    testsupport::AllocationCounter counter;
    agc.MeasureInput(ins, 5000, 2);
    agc.ProcessOutput(outs, 5000, 2);
    agc.MeasureInput(ins, 512, 2);
    agc.ProcessOutput(outs, 512, 2);
    agc.MeasureInput(ins, 512, 3);  // a channel more than set up: not measured
    EXPECT_EQ(counter.Allocations(), 0u);
}
