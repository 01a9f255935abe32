// The dynamics engine's block processing, parameter update, set-up and
// saturators: the combines, the tail, the sleep test, the saturator's gain
// glide and ceiling, heap-free blocks and channel-count changes.
#include "dsp/saturation/KShapeFunction.h"
#include "modules/dynamics/VandrelCombine.h"
#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"
#include "support/VandrelTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using testsupport::AllocationCounter;
using testsupport::SineWave;
using testsupport::VandrelTestEngine;

namespace {

constexpr double kRate = 48000.0;

// A block that is not silence (a silent block may let the plug-in sleep).
std::vector<std::vector<float>> Tone(int32_t n = 64) {
    const auto x = SineWave(1000.0, kRate, n, 1e-3);
    return {x, x};
}

struct CombineCase {
    int32_t operation;
    float a, b, depth, expected;
};

}  // namespace

TEST(KVandrelCombineTest, OperationsTable) {
    // clang-format off
    const CombineCase cases[] = {
        {0, 0.5f, 0.25f, 0.5f, 0.375f},      // ratio: halfway
        {1, 0.5f, 0.25f, 0.5f, 0.625f},      // add
        {2, 0.5f, 0.25f, 0.5f, 0.3125f},     // add (log): A (B a + 1 - a)
        {3, 0.5f, 0.25f, 0.5f, 0.375f},      // subtract
        {3, 0.1f, 0.8f, 1.0f, 1e-15f},       // never below 1e-15
        {4, 0.5f, 0.25f, 0.5f, 0.75f},       // A / B clamped to 1, then halfway
        {4, 0.5f, 0.0f, 1.0f, 1.0f},         // B floored at 1e-10
        {4, 0.1f, 0.4f, 1.0f, 0.25f},        // A / B = 0.25
        {5, 0.5f, 0.75f, 0.5f, 0.625f},      // maximize
        {5, 0.5f, 0.25f, 1.0f, 0.5f},
        {6, 0.5f, 0.25f, 0.5f, 0.375f},      // minimize
        {6, 0.5f, 0.75f, 1.0f, 0.5f},
        {7, 0.5f, 0.25f, 1.0f, 0.5f},        // unknown: unchanged
        {-1, 0.5f, 0.25f, 1.0f, 0.5f},
    };
    // clang-format on
    for (const CombineCase& c : cases) {
        // Long enough to reach the vector paths, with an odd tail.
        std::vector<float> a(37, c.a), b(37, c.b);
        vandrel::CombineFollower(c.operation, a.data(), b.data(), 37, c.depth);
        for (float v : a) ASSERT_FLOAT_EQ(v, c.expected) << c.operation << " " << c.a << " " << c.b;
    }
}

TEST(KVandrelCombineTest, InvertNeverReachesZero) {
    std::vector<float> x = {1.0f, 0.0f, 0.25f, 2.0f};
    vandrel::InvertControl(x.data(), 4);
    EXPECT_EQ(x[0], 1e-15f);
    EXPECT_EQ(x[1], 1.0f);
    EXPECT_EQ(x[2], 0.75f);
    EXPECT_EQ(x[3], 1e-15f);
}

TEST(KVandrelProcessingTest, NoFollowerGivesAZeroKeyAndNoCompression) {
    VandrelTestEngine e;
    e.Compressor(-30.0, 8.0);
    VandrelTestEngine::SetOn(e.engine->Follower(0).group, false);
    const auto x = SineWave(500.0, kRate, 4800, 0.9);
    const auto out = e.Run({x, x}, 256);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(out[0][i], x[i], 4e-6f) << i;
}

TEST(KVandrelProcessingTest, SideChainFollowerMeasuresTheSideChain) {
    VandrelTestEngine e;
    e.Compressor(-20.0, 4.0);
    VandrelTestEngine::SetOn(e.engine->Follower(0).sideChain, true);
    const auto quiet = SineWave(1000.0, kRate, 24000, 0.05);
    const std::vector<std::vector<float>> loud = {SineWave(1000.0, kRate, 24000, 1.0),
                                                  SineWave(1000.0, kRate, 24000, 1.0)};
    const auto out = e.Run({quiet, quiet}, 512, &loud);
    // The 0 dB side chain takes 15 dB off the quiet main signal.
    EXPECT_NEAR(testsupport::PeakDb(out[0], 12000, 24000) - 20.0 * std::log10(0.05), -15.0, 0.1);
}

