// The dynamics engine's sound measured on audio through one engine: level at
// unity settings, the static curve against the transfer curve, attack and
// release on tone bursts, block-size independence and oversampling.
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "support/SignalTestSupport.h"
#include "support/VandrelTestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using testsupport::PeakDb;
using testsupport::SineWave;
using testsupport::VandrelTestEngine;

namespace {

constexpr double kVandrelSoundRate = 48000.0;

double DbToAmplitude(double db) { return std::pow(10.0, db / 20.0); }

std::vector<std::vector<float>> Stereo(const std::vector<float>& x) { return {x, x}; }

// The settled output peak (dB) of a steady 1 kHz tone of peak level dB.
double SettledDb(VandrelTestEngine& e, double levelDb, double rate = kVandrelSoundRate) {
    const int32_t n = static_cast<int32_t>(rate * 0.6);
    const auto out = e.Run(Stereo(SineWave(1000.0, rate, n, DbToAmplitude(levelDb))), 512);
    return PeakDb(out[0], static_cast<size_t>(n) / 2, static_cast<size_t>(n));
}

// What the engine's transfer curve gives for an input peak level (dB), taken
// in the logarithmic domain the measurements use.
double CurveDb(VandrelTestEngine& e, double levelDb) {
    KEnvelope curve;
    curve.CopyFrom(e.engine->GetTransferCurve());
    for (int32_t i = 0; i < curve.GetPointCount(); ++i) {
        KEnvelopePoint& p = curve.GetPoint(i);
        p.x = std::log(std::max(p.x, 1e-30));
        p.y = std::log(std::max(p.y, 1e-30));
    }
    KEnvelopeEvaluator evaluator;
    curve.Evaluate(evaluator, false, true);
    return evaluator.ValueAt(std::log(DbToAmplitude(levelDb))) * 8.685889638065037;
}

}  // namespace

TEST(KVandrelSoundTest, UnitySettingsPassAudioAtUnity) {
    VandrelTestEngine e;
    e.Compressor(-20.0, 4.0);
    VandrelTestEngine::SetOn(e.engine->Processor(0).group, false);
    const auto x = SineWave(997.0, kVandrelSoundRate, 9600, 0.7);
    const auto out = e.Run(Stereo(x), 512);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(out[1][i], x[i], 1e-6f) << i;
}

TEST(KVandrelSoundTest, SteadyToneSettlesOnTheStaticCurve) {
    VandrelTestEngine e;
    e.Compressor(-20.0, 4.0);
    const double out = SettledDb(e, -10.0);
    RecordProperty("minus10_out_db", std::to_string(out));
    EXPECT_NEAR(out, -17.5, 0.1);
}

TEST(KVandrelSoundTest, StaticCurveMatchesTheTransferCurve) {
    VandrelTestEngine e;
    e.Compressor(-20.0, 4.0);
    for (double level = -60.0; level <= 0.0; level += 6.0) {
        const double measured = SettledDb(e, level);
        RecordProperty("out_db_at_" + std::to_string(static_cast<int>(level)), std::to_string(measured));
        const double expected = level <= -20.0 ? level : -20.0 + (level + 20.0) / 4.0;
        EXPECT_NEAR(measured, CurveDb(e, level), 0.1) << level;
        EXPECT_NEAR(measured, expected, 0.1) << level;
    }
}

TEST(KVandrelSoundTest, CurveHoldsAtEightTimesOversampling) {
    VandrelTestEngine e(kVandrelSoundRate, 2, 8);
    EXPECT_DOUBLE_EQ(e.engine->GetProcessingRate(), 8.0 * kVandrelSoundRate);
    e.Compressor(-20.0, 4.0);
    for (double level : {-40.0, -20.0, -10.0, 0.0}) {
        const double expected = level <= -20.0 ? level : -20.0 + (level + 20.0) / 4.0;
        EXPECT_NEAR(SettledDb(e, level), expected, 0.1) << level;
    }
}

