#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/dynamics/follower/KFollowerItemArray.h"
#include "dsp/dynamics/follower/KFollowerStage.h"
#include "dsp/dynamics/transfer/TransferCurve.h"
#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"

namespace {

constexpr double kFollowerStageRate = 48000.0;

struct Stage {
    Stage(int32_t channels, int32_t maxBlock) : states(static_cast<size_t>(channels)) {
        stage.InitializeFilter(nullptr);
        stage.SetupPrefilters(kFollowerStageRate);
        settings.Reset();
        settings.sampleRate = kFollowerStageRate;
        for (auto& s : states) {
            stage.ResetChannel(s);
            pointers.push_back(&s);
        }
        maxBlock_ = maxBlock;
    }
    // Fresh curve points every time: the set-up converts them in place.
    void Setup() {
        settings.curve.FreePoints();
        BuildTransferCurve(processors.data(), static_cast<int32_t>(processors.size()), nullptr, settings.curve, 0.0,
                           true);
        stage.Setup(settings);
        for (auto& s : states) {
            stage.InitChannel(s);
            stage.ReserveChannel(s, maxBlock_, static_cast<int32_t>(states.size()));
        }
    }
    KFollowerStage stage;
    KLevelFollowerSettings settings;
    std::vector<KTransferProcessor> processors;  // none: the identity curve
    std::vector<KFollowerChannelState> states;
    std::vector<KFollowerChannelState*> pointers;
    int32_t maxBlock_;
};

TEST(KFollowerStage, LookAheadDelaysTheAudioByRoundedSamples) {
    Stage st(2, 256);
    const double lookAhead = 0.0012;  // 57.6 samples
    st.stage.SetDelay(static_cast<int32_t>(std::nearbyint(kFollowerStageRate * lookAhead)));
    st.stage.SetDetectorOn(false);
    st.Setup();
    ASSERT_EQ(st.stage.Delay(), 58);
    std::vector<float> l(256, 0.0f), r(256, 0.0f);
    l[0] = 1.0f;
    r[3] = 0.5f;
    float* io[2] = {l.data(), r.data()};
    st.stage.Process(io, io, io, 256, 2, st.pointers.data(), false);
    for (int32_t i = 0; i < 256; ++i) {
        EXPECT_FLOAT_EQ(l[static_cast<size_t>(i)], i == 58 ? 1.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(r[static_cast<size_t>(i)], i == 61 ? 0.5f : 0.0f) << i;
    }
}

TEST(KFollowerStage, BypassScalesByDryPlusWet) {
    Stage st(1, 64);
    st.stage.SetBypass(true);
    st.settings.depth = 0.5;
    st.Setup();
    std::vector<float> x(64, 0.25f), y(64);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    st.stage.Process(in, out, in, 64, 1, st.pointers.data(), false);
    for (float v : y) EXPECT_FLOAT_EQ(v, 0.25f);
    st.stage.Process(in, out, in, 64, 1, st.pointers.data(), true);
    for (float v : y) EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST(KFollowerStage, DepthZeroGivesUnityGainAndInvertNegates) {
    Stage st(1, 64);
    st.settings.depth = 0.0;
    st.Setup();
    std::vector<float> x(64, 0.5f), y(64);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    st.stage.Process(in, out, in, 64, 1, st.pointers.data(), true);
    for (float v : y) EXPECT_FLOAT_EQ(v, 1.0f);
    st.settings.depth = 1.0;
    st.settings.invert = true;
    st.settings.gainMultiplier = 2.0;
    st.Setup();
    st.stage.Process(in, out, in, 64, 1, st.pointers.data(), true);
    for (float v : y) EXPECT_FLOAT_EQ(v, -2.0f);
}

// Kept behaviour: a side-chain gain of 0 switches the filter off instead of
// silencing the detector input, which then reaches the detector unscaled.
TEST(KFollowerStage, SideChainGainZeroLeavesTheDetectorInputUnscaled) {
    Stage st(1, 64);
    st.stage.Filter().gain = 0.0;
    st.stage.SetLevelMeter(true);
    st.settings.attack = 0.0;
    st.settings.release = 0.0;
    st.Setup();
    std::vector<float> x(64, 0.5f), y(64);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    st.stage.Process(in, out, in, 64, 1, st.pointers.data(), true);
    EXPECT_FLOAT_EQ(st.states[0].levelMeter[63], 0.5f);
    st.stage.Filter().gain = 0.5;
    st.Setup();
    st.stage.Process(in, out, in, 64, 1, st.pointers.data(), true);
    EXPECT_NEAR(st.states[0].levelMeter[63], 0.25f, 1e-6);
}

TEST(KFollowerStage, BlocksMakeNoHeapCallAfterSetup) {
    for (int32_t n : {64, 4096}) {
        Stage st(2, n);
        st.stage.SetDelay(32);
        st.stage.SetLink(0.5);
        st.stage.Filter().kWeighting = 1;
        st.stage.Filter().threePhase = 1;
        st.stage.SetLevelMeter(true);
        st.stage.SetGainMeter(true);
        st.settings.releaseTimeMode = KReleaseTimeMode::AutomaticFast;
        st.Setup();
        std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            l[static_cast<size_t>(i)] = static_cast<float>(std::sin(i * 0.01));
            r[static_cast<size_t>(i)] = static_cast<float>(std::sin(i * 0.013));
        }
        float* io[2] = {l.data(), r.data()};
        st.stage.Process(io, io, io, n, 2, st.pointers.data(), false);  // warms the scratch pool
        testsupport::AllocationCounter counter;
        for (int k = 0; k < 4; ++k) st.stage.Process(io, io, io, n, 2, st.pointers.data(), false);
        st.stage.Reset(n, 2, st.pointers.data());
        EXPECT_EQ(counter.Allocations(), 0u) << n;
    }
}

}  // namespace

namespace {

// End to end: a -20 dB 4:1 compressor curve and a steady stereo input whose
// detected level is -10 dB settle at a gain of -7.5 dB (-17.5 dB out).
TEST(KFollowerStage, CompressorCurveSettlesAtMinus7Point5Db) {
    for (bool detectorOn : {true, false}) {
        Stage st(2, 512);
        KTransferProcessor p;
        p.threshold = 0.1;
        p.ratio = 4.0;
        st.processors = {p};
        st.settings.curveDomain = 2;  // pieces straight in dB
        st.stage.SetDetectorOn(detectorOn);
        st.stage.SetSideChainRequest(!detectorOn);
        st.stage.SetLink(0.0);
        st.Setup();
        const float level = static_cast<float>(std::pow(10.0, -10.0 / 20.0));
        std::vector<float> l(512), r(512), side(512, level);
        const float* sc[2] = {side.data(), side.data()};
        float* io[2] = {l.data(), r.data()};
        for (int block = 0; block < 20; ++block) {
            std::fill(l.begin(), l.end(), level);
            std::fill(r.begin(), r.end(), -level);
            st.stage.Process(io, io, sc, 512, 2, st.pointers.data(), false);
        }
        const double gainDb = 20.0 * std::log10(std::fabs(l[511]) / level);
        EXPECT_NEAR(gainDb, -7.5, 1e-3) << detectorOn;
        EXPECT_NEAR(20.0 * std::log10(std::fabs(r[511]) / level), -7.5, 1e-3) << detectorOn;
    }
}

TEST(KFollowerStage, SquareRootDomainStoresRootsOfThePoints) {
    KLevelFollower follower;
    KLevelFollowerSettings s;
    s.Reset();
    s.sampleRate = kFollowerStageRate;
    s.curve.AddPoint(KEnvelopePoint(0.25, 0.04, 0.0));
    s.curveDomain = 1;
    follower.SetupFollower(s);
    EXPECT_DOUBLE_EQ(s.curve.GetPoint(0).x, 0.5);
    EXPECT_DOUBLE_EQ(s.curve.GetPoint(0).y, 0.2);

    KLevelFollowerSettings g;
    g.Reset();
    g.sampleRate = kFollowerStageRate;
    g.curve.AddPoint(KEnvelopePoint(0.0, 0.0, 0.0));
    g.curve.AddPoint(KEnvelopePoint(1.0, 0.5, 0.0));
    g.curveDomain = 2;
    follower.SetupFollower(g);
    EXPECT_DOUBLE_EQ(g.curve.GetPoint(0).x, std::log(1e-30));
    EXPECT_NEAR(follower.FirstGainAt(1.0), 0.5, 1e-9);
    EXPECT_EQ(follower.FirstGainAt(1e-11), 1.0);
}

TEST(TransferCurveEnvelope, PointsOfTheCompressorCurve) {
    KEnvelope curve;
    KTransferProcessor p;
    p.threshold = 0.1;
    p.ratio = 4.0;
    EXPECT_EQ(BuildTransferCurve(&p, 1, nullptr, curve, 0.0, true), 0.1);
    ASSERT_EQ(curve.GetPointCount(), 4);
    EXPECT_EQ(curve.GetPoint(0).x, 0.0);
    EXPECT_EQ(curve.GetPoint(0).y, 0.0);
    EXPECT_NEAR(curve.GetPoint(1).x, 0.1, 1e-15);
    EXPECT_NEAR(curve.GetPoint(2).y, std::pow(10.0, -0.75), 1e-15);
    EXPECT_NEAR(20.0 * std::log10(curve.GetPoint(3).y), 1.0, 1e-9);
    EXPECT_TRUE(curve.GetPoint(0).flags & kEnvelopePointFixed);
    EXPECT_TRUE(curve.GetPoint(3).flags & kEnvelopePointFixed);
    EXPECT_FALSE(curve.GetPoint(1).flags & kEnvelopePointFixed);
    KEnvelope none;
    EXPECT_EQ(BuildTransferCurve(nullptr, 0, nullptr, none, 0.0, true), 1.7e308);
    EXPECT_EQ(none.GetPointCount(), 3);
}

TEST(KFollowerItemArray, ShrinkingReleasesTheDroppedItemsOnly) {
    KFollowerStage stage;
    stage.InitializeFilter(nullptr);
    stage.SetupPrefilters(kFollowerStageRate);
    stage.SetDelay(16);
    stage.SetLevelMeter(true);
    KLevelFollowerSettings s;
    s.Reset();
    s.sampleRate = kFollowerStageRate;
    s.rmsLength = 0.01;
    stage.Setup(s);
    KFollowerItemArray items;
    items.Grow(3);
    for (int32_t i = 0; i < 3; ++i) {
        stage.ResetChannel(items[i]);
        stage.InitChannel(items[i]);
        stage.ReserveChannel(items[i], 256, 3);
    }
    KFollowerChannelState* kept = &items[0];
    KFollowerChannelState& dropped = items[2];
    dropped.Release();  // what Shrink does to it, observed before it goes
    EXPECT_EQ(dropped.rmsWindow.length, 0);
    EXPECT_EQ(dropped.delay.length, 0);
    EXPECT_EQ(dropped.levelMeter.Capacity(), 0);
    EXPECT_EQ(dropped.filter.eq, nullptr);
    EXPECT_EQ(dropped.lowestLevel, -1.0);
    items.Shrink(1, false);
    EXPECT_EQ(items.Count(), 1);
    EXPECT_EQ(&items[0], kept);
    EXPECT_EQ(items[0].delay.length, 16);
    items.ReleaseItemArray(false, true);
    EXPECT_EQ(items.Count(), 0);
}

}  // namespace

namespace {

// A follower with the -20 dB 4:1 curve in the log domain and two channels.
struct FourToOneFollower {
    FourToOneFollower() {
        KLevelFollowerSettings s;
        s.Reset();
        s.sampleRate = kFollowerStageRate;
        s.curveDomain = 2;
        KTransferProcessor p;
        p.threshold = 0.1;
        p.ratio = 4.0;
        BuildTransferCurve(&p, 1, nullptr, s.curve, 0.0, true);
        follower.SetupFollower(s);
        for (KFollowerChannelState* c : states) follower.InitChannel(*c);
    }
    KLevelFollower follower;
    KFollowerChannelState a, b;
    KFollowerChannelState* states[2] = {&a, &b};
};

// Partly linked channels applied in place give what they give out of place:
// no channel's gain reaches the mix of a later channel.
TEST(KLevelFollower, PartialLinkInPlaceMatchesOutOfPlace) {
    auto run = [](bool inPlace, bool writeGain) {
        FourToOneFollower f;
        std::vector<float> l(300), r(300);
        for (int i = 0; i < 300; ++i) {
            l[static_cast<size_t>(i)] = 0.8f * static_cast<float>(std::sin(i * 0.05));
            r[static_cast<size_t>(i)] = 0.3f;
        }
        std::vector<float> ol = l, orr = r;
        const float* sources[2] = {l.data(), r.data()};
        float* outputs[2] = {inPlace ? l.data() : ol.data(), inPlace ? r.data() : orr.data()};
        if (inPlace) sources[0] = l.data(), sources[1] = r.data();
        f.follower.ProcessLinked(sources, outputs, 300, 2, f.states, 0.5, writeGain);
        return std::vector<float>(outputs[1], outputs[1] + 300);
    };
    for (bool writeGain : {false, true}) EXPECT_EQ(run(true, writeGain), run(false, writeGain)) << writeGain;
}

// Independent stereo channels give bit for bit what each channel gives alone,
// at every block length, also when the second source is the first output
// (which then carries the first channel's gain into the second's level).
TEST(KLevelFollower, IndependentStereoMatchesEachChannelAlone) {
    constexpr int32_t kTotal = 4096;
    const std::vector<float> l = testsupport::SineWave(80.0, kFollowerStageRate, kTotal, 0.8);
    const std::vector<float> r = testsupport::SineWave(100.0, kFollowerStageRate, kTotal, 0.5);
    for (int32_t block : {1, 7, 64, 512, 1024}) {
        for (bool writeGain : {false, true}) {
            for (bool secondReadsFirst : {false, true}) {
                FourToOneFollower stereo, left, right;
                std::vector<float> sl = l, sr = r, ml = l, mr = r;
                for (int32_t start = 0; start < kTotal; start += block) {
                    const int32_t n = std::min(block, kTotal - start);
                    float* outs[2] = {sl.data() + start, sr.data() + start};
                    const float* ins[2] = {outs[0], secondReadsFirst ? outs[0] : outs[1]};
                    stereo.follower.ProcessLinked(ins, outs, n, 2, stereo.states, 0.0, writeGain);
                    float* ol = ml.data() + start;
                    float* orr = mr.data() + start;
                    const float* il = ol;
                    const float* ir = secondReadsFirst ? ol : orr;
                    left.follower.ProcessLinked(&il, &ol, n, 1, left.states, 0.0, writeGain);
                    right.follower.ProcessLinked(&ir, &orr, n, 1, right.states, 0.0, writeGain);
                }
                EXPECT_EQ(sl, ml) << block << " " << writeGain << " " << secondReadsFirst;
                EXPECT_EQ(sr, mr) << block << " " << writeGain << " " << secondReadsFirst;
            }
        }
    }
}

}  // namespace