// Each follower runs its own side-chain filter and detector: the one follower
// on, at any unit, with a slow attack and a K-weighted side chain, sounds as
// the first does with the same settings, bit for bit, while the others keep
// their defaults (a neutral filter).
TEST(KVandrelProcessingTest, EachFollowerRunsItsOwnFilterAndDetector) {
    const auto x = SineWave(700.0, kRate, 4800, 0.8);
    const auto run = [&](int32_t unit) {
        VandrelTestEngine e;
        e.Compressor(-30.0, 6.0);
        VandrelTestEngine::SetOn(e.engine->Follower(0).group, unit == 0);
        VandrelTestEngine::SetOn(e.engine->Follower(unit).group, true);
        VandrelTestEngine::Set(e.engine->Follower(unit).attack, 0.04);
        VandrelTestEngine::Set(e.engine->Follower(unit).release, 1.0);
        VandrelTestEngine::Set(e.engine->Follower(unit).linkChannels, 1.0);
        e.engine->EditFollowerSideChain(unit, [](KSideChainFilter& f) { f.kWeighting = true; });
        return e.Run({x, x}, 128);
    };
    const auto first = run(0);
    for (int32_t unit = 1; unit < KVandrel::kUnits; ++unit) EXPECT_EQ(run(unit), first) << unit;
}

// Two followers on at once, each with its own detector: a further follower
// that replaces the control signal (a ratio of depth 1) with slow times, an
// averaging window and the automatic release sounds as the first alone does
// with those settings, and not as the first's own defaults do.
TEST(KVandrelProcessingTest, FollowersOnTogetherKeepTheirOwnDetectors) {
    const auto x = SineWave(700.0, kRate, 4800, 0.8);
    const auto run = [&](int32_t slow) {
        VandrelTestEngine e;
        e.Compressor(-30.0, 6.0);
        KVandrelFollowerParameters& f = e.engine->Follower(slow);
        VandrelTestEngine::SetOn(f.group, true);
        VandrelTestEngine::Set(f.attack, 0.04);
        VandrelTestEngine::Set(f.release, 1.0);
        VandrelTestEngine::Set(f.rmsLength, 0.005);
        VandrelTestEngine::SetItem(f.releaseMode, 1);
        VandrelTestEngine::Set(f.linkChannels, 1.0);
        VandrelTestEngine::SetItem(f.operation, 0);
        VandrelTestEngine::Set(f.depth, 1.0);
        return e.Run({x, x}, 128);
    };
    const auto slowAlone = run(0);
    VandrelTestEngine fast;
    fast.Compressor(-30.0, 6.0);
    ASSERT_NE(fast.Run({x, x}, 128), slowAlone);
    for (int32_t unit = 1; unit < KVandrel::kUnits; ++unit) EXPECT_EQ(run(unit), slowAlone) << unit;
}

TEST(KVandrelProcessingTest, TailCountsTheEqStages) {
    VandrelTestEngine e;
    VandrelTestEngine::SetOn(e.engine->EqGroup(), true);
    e.Run(Tone(), 64);
    EXPECT_EQ(e.engine->GetTailSize(), 1024);
    e.PeakBand(0, 1000.0, 6.0);
    e.Run(Tone(), 64);
    EXPECT_EQ(e.engine->GetTailSize(), 2048);
}

// The first processed follower's operation and depth change nothing, which
// ever follower it is.
TEST(KVandrelProcessingTest, FirstFollowerIgnoresItsCombine) {
    const auto x = SineWave(700.0, kRate, 4800, 0.8);
    std::vector<float> reference;
    for (int32_t operation : {0, 3, 6}) {
        VandrelTestEngine e;
        e.Compressor(-30.0, 4.0, 0.001, 0.05);
        VandrelTestEngine::SetOn(e.engine->Follower(0).group, false);
        VandrelTestEngine::SetOn(e.engine->Follower(2).group, true);
        VandrelTestEngine::SetItem(e.engine->Follower(2).operation, operation);
        VandrelTestEngine::Set(e.engine->Follower(2).depth, 0.25 * operation);
        const auto out = e.Run({x, x}, 256);
        if (reference.empty()) reference = out[0];
        for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(out[0][i], reference[i]) << operation << " " << i;
    }
    // And it does compress.
    EXPECT_LT(testsupport::PeakDb(reference, 2400, 4800), 20.0 * std::log10(0.8) - 6.0);
}