TEST(KVandrelSoundTest, OneLargeBlockEqualsSmallBlocks) {
    const auto x = SineWave(440.0, kVandrelSoundRate, 4096, 0.9);
    VandrelTestEngine big, small;
    for (VandrelTestEngine* e : {&big, &small}) {
        e->Compressor(-30.0, 4.0, 0.002, 0.05);
        VandrelTestEngine::SetOn(e->engine->Follower(1).group, true);
        VandrelTestEngine::SetItem(e->engine->Follower(1).operation, 5);
    }
    const auto a = big.Run(Stereo(x), 4096);
    const auto b = small.Run(Stereo(x), 64);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(a[0][i], b[0][i]) << i;
}

// A 10 dB step (-15 to -5 dB, both above the -20 dB threshold) and back, on
// a square-wave tone whose level the detector sees without ripple: the level
// behind the gain reduction moves 63.2 % of its way within the set time,
// linearly in amplitude on the attack and in decibels on the release.
TEST(KVandrelSoundTest, AttackAndReleaseTimesOnAToneBurst) {
    const double attack = 0.02, release = 0.2;
    VandrelTestEngine e;
    e.Compressor(-20.0, 4.0, attack, release);
    const int32_t part = static_cast<int32_t>(kVandrelSoundRate * 1.5);
    std::vector<float> x(static_cast<size_t>(3 * part));
    for (int32_t i = 0; i < 3 * part; ++i) {
        const double level = DbToAmplitude(i >= part && i < 2 * part ? -5.0 : -15.0);
        x[static_cast<size_t>(i)] = static_cast<float>((i / 24) % 2 == 0 ? level : -level);
    }
    const auto out = e.Run(Stereo(x), 256);
    // The detector's level in dB behind the reduction at sample i (slope 1 - 1/4).
    auto detectorDb = [&](int32_t i) {
        const double reduction =
            20.0 * std::log10(std::fabs(out[0][static_cast<size_t>(i)]) / std::fabs(x[static_cast<size_t>(i)]));
        return -20.0 - reduction / 0.75;
    };
    auto crossing = [&](int32_t from, double target, bool rising, bool amplitude) {
        for (int32_t i = from; i < from + part; ++i) {
            const double d = detectorDb(i);
            const double v = amplitude ? DbToAmplitude(d) : d;
            if (rising ? v >= target : v <= target) return (i - from) / kVandrelSoundRate;
        }
        return -1.0;
    };
    const double low = detectorDb(part - 1);
    const double high = detectorDb(2 * part - 1);
    const double a0 = DbToAmplitude(low), a1 = DbToAmplitude(high);
    const double measuredAttack = crossing(part, a0 + 0.632 * (a1 - a0), true, true);
    const double measuredRelease = crossing(2 * part, high + 0.632 * (low - high), false, false);
    RecordProperty("attack_s", std::to_string(measuredAttack));
    RecordProperty("release_s", std::to_string(measuredRelease));
    EXPECT_NEAR(low, -15.0, 0.05);
    EXPECT_NEAR(high, -5.0, 0.05);
    EXPECT_NEAR(measuredAttack, attack, attack * 0.1);
    EXPECT_NEAR(measuredRelease, release, release * 0.1);
}

TEST(KVandrelSoundTest, RatioOfAHundredLimitsAtTheThreshold) {
    VandrelTestEngine e;
    e.Compressor(-20.0, 100.0);
    for (double level : {-10.0, 0.0}) EXPECT_NEAR(SettledDb(e, level), -20.0, 0.1) << level;
    // Inverse turns the same setting into a negative ratio: above the
    // threshold the output falls as the input rises, as the curve says.
    VandrelTestEngine::SetOn(e.engine->Processor(0).inverse, true);
    VandrelTestEngine::Set(e.engine->Processor(0).ratio, 2.0);
    const double at10 = SettledDb(e, -10.0);
    EXPECT_NEAR(at10, CurveDb(e, -10.0), 0.1);
    EXPECT_LT(SettledDb(e, 0.0), at10);
}

