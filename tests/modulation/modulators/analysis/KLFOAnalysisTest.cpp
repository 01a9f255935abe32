// The modulator's input analysis on rendered audio: the follower's attack
// and release on tone bursts, the envelope's audio trigger with its two
// thresholds, the choice of the analysed channels (main, side-chain, a
// feedback channel of the plug-in) and the level forms (direct, maximize).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "modulation/modulators/lfo/KLFO.h"
#include "support/AllocationCounter.h"
#include "support/MultiParameterPlugin.h"

namespace {

constexpr double kLFOAnalysisRate = 48000.0;
constexpr int32_t kBlock = 16;

KTransportInfo LFOAnalysisStopped() { return KTransportInfo{}; }

void SetValue(KParameterDouble& p, double v) { p.DoubleValue().Set(v); }

// A follower whose detector answers at once: its level is the block's last
// amplitude, mapped linearly over -120..0 dB.
void MakeImmediateFollower(KLFO& lfo) {
    lfo.SetOn(true);
    lfo.SetMode(KLFOMode::Follower);
    lfo.SetFollowerMode(KFollowerMode::Linear);
    lfo.SetLevelRange(-120.0, 0.0);
    KLFOParameters::Follower& f = lfo.Parameters().follower;
    SetValue(f.attack, 0.0);
    SetValue(f.release, 0.0);
    SetValue(f.rmsLength, 0.0);
}

double Linear(double amplitude) { return (amplitude - 1e-6) / (1.0 - 1e-6); }

// The time (in samples) at which series crosses level after index from,
// interpolated between its points (spaced kBlock apart); none if never.
std::optional<double> Crossing(const std::vector<double>& series, size_t from, double level) {
    for (size_t k = from + 1; k < series.size(); ++k) {
        const double a = series[k - 1];
        const double b = series[k];
        if ((a - level) * (b - level) <= 0.0 && a != b) {
            const double f = (level - a) / (b - a);
            return (static_cast<double>(k - 1) + f) * kBlock;
        }
    }
    return std::nullopt;
}

TEST(KLFOAnalysis, AFollowerFollowsItsAttackAndReleaseOnToneBursts) {
    struct Case {
        double attack;
        double release;
    };
    const Case cases[] = {{0.005, 0.05}, {0.02, 0.2}, {0.05, 0.4}};
    for (const Case& c : cases) {
        KLFO lfo;
        lfo.SetOn(true);
        lfo.SetMode(KLFOMode::Follower);
        lfo.SetFollowerMode(KFollowerMode::Logarithmic);
        lfo.SetLevelRange(-120.0, 0.0);
        KLFOParameters::Follower& f = lfo.Parameters().follower;
        SetValue(f.attack, c.attack);
        SetValue(f.release, c.release);
        SetValue(f.rmsLength, 0.0);
        lfo.Setup(kLFOAnalysisRate, true);

        // A stereo tone in quadrature: its power is steady (0.5), so the
        // detector's step is clean. 0.3 s on, then silence.
        const int32_t on = static_cast<int32_t>(0.3 * kLFOAnalysisRate);
        const int32_t total = static_cast<int32_t>(0.8 * kLFOAnalysisRate);
        std::vector<float> left(kBlock), right(kBlock);
        const float* channels[] = {left.data(), right.data()};
        std::vector<double> db;  // the output of each block, as the level in dB it shows
        for (int32_t at = 0; at < total; at += kBlock) {
            for (int32_t i = 0; i < kBlock; ++i) {
                const double w = 2.0 * std::numbers::pi * 1000.0 * (at + i) / kLFOAnalysisRate;
                const bool sounding = at + i < on;
                left[static_cast<size_t>(i)] = sounding ? static_cast<float>(std::sin(w)) : 0.0f;
                right[static_cast<size_t>(i)] = sounding ? static_cast<float>(std::cos(w)) : 0.0f;
            }
            lfo.Process(channels, kBlock, 2, LFOAnalysisStopped());
            db.push_back((0.5 * lfo.GetValue() + 0.5) * 120.0 - 120.0);
        }
        // Attack, a linear one-pole onto the amplitude sqrt(0.5): from 20 %
        // to 80 % of the step takes ln 4 time constants.
        const double top = 20.0 * std::log10(std::sqrt(0.5));
        const auto a20 = Crossing(db, 0, top + 20.0 * std::log10(0.2));
        const auto a80 = Crossing(db, 0, top + 20.0 * std::log10(0.8));
        ASSERT_TRUE(a20 && a80) << c.attack;
        const double attack = (*a80 - *a20) / kLFOAnalysisRate / std::log(4.0);
        EXPECT_NEAR(attack, c.attack, 0.1 * c.attack);
        // Release, a one-pole on the logarithm towards 1e-15 (-300 dB): from
        // -20 dB to -60 dB takes ln(280 / 240) time constants.
        const size_t off = static_cast<size_t>(on / kBlock);
        const auto r20 = Crossing(db, off, -20.0);
        const auto r60 = Crossing(db, off, -60.0);
        ASSERT_TRUE(r20 && r60) << c.release;
        const double release = (*r60 - *r20) / kLFOAnalysisRate / std::log(280.0 / 240.0);
        EXPECT_NEAR(release, c.release, 0.1 * c.release);
    }
}

TEST(KLFOAnalysis, ABlockTakesNewTimesButLeavesNewLengthsForTheSetup) {
    KLFO lfo;
    lfo.SetOn(true);
    lfo.SetMode(KLFOMode::Follower);
    lfo.Setup(kLFOAnalysisRate, true);
    std::vector<float> tone(256, 0.3f);
    const float* channels[] = {tone.data(), tone.data()};
    lfo.Process(channels, 256, 2, LFOAnalysisStopped());
    KLFOParameters::Follower& f = lfo.Parameters().follower;
    const KLFOAnalyzer::Configuration& now = lfo.GetAnalyzer()->GetConfiguration();
    {
        testsupport::AllocationCounter counter;
        SetValue(f.attack, 0.2);     // coefficients only
        SetValue(f.rmsLength, 0.3);  // a longer averaging window
        SetValue(f.delay, 0.5);      // a longer delay line
        lfo.Process(channels, 256, 2, LFOAnalysisStopped());
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    EXPECT_TRUE(lfo.IsAnalysisPending());
    EXPECT_EQ(now.rmsLength, 0.01);
    SetValue(f.rmsLength, 0.01);
    SetValue(f.delay, 0.0);
    lfo.Process(channels, 256, 2, LFOAnalysisStopped());
    EXPECT_EQ(now.attack, 0.2);  // the lengths as they were: the times apply at once
    SetValue(f.rmsLength, 0.3);
    SetValue(f.delay, 0.5);
    lfo.Setup(kLFOAnalysisRate, true);
    EXPECT_FALSE(lfo.IsAnalysisPending());
    EXPECT_EQ(now.rmsLength, 0.3);
    EXPECT_EQ(lfo.GetAnalyzer()->Delay().length, 24000);
}

TEST(KLFOAnalysis, TheAudioTriggerOpensAboveThresholdOnAndClosesBelowThresholdOff) {
    KLFO lfo;
    lfo.SetOn(true);
    lfo.SetMode(KLFOMode::Envelope);
    lfo.SetTriggerSource(KEnvelopeTrigger::Audio);
    lfo.Setup(kLFOAnalysisRate, true);
    lfo.Envelope().Update();
    // Thresholds -40 dB on and -60 dB off (the defaults). The steps: silence,
    // a tone between the thresholds (stays closed), a loud tone (opens), the
    // quiet tone again (stays open), silence (closes).
    struct Step {
        double amplitude;  // a 1 kHz sine: its RMS is 3 dB lower
        double seconds;
        bool open;  // at the end of the step
    };
    const Step steps[] = {
        {0.0, 0.1, false}, {0.0045, 0.2, false}, {0.1, 0.2, true}, {0.0045, 0.2, true}, {0.0, 0.6, false}};
    std::vector<float> mono(kBlock);
    const float* channels[] = {mono.data()};
    int64_t at = 0;
    int32_t changes = 0;
    bool open = false;
    for (const Step& s : steps) {
        const int64_t end = at + static_cast<int64_t>(s.seconds * kLFOAnalysisRate);
        int64_t changedAt = -1;
        double peak = 0.0;
        for (; at < end; at += kBlock) {
            for (int32_t i = 0; i < kBlock; ++i)
                mono[static_cast<size_t>(i)] = static_cast<float>(
                    s.amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * (at + i) / kLFOAnalysisRate));
            lfo.Process(channels, kBlock, 1, LFOAnalysisStopped());
            peak = std::max(peak, lfo.GetEnvelopeValue());
            if (lfo.IsGateOpen() != open) {
                open = lfo.IsGateOpen();
                ++changes;
                if (changedAt < 0) changedAt = end - at;
            }
        }
        EXPECT_EQ(open, s.open) << s.amplitude;
        if (s.amplitude == 0.1) {
            // It opened within the detector's averaging and attack, and the
            // envelope started.
            EXPECT_GT(changedAt, static_cast<int64_t>((s.seconds - 0.05) * kLFOAnalysisRate));
            EXPECT_GT(peak, 0.3);
        }
    }
    EXPECT_EQ(changes, 2);
    // The last silence released the envelope.
    EXPECT_LT(lfo.GetEnvelopeValue(), 0.01);
}

TEST(KLFOAnalysis, WithTheMIDISourceAudioDoesNotTrigger) {
    KLFO lfo;
    lfo.SetOn(true);
    lfo.SetMode(KLFOMode::Envelope);
    lfo.SetTriggerSource(KEnvelopeTrigger::MIDI);
    lfo.Setup(kLFOAnalysisRate, true);
    std::vector<float> loud(512, 0.5f);
    const float* channels[] = {loud.data()};
    for (int i = 0; i < 20; ++i) lfo.Process(channels, 512, 1, LFOAnalysisStopped());
    EXPECT_FALSE(lfo.IsGateOpen());
    EXPECT_EQ(lfo.GetEnvelopeValue(), 0.0);
    EXPECT_EQ(lfo.EnvelopeDisplay().GetLevel(), 0.0f);
}

TEST(KLFOAnalysis, TheSideChainIsAnalysedOnlyWhenAskedForAndPresent) {
    struct Case {
        bool switchOn;
        bool bus;
        double expected;
    };
    const Case cases[] = {{true, true, 0.25}, {false, true, 0.5}, {true, false, 0.5}};
    for (const Case& c : cases) {
        KLFO lfo;
        MakeImmediateFollower(lfo);
        lfo.SetHasSideChain(c.bus);
        lfo.Parameters().sideChain.SetNormalizedValue(c.switchOn ? 1.0 : 0.0);
        lfo.Setup(kLFOAnalysisRate, true);
        std::vector<float> main(64, 0.5f), side(64, 0.25f);
        const float* mains[] = {main.data(), main.data()};
        const float* sides[] = {side.data(), side.data()};
        KLFOInput input;
        input.main = mains;
        input.mainChannels = 2;
        input.sideChain = sides;
        input.sideChainChannels = 2;
        lfo.Process(input, 64, LFOAnalysisStopped());
        EXPECT_NEAR(lfo.GetFollowerLevel(), Linear(c.expected), 1e-6) << c.switchOn << c.bus;
    }
}

TEST(KLFOAnalysis, AFeedbackChannelIsReadOnlyWhenItIsInTheTable) {
    struct Case {
        bool enabled;
        int32_t channel;
        int32_t channels;  // of the feedback channel's buffer
        double expected;   // the main input is 0.5, the feedback 0.25
    };
    const Case cases[] = {
        {true, 3, 2, 0.25},  {true, 0, 2, 0.5},  {true, 17, 2, 0.5},  {true, -2, 2, 0.5},
        {true, 16, 2, 0.25}, {false, 3, 2, 0.5}, {true, 3, 40, 0.25},  // more channels than the scratch holds
    };
    for (const Case& c : cases) {
        testsupport::MultiParameterPlugin plugin(1);
        KFeedbackChannel* table = plugin.EnsureFeedbackChannels();
        const int32_t slot = std::clamp(c.channel, 1, KFeedbackChannel::kCount) - 1;
        KFeedbackChannel& feedback = table[slot];
        feedback.Reserve(64, c.channels);
        feedback.Prepare(64, c.channels);
        for (int32_t ch = 0; ch < c.channels; ++ch) std::fill(feedback.Channel(ch), feedback.Channel(ch) + 64, 0.25f);

        KLFO lfo;
        MakeImmediateFollower(lfo);
        lfo.SetOwnerPlugin(&plugin);
        lfo.SetFeedbackChannelsEnabled(c.enabled);
        lfo.SetFeedbackChannel(c.channel);
        lfo.Setup(kLFOAnalysisRate, true);
        std::vector<float> main(64, 0.5f);
        const float* mains[] = {main.data(), main.data()};
        lfo.Process(mains, 64, 2, LFOAnalysisStopped());
        EXPECT_NEAR(lfo.GetFollowerLevel(), Linear(c.expected), 1e-6) << c.channel << " " << c.channels;
        // A channel read is consumed; one not read keeps what it holds.
        EXPECT_EQ(feedback.HeldCount(), c.expected == 0.25 ? 0 : 64) << c.channel;
    }
}

TEST(KLFOAnalysis, DirectAndMaximizedLevels) {
    struct Case {
        KFollowerMode mode;
        bool maximize;
        float left;
        float right;
        double raw;  // the level before the mapping
    };
    const Case cases[] = {
        {KFollowerMode::Direct, false, 0.5f, -0.5f, 0.0},  // a symmetric block: (max + min) / 2
        {KFollowerMode::Direct, false, 0.5f, 0.25f, 0.375},
        {KFollowerMode::Linear, true, 0.12f, 0.12f, std::sqrt(0.5)},  // 0.0288 >= 0.025: 1, over two channels
        {KFollowerMode::Linear, true, 0.11f, 0.11f, 0.0},             // 0.0242 < 0.025
    };
    for (const Case& c : cases) {
        KLFO lfo;
        MakeImmediateFollower(lfo);
        lfo.SetFollowerMode(c.mode);
        lfo.SetMaximize(c.maximize);
        lfo.Setup(kLFOAnalysisRate, true);
        std::vector<float> left(64, c.left), right(64, c.right);
        const float* channels[] = {left.data(), right.data()};
        lfo.Process(channels, 64, 2, LFOAnalysisStopped());
        const double k = 1e-6;
        const double expected =
            c.mode == KFollowerMode::Direct ? (c.raw + k) / (1.0 + k) : std::max(Linear(c.raw), 0.0);
        EXPECT_NEAR(lfo.GetFollowerLevel(), expected, 1e-6) << c.left << " " << c.right;
    }
}

TEST(KLFOAnalysis, TheDisplaysShowLevelOutputAndInput) {
    KLFO lfo;
    MakeImmediateFollower(lfo);
    lfo.Setup(kLFOAnalysisRate, true);
    std::vector<float> left(64, 0.25f), right(64, -0.5f);
    left[10] = -0.75f;
    const float* channels[] = {left.data(), right.data()};
    lfo.Process(channels, 64, 2, LFOAnalysisStopped());
    const double raw = std::sqrt((0.25 * 0.25 + 0.5 * 0.5) / 2.0);
    EXPECT_NEAR(lfo.FollowerDisplay().GetLevel(), std::sqrt(raw), 1e-6);
    EXPECT_NEAR(lfo.FollowerDisplay().GetOutput(), 0.5 * lfo.GetValue() + 0.5, 1e-6);
    EXPECT_EQ(lfo.FollowerDisplay().GetInput(), 0.75f);  // the first channel's largest magnitude
    // A display switched off is not fed.
    lfo.FollowerMeters().Graph().Settings().enabled = false;
    std::fill(left.begin(), left.end(), 0.0f);
    lfo.Process(channels, 64, 2, LFOAnalysisStopped());
    EXPECT_EQ(lfo.FollowerDisplay().GetInput(), 0.75f);
}

}  // namespace