TEST(KVandrelProcessingTest, EqTakesShiftAndBothDryWets) {
    struct Case {
        double shift, engineDryWet, eqDryWet;
        float frequencyScale, depth;
    };
    const Case cases[] = {
        {12.0, 1.0, 1.0, 2.0f, 1.0f},
        {-12.0, 1.0, 1.0, 0.5f, 1.0f},
        {0.0, 0.5, 0.5, 1.0f, 0.25f},
    };
    for (const Case& c : cases) {
        VandrelTestEngine e;
        VandrelTestEngine::SetOn(e.engine->EqGroup(), true);
        VandrelTestEngine::Set(e.engine->BandEq().ModuleParameters().Shift(), c.shift);
        VandrelTestEngine::Set(e.engine->BandEq().ModuleParameters().DryWet(), c.eqDryWet);
        VandrelTestEngine::Set(e.engine->General().depth, c.engineDryWet);
        e.Run(Tone(), 64);
        EXPECT_FLOAT_EQ(static_cast<float>(e.engine->BandEq().Processor().frequencyScale), c.frequencyScale) << c.shift;
        EXPECT_FLOAT_EQ(e.engine->BandEq().Processor().depth, c.depth) << c.engineDryWet;
    }
}

TEST(KVandrelProcessingTest, EqWithoutChannelsKeepsItsFactors) {
    VandrelTestEngine e;
    KVandrelEq& eq = e.engine->BandEq();
    eq.SetupChannels(0, kRate);
    const float before = static_cast<float>(eq.Processor().frequencyScale);
    const int32_t updates = eq.GetUpdateCount();
    VandrelTestEngine::Set(eq.ModuleParameters().Shift(), 12.0);
    eq.Update();
    EXPECT_EQ(static_cast<float>(eq.Processor().frequencyScale), before);
    EXPECT_FALSE(eq.IsUpdatePending());
    EXPECT_EQ(eq.GetUpdateCount(), updates);
    eq.SetupChannels(2, kRate);
    eq.Update();
    EXPECT_EQ(static_cast<float>(eq.Processor().frequencyScale), 2.0f);
    EXPECT_EQ(eq.GetUpdateCount(), updates + 1);
}

TEST(KVandrelProcessingTest, IsReadyRecordsFallingLevels) {
    VandrelTestEngine e;
    e.Compressor(-20.0, 4.0);
    e.Run(Tone(), 64);
    // Right after set-up every record is -1: nothing lies below it.
    EXPECT_TRUE(e.engine->IsReady());
    KDetectorChannelState& s = e.engine->FollowerState(0).detectors[0];
    s.lowestLevel = 0.5;
    s.level = 0.4;
    EXPECT_FALSE(e.engine->IsReady());
    EXPECT_DOUBLE_EQ(s.lowestLevel, 0.4);
    s.level = 1e-6;
    EXPECT_TRUE(e.engine->IsReady());
    EXPECT_DOUBLE_EQ(s.lowestLevel, 1e-6);
    // A disabled follower is not asked.
    s.lowestLevel = 0.5;
    s.level = 0.4;
    VandrelTestEngine::SetOn(e.engine->Follower(0).group, false);
    e.Run(Tone(), 64);
    EXPECT_TRUE(e.engine->IsReady());
}

TEST(KVandrelProcessingTest, LookAheadIsTheLatency) {
    VandrelTestEngine e;
    VandrelTestEngine::Set(e.engine->General().lookAhead, 0.005);
    e.Run(Tone(), 64);
    EXPECT_EQ(e.engine->GetLatency(), 240);
}