TEST(KVandrelSoundTest, KneeIsIgnoredAtAThresholdOfZeroDecibels) {
    VandrelTestEngine e;
    e.Compressor(0.0, 4.0);
    e.Run(Stereo(SineWave(1000.0, kVandrelSoundRate, 64, 0.1)), 64);
    KEnvelope sharp;
    sharp.CopyFrom(e.engine->GetTransferCurve());
    VandrelTestEngine::Set(e.engine->Processor(0).knee, 1.0);
    e.Run(Stereo(SineWave(1000.0, kVandrelSoundRate, 64, 0.1)), 64);
    const KEnvelope& kneed = e.engine->GetTransferCurve();
    ASSERT_EQ(kneed.GetPointCount(), sharp.GetPointCount());
    for (int32_t i = 0; i < sharp.GetPointCount(); ++i) {
        EXPECT_EQ(kneed.GetPoint(i).x, sharp.GetPoint(i).x) << i;
        EXPECT_EQ(kneed.GetPoint(i).smoothLeft, sharp.GetPoint(i).smoothLeft) << i;
    }
    // Away from 0 dB the knee shows in the curve's smoothing.
    VandrelTestEngine::Set(e.engine->Processor(0).threshold, 0.5);
    e.Run(Stereo(SineWave(1000.0, kVandrelSoundRate, 64, 0.1)), 64);
    double widest = 0.0;
    for (int32_t i = 0; i < kneed.GetPointCount(); ++i) widest = std::max(widest, kneed.GetPoint(i).smoothLeft);
    EXPECT_GT(widest, 0.0);
}
TEST(KVandrelSoundTest, RatioTwentyIsTwentyToOne) {
    VandrelTestEngine e;
    e.Compressor(-20.0, 20.0);
    EXPECT_NEAR(SettledDb(e, 0.0), -19.0, 0.1);
}

// The general gains around the curve (threshold -20 dB, 4:1, a -10 dB tone):
// drive moves the detector only; the temporary gain drives the detector too
// and is taken back at the output by the curve's slope at 0 dB (6 dB in,
// 1.5 dB out); maximize lifts the curve's 0 dB point to 0 dB; post gain
// drives the stage's level and its output alike.
TEST(KVandrelSoundTest, GainsAroundTheCurve) {
    struct Case {
        const char* key;
        double value;
        double expectedDb;
    };
    // clang-format off
    const Case cases[] = {
        {"Drive", 6.0, -22.0},
        {"Gain", 6.0, -16.0},
        {"SubGain", 6.0, -23.5},
        {"Maximize", 1.0, -2.5},
        {"OutputGain", -3.0, -20.5},
        {"FinalGain", 2.0, -15.5},
        {"PostSatGain", -2.0, -19.5},
    };
    // clang-format on
    for (const Case& c : cases) {
        VandrelTestEngine e;
        e.Compressor(-20.0, 4.0);
        VandrelTestEngine::Set(e.Find(c.key), c.value);
        EXPECT_NEAR(SettledDb(e, -10.0), c.expectedDb, 0.1) << c.key;
    }
}

// The compressor stage's own side-chain filter works on the control signal:
// a 1 kHz high-pass takes the steady level out of it, so a tone that would
// be compressed by 7.5 dB passes nearly untouched, and a follower's own
// filter (working on the audio it measures) leaves the level as it is.
TEST(KVandrelSoundTest, StageFilterWorksOnTheControlSignal) {
    VandrelTestEngine e;
    e.Compressor(-20.0, 4.0);
    e.engine->EditCompressorSideChain([](KSideChainFilter& stage) {
        stage.enabled = true;
        stage.minimumFrequency = 1000.0;
    });
    EXPECT_NEAR(SettledDb(e, -10.0), -10.0, 0.5);

    VandrelTestEngine f;
    f.Compressor(-20.0, 4.0);
    f.engine->EditFollowerSideChain(0, [](KSideChainFilter& follower) {
        follower.enabled = true;
        follower.minimumFrequency = 100.0;
    });
    EXPECT_NEAR(SettledDb(f, -10.0), -17.5, 0.2);
}