// A follower's delay is heard once it is given and gone once it is taken
// back: each history of settings gives what its last setting gives from the
// start, with one follower and with two (the second one delayed).
TEST(KVandrelProcessingTest, FollowerDelayFollowsItsLastSetting) {
    const auto left = SineWave(220.0, kRate, 4800, 0.7);
    const auto right = SineWave(1330.0, kRate, 4800, 0.2);
    for (const int32_t unit : {0, 1}) {
        const auto render = [&](std::initializer_list<double> delays) {
            VandrelTestEngine e;
            e.Compressor(-24.0, 4.0, 0.0005, 0.05);
            VandrelTestEngine::SetOn(e.engine->Follower(1).group, unit == 1);
            for (const double d : delays) VandrelTestEngine::Set(e.engine->Follower(unit).delay, d);
            return e.Run({left, right}, 64);
        };
        const auto plain = render({0.0});
        const auto delayed = render({0.002});
        EXPECT_NE(plain, delayed) << unit;
        EXPECT_EQ(render({0.002, 0.0}), plain) << unit;
        EXPECT_EQ(render({0.0, 0.002}), delayed) << unit;
    }
}

// --- saturators ---

namespace {

struct SaturatorFixture : ::testing::Test {
    VandrelTestEngine e;
    KVandrelSaturatorParameters& sat(int32_t i) { return e.engine->Saturator(i); }
    // One block through ProcessSaturator alone.
    std::vector<float> Through(int32_t index, const std::vector<float>& x) {
        std::vector<float> l = x, r = x;
        float* buffers[2] = {l.data(), r.data()};
        e.engine->ProcessSaturator(index, buffers, static_cast<int32_t>(x.size()), 2);
        return l;
    }
};

}  // namespace

TEST_F(SaturatorFixture, DisabledSaturatorIsBitIdentical) {
    VandrelTestEngine::SetOn(sat(0).group, false);
    VandrelTestEngine::Set(sat(0).gainOut, 6.0);
    VandrelTestEngine::Set(sat(0).gainIn, 6.0);
    const auto x = SineWave(300.0, kRate, 1000, 0.8);
    const auto y = Through(0, x);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(y[i], x[i]);
}

// The saturator reading a separate input (as the engine has it do when the
// input gain leaves the input as it is) writes what a copy and the in-place
// form write, bit for bit, block after block, and leaves the input alone:
// off, at unity and other gains, gliding, with the DC blocker and clipper,
// and with more channels than the saturator has states for.
TEST(KVandrelSaturatorInput, SeparateInputEqualsCopyThenInPlace) {
    struct Case {
        const char* name;
        bool on;
        double gainIn, dryWet, nextDryWet;
        bool dcAndClip;
    };
    const Case cases[] = {{"off", false, 6.0, 1.0, 1.0, false},
                          {"unity", true, 0.0, 1.0, 1.0, false},
                          {"gain", true, 6.0, 0.7, 0.7, false},
                          {"gliding", true, 0.0, 0.3, 0.8, false},
                          {"blocker and clipper", true, 0.0, 1.0, 1.0, true}};
    for (const Case& c : cases) {
        VandrelTestEngine inPlace, separate;
        for (VandrelTestEngine* e : {&inPlace, &separate}) {
            KVandrelSaturatorParameters& s = e->engine->Saturator(0);
            VandrelTestEngine::SetOn(s.group, c.on);
            VandrelTestEngine::Set(s.gainIn, c.gainIn);
            VandrelTestEngine::Set(s.dryWet, c.dryWet);
            VandrelTestEngine::SetOn(s.dcBlocker, c.dcAndClip);
            VandrelTestEngine::SetOn(s.clip, c.dcAndClip);
        }
        for (int32_t block = 0; block < 3; ++block) {
            if (block == 1)
                for (VandrelTestEngine* e : {&inPlace, &separate})
                    VandrelTestEngine::Set(e->engine->Saturator(0).dryWet, c.nextDryWet);
            const int32_t n = 300;
            // Three channels for an engine set up with two: the third passes.
            std::vector<std::vector<float>> x = {SineWave(300.0, kRate, n, 1.3), SineWave(170.0, kRate, n, 0.4),
                                                 SineWave(50.0, kRate, n, 0.9)};
            const std::vector<std::vector<float>> original = x;
            std::vector<std::vector<float>> a = x, b(3, std::vector<float>(static_cast<size_t>(n), 7.0f));
            float* aBuffers[3] = {a[0].data(), a[1].data(), a[2].data()};
            float* bBuffers[3] = {b[0].data(), b[1].data(), b[2].data()};
            const float* input[3] = {x[0].data(), x[1].data(), x[2].data()};
            inPlace.engine->ProcessSaturator(0, aBuffers, n, 3);
            separate.engine->ProcessSaturator(0, input, bBuffers, n, 3);
            for (int32_t ch = 0; ch < 3; ++ch) {
                EXPECT_EQ(std::memcmp(a[static_cast<size_t>(ch)].data(), b[static_cast<size_t>(ch)].data(),
                                      sizeof(float) * static_cast<size_t>(n)),
                          0)
                    << c.name << " block " << block << " channel " << ch;
                EXPECT_EQ(x[static_cast<size_t>(ch)], original[static_cast<size_t>(ch)]) << c.name;
            }
        }
    }
}

TEST_F(SaturatorFixture, InputGainGlidesOverOneBlock) {
    VandrelTestEngine::SetOn(sat(0).group, true);
    VandrelTestEngine::SetOn(sat(0).harmonics, false);
    VandrelTestEngine::SetOn(sat(0).dcBlocker, false);
    VandrelTestEngine::SetOn(sat(0).clip, false);
    VandrelTestEngine::Set(sat(0).dryWet, 1.0);
    const int32_t n = 512;
    const std::vector<float> x(static_cast<size_t>(n), 0.01f);
    Through(0, x);
    VandrelTestEngine::Set(sat(0).gainIn, 6.0);
    const auto ramp = Through(0, x);
    const auto held = Through(0, x);
    // A reference shaper of the same curve at unity gain, fed the input
    // times the linear ramp 1.0 .. 1.995, then times the held 1.995.
    KShapeFunction reference;
    const double t = sat(0).threshold.GetProcessingValue();
    reference.Setup(static_cast<uint32_t>(sat(0).mode.Value().Get()), t * t, true, false);
    const double even = sat(0).evenHarmonics.GetProcessingValue();
    // The shaper's state runs on from block to block, as the engine's does.
    KShapeState state{};
    auto shaped = [&](const std::vector<float>& in) {
        std::vector<float> out(in.size());
        const float* i[1] = {in.data()};
        float* o[1] = {out.data()};
        reference.Process(&state, i, o, n, 1, false, 1.0, 0.0, 1.0, 0.0, even, 0.0);
        return out;
    };
    const double g1 = std::exp(6.0 * 0.11512925464970228);
    EXPECT_NEAR(g1, 1.995, 0.001);
    std::vector<float> rampIn(static_cast<size_t>(n)), heldIn(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        rampIn[static_cast<size_t>(i)] = static_cast<float>(0.01 * (1.0 + (g1 - 1.0) * i / n));
        heldIn[static_cast<size_t>(i)] = static_cast<float>(0.01 * g1);
    }
    shaped(x);
    const auto rampExpected = shaped(rampIn);
    const auto heldExpected = shaped(heldIn);
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_NEAR(ramp[static_cast<size_t>(i)], rampExpected[static_cast<size_t>(i)], 1e-7f) << i;
        ASSERT_NEAR(held[static_cast<size_t>(i)], heldExpected[static_cast<size_t>(i)], 1e-7f) << i;
    }
    // The glide changes the level: the held block is louder than the first sample.
    EXPECT_GT(held[0], ramp[0]);
}