// A +6 dB Peak band at 1 kHz in the engine's EQ: heard before or after the
// dynamics while the EQ is on, not at all while it is off. The band changes
// after the engine's last parameter update: the EQ's own mark brings it in.
TEST(KVandrelSoundTest, EqBandIsHeardWhileTheEqIsOn) {
    struct Case {
        bool on, pre;
        double expectedDb;
    };
    const Case cases[] = {{true, true, 6.0}, {true, false, 6.0}, {false, true, 0.0}, {false, false, 0.0}};
    for (const Case& c : cases) {
        VandrelTestEngine e;
        e.Compressor(-20.0, 4.0);
        VandrelTestEngine::SetOn(e.engine->Processor(0).group, false);
        VandrelTestEngine::SetOn(e.engine->EqGroup(), c.on);
        VandrelTestEngine::SetOn(e.engine->EqPre(), c.pre);
        EXPECT_NEAR(SettledDb(e, -20.0) + 20.0, 0.0, 0.01);
        ASSERT_EQ(e.engine->BandEq().Processor().BandPointCount(), KVandrelEq::kBands);
        e.PeakBand(0, 1000.0, 6.0);
        EXPECT_NEAR(SettledDb(e, -20.0) + 20.0, c.expectedDb, 0.1) << c.on << c.pre;
    }
}

// A dynamic band set to listen to the side chain cuts the main signal only
// while the side chain is loud; without its side-chain switch it measures
// the main signal and the side chain changes nothing. The compressor stage
// is neutral here, so what moves is the EQ alone.
TEST(KVandrelSoundTest, SideChainKeyedEqBandFollowsTheSideChain) {
    struct Case {
        bool keyed;
        double sideDb;  // side-chain tone level; below -200 silent
        bool cuts;
    };
    const Case cases[] = {{true, -300.0, false}, {true, -6.0, true}, {false, -300.0, true}, {false, -6.0, true}};
    for (const Case& c : cases) {
        VandrelTestEngine e;
        e.Compressor(-20.0, 4.0);
        VandrelTestEngine::SetOn(e.engine->Processor(0).group, false);
        VandrelTestEngine::SetOn(e.engine->EqGroup(), true);
        VandrelTestEngine::SetOn(e.engine->EqPre(), false);
        KEqBand& band = e.PeakBand(0, 1000.0, 0.0);
        band.dynamics->enabled = 1;
        band.dynamics->depth = -12.0;
        band.dynamics->threshold = 0.01;
        band.dynamics->mode = 1;
        band.dynamics->shape = 1;
        band.dynamics->sideChain = c.keyed ? 1 : 0;
        band.SnapSmoothed();
        const int32_t n = 28800;
        const auto main = Stereo(SineWave(1000.0, kVandrelSoundRate, n, DbToAmplitude(-10.0)));
        const auto side =
            Stereo(SineWave(1000.0, kVandrelSoundRate, n, c.sideDb < -200.0 ? 0.0 : DbToAmplitude(c.sideDb)));
        const auto out = e.Run(main, 256, &side);
        const double db = PeakDb(out[0], static_cast<size_t>(n) / 2, static_cast<size_t>(n)) + 10.0;
        if (c.cuts)
            EXPECT_LT(db, -3.0) << c.keyed << " " << c.sideDb;
        else
            EXPECT_NEAR(db, 0.0, 0.05) << c.keyed << " " << c.sideDb;
    }
}