// A saturator at rest keeps its block set-up only while every setting it
// depends on stays: after a change made at rest, once any glide is over, it
// sounds bit for bit as one set that way from the start.
TEST(KVandrelSaturatorRest, ChangeAtRestSoundsAsTheNewSetting) {
    using Change = void (*)(KVandrel&);
    struct Case {
        const char* name;
        Change change;
    };
    const Case cases[] = {
        {"mode", [](KVandrel& e) { VandrelTestEngine::SetItem(e.Saturator(1).mode, 5); }},
        {"threshold", [](KVandrel& e) { VandrelTestEngine::Set(e.Saturator(1).threshold, 0.3); }},
        {"input gain", [](KVandrel& e) { VandrelTestEngine::Set(e.Saturator(1).gainIn, 9.0); }},
        {"mix", [](KVandrel& e) { VandrelTestEngine::Set(e.Saturator(1).dryWet, 0.4); }},
        {"even harmonics", [](KVandrel& e) { VandrelTestEngine::Set(e.Saturator(1).evenHarmonics, 0.6); }},
        {"engine depth",
         [](KVandrel& e) {
             VandrelTestEngine::Set(e.General().depth, 0.5);
             e.UpdateParameters();
         }},
    };
    const int32_t n = 256;
    const auto x = SineWave(300.0, kRate, n, 1.2);
    for (const Case& c : cases) {
        VandrelTestEngine changed, fresh;
        for (VandrelTestEngine* e : {&changed, &fresh}) {
            KVandrelSaturatorParameters& s = e->engine->Saturator(1);
            VandrelTestEngine::SetOn(s.group, true);
            VandrelTestEngine::SetOn(s.harmonics, false);
            VandrelTestEngine::SetOn(s.dcBlocker, false);
            VandrelTestEngine::SetOn(s.clip, false);
            VandrelTestEngine::SetItem(s.mode, 2);
            VandrelTestEngine::Set(s.threshold, 0.7);
            VandrelTestEngine::Set(s.gainIn, 3.0);
            VandrelTestEngine::Set(s.dryWet, 0.8);
        }
        c.change(*fresh.engine);
        std::vector<float> before;
        for (int32_t block = 0; block < 5; ++block) {
            if (block == 2) c.change(*changed.engine);
            std::vector<float> a = x, b = x;
            float* aBuffers[1] = {a.data()};
            float* bBuffers[1] = {b.data()};
            changed.engine->ProcessSaturator(1, aBuffers, n, 1);
            fresh.engine->ProcessSaturator(1, bBuffers, n, 1);
            if (block == 1) before = a;
            if (block >= 3) {
                ASSERT_EQ(std::memcmp(a.data(), b.data(), sizeof(float) * static_cast<size_t>(n)), 0)
                    << c.name << " block " << block;
                EXPECT_NE(a, before) << c.name << ": the change is heard";
            }
        }
    }
}

TEST_F(SaturatorFixture, CeilingFollowsTheOutputClipper) {
    VandrelTestEngine::SetOn(sat(1).group, true);
    VandrelTestEngine::SetOn(sat(1).clip, true);
    VandrelTestEngine::Set(sat(1).gainOut, -1.0);
    const std::vector<float> x(64, 0.5f);
    e.Run({x, x}, 64);
    EXPECT_NEAR(e.engine->GetOutputCeiling(), 0.8913, 1e-4);
    // The ceiling carries the dry/wet exponent the gain gets.
    VandrelTestEngine::Set(e.engine->General().depth, 0.5);
    e.Run({x, x}, 64);
    EXPECT_NEAR(e.engine->GetOutputCeiling(), std::pow(10.0, -0.5 / 20.0), 1e-6);
    // Clip off, then the saturator off: no ceiling is left behind.
    VandrelTestEngine::SetOn(sat(1).clip, false);
    e.Run({x, x}, 64);
    EXPECT_EQ(e.engine->GetOutputCeiling(), -1.0);
    VandrelTestEngine::SetOn(sat(1).clip, true);
    e.Run({x, x}, 64);
    EXPECT_GT(e.engine->GetOutputCeiling(), 0.0);
    VandrelTestEngine::SetOn(sat(1).group, false);
    e.Run({x, x}, 64);
    EXPECT_EQ(e.engine->GetOutputCeiling(), -1.0);
}

TEST_F(SaturatorFixture, DcBlockerStaysAtTenHertzAfterARateChange) {
    EXPECT_DOUBLE_EQ(e.engine->DcBlocker().frequency, 10.0);
    e.host->Configure(96000.0, 2, 2);
    EXPECT_DOUBLE_EQ(e.engine->DcBlocker().frequency, 10.0);
    EXPECT_DOUBLE_EQ(e.engine->DcBlocker().sampleRate, 96000.0);
}

// --- the audio thread ---

namespace {

// Everything on: four followers with all combines and curves, the EQ before
// the dynamics, both saturators with harmonics, DC blocker and clipper.
void EverythingOn(VandrelTestEngine& e) {
    e.Compressor(-24.0, 4.0, 0.005, 0.2);
    for (int32_t n = 0; n < 4; ++n) {
        VandrelTestEngine::SetOn(e.engine->Follower(n).group, true);
        VandrelTestEngine::SetOn(e.engine->Processor(n).group, true);
        VandrelTestEngine::Set(e.engine->Follower(n).delay, 0.001 * n);
        if (n > 0) VandrelTestEngine::SetItem(e.engine->Follower(n).operation, n + 2);
        e.engine->SetTransformationEnabled(n, true, true);
        e.engine->SetTransformationEnabled(n, false, true);
    }
    VandrelTestEngine::SetOn(e.engine->Follower(3).invert, true);
    VandrelTestEngine::SetOn(e.engine->EqGroup(), true);
    VandrelTestEngine::SetOn(e.engine->EqPre(), true);
    e.PeakBand(0, 316.0, 4.0);
    e.PeakBand(1, 3160.0, 4.0);
    for (int32_t s = 0; s < 2; ++s) {
        KVandrelSaturatorParameters& sat = e.engine->Saturator(s);
        VandrelTestEngine::SetOn(sat.group, true);
        VandrelTestEngine::SetOn(sat.harmonics, true);
        VandrelTestEngine::SetOn(sat.dcBlocker, true);
        VandrelTestEngine::SetOn(sat.clip, true);
        VandrelTestEngine::Set(sat.h2, 0.3);
    }
    VandrelTestEngine::Set(e.engine->General().lookAhead, 0.002);
}

}  // namespace

class KVandrelAllocationTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(KVandrelAllocationTest, NoHeapCallPerBlockWhileThresholdIsAutomated) {
    const int32_t n = GetParam();
    VandrelTestEngine e;
    EverythingOn(e);
    const auto x = SineWave(220.0, kRate, n, 0.7);
    KParameter& threshold = e.engine->Processor(0).threshold;
    // Warm-up: the pools and grow-only buffers reach the block size.
    for (int32_t k = 0; k < 3; ++k) e.Run({x, x}, n);
    std::vector<float> l(x), r(x), sl(x), sr(x), ol(x.size()), orr(x.size());
    const std::vector<float*> ins = {l.data(), r.data(), sl.data(), sr.data()};
    const std::vector<float*> outs = {ol.data(), orr.data(), nullptr, nullptr};
    std::size_t calls = 0;
    for (int32_t k = 0; k < 20; ++k) {
        VandrelTestEngine::Set(threshold, 0.2 + 0.01 * k);
        VandrelTestEngine::Set(e.engine->Saturator(0).gainIn, 0.1 * k);
        AllocationCounter counter;
        e.host->Process(ins, outs, n);
        calls += counter.Allocations() + counter.Frees();
    }
    EXPECT_EQ(calls, 0u);
    for (float v : ol) ASSERT_TRUE(std::isfinite(v));
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, KVandrelAllocationTest, ::testing::Values(64, 8192));

TEST(KVandrelSetupTest, ChannelChangesStayClean) {
    VandrelTestEngine e(kRate, 2);
    EverythingOn(e);
    for (int32_t channels : {0, 1, 2, 3, 4, 1}) {
        e.Reconfigure(kRate, channels);
        EXPECT_EQ(e.engine->GetSetupChannels(), e.engine->GetProcessedChannelCount()) << channels;
        const auto x = SineWave(100.0, kRate, 256, 0.5);
        const auto out = e.Run(std::vector<std::vector<float>>(static_cast<size_t>(channels), x), 256);
        for (const auto& channel : out)
            for (float v : channel) ASSERT_TRUE(std::isfinite(v)) << channels;
    }
}

// Blocks longer than the scratch sets pointed at set-up take scratch of
// their own and leave the sets pointed as before: such an engine gives what
// one whose sets hold every block gives, bit for bit, through short, longer
// (stack scratch), short again and pooled-size blocks.
TEST(KVandrelSetupTest, BlocksAboveTheSetupSizeSoundTheSame) {
    VandrelTestEngine wide, narrow;
    // The engine's set-up reads the block size the previous set-up settled
    // on: narrow's sets are pointed for 64 frames, its blocks take 1024.
    narrow.engine->SetRequestedBlockSize(64);
    narrow.Reconfigure(kRate, 2);
    narrow.engine->SetRequestedBlockSize(1024);
    narrow.Reconfigure(kRate, 2);
    ASSERT_EQ(narrow.engine->GetScratchFrames(), 64);
    ASSERT_EQ(narrow.engine->GetProcessingBlockSize(), 1024);
    ASSERT_EQ(wide.engine->GetScratchFrames(), 1024);
    EverythingOn(wide);
    EverythingOn(narrow);
    const int32_t blocks[] = {64, 300, 64, 2000, 64, 300};
    int32_t offset = 0;
    for (int32_t block : blocks) {
        const auto x = SineWave(220.0, kRate, offset + block, 0.7);
        const std::vector<float> chunk(x.end() - block, x.end());
        EXPECT_EQ(wide.Run({chunk, chunk}, block), narrow.Run({chunk, chunk}, block)) << "at " << offset;
        offset += block;
    }
}

// Fully linked stereo followers share their per-channel work; the output is
// bit-identical to running every channel, for each combine, with the curves
// and invert on, with one follower partly linked (no sharing), and with
// different left and right signals, at two block sizes.
TEST(KVandrelProcessingTest, SharedLinkedChannelsGiveTheSameOutput) {
    struct Case {
        int32_t followers;
        bool curves;
        double lastLink;
        int32_t block;
    };
    const Case cases[] = {{1, false, 1.0, 64}, {4, false, 1.0, 64}, {4, true, 1.0, 512},
                          {3, true, 1.0, 100}, {4, false, 0.5, 64}, {2, true, 1.0, 4096}};
    const int32_t n = 9600;
    const auto left = SineWave(220.0, kRate, n, 0.7);
    const auto right = SineWave(1330.0, kRate, n, 0.2);
    for (const Case& c : cases) {
        std::vector<std::vector<float>> outputs[2];
        for (int32_t s = 0; s < 2; ++s) {
            VandrelTestEngine e;
            e.Compressor(-24.0, 4.0, 0.003, 0.1);
            for (int32_t u = 0; u < c.followers; ++u) {
                VandrelTestEngine::SetOn(e.engine->Follower(u).group, true);
                VandrelTestEngine::Set(e.engine->Follower(u).attack, 0.001 * (u + 1));
                if (u > 0) VandrelTestEngine::SetItem(e.engine->Follower(u).operation, (u * 2) % 7);
                e.engine->SetTransformationEnabled(u, true, c.curves);
                e.engine->SetTransformationEnabled(u, false, c.curves);
            }
            VandrelTestEngine::Set(e.engine->Follower(c.followers - 1).linkChannels, c.lastLink);
            VandrelTestEngine::SetOn(e.engine->Follower(c.followers - 1).invert, c.curves);
            e.engine->SetChannelSharing(s == 0);
            outputs[s] = e.Run({left, right}, c.block);
        }
        EXPECT_EQ(outputs[0], outputs[1]) << c.followers << " " << c.curves << " " << c.lastLink << " " << c.block;
    }
}

// Reset leaves nothing of the signal behind: after a loud passage and a
// reset the engine gives what it gives after a whisper and a reset (the
// whisper only moves the glides to their values, as the loud passage did),
// bit for bit, with everything on and a dynamic EQ band that the loud
// passage pulled down, at two block sizes. The reset itself makes no heap
// call.
TEST(KVandrelProcessingTest, ResetEngineSoundsLikeAFreshOne) {
    const auto loud = SineWave(300.0, kRate, 9600, 0.9);
    const auto whisper = SineWave(300.0, kRate, 9600, 1e-6);
    const auto next = SineWave(1700.0, kRate, 4800, 0.25);
    for (const int32_t block : {64, 512}) {
        std::vector<std::vector<float>> outputs[2];
        for (int32_t s = 0; s < 2; ++s) {
            VandrelTestEngine e;
            EverythingOn(e);
            KEqBand& band = e.PeakBand(2, 300.0, 0.0);
            band.dynamics->depth = -12.0;
            band.dynamics->threshold = 0.05;
            band.dynamics->release = 0.5;
            const auto& before = s == 0 ? loud : whisper;
            e.Run({before, before}, block);
            {
                AllocationCounter counter;
                e.engine->Reset();
                EXPECT_EQ(counter.Allocations() + counter.Frees(), 0u) << block;
            }
            outputs[s] = e.Run({next, next}, block);
        }
        EXPECT_EQ(outputs[0], outputs[1]) << block;
    }
}
