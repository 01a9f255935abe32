// A signal generator's custom sample from audio files and samples: WAV and
// FLAC files made here, the peak rule, and broken samples that leave the
// custom sample held before.
#include "gui/editors/generator/CustomSample.h"

#include "core/errors/KException.h"
#include "core/events/KEventQueue.h"
#include "core/text/formatting/KValueText.h"
#include "files/audio/LoadAudioFile.h"
#include "io/audio/FlacCodec.h"
#include "io/audio/KAudioSample.h"
#include "io/streams/KMemoryStream.h"
#include "modulation/generator/KSignalGenerator.h"
#include "support/AudioFileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = 8820;  // 88 cycles of 440 Hz

double Sine(int32_t i, double level) { return level * std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate); }

std::string SineWave16(double level) {
    testsupport::Bytes data;
    for (int32_t i = 0; i < kFrames; ++i)
        testsupport::PutLE(data, static_cast<uint16_t>(static_cast<int16_t>(std::nearbyint(Sine(i, level) * 32767.0))),
                           2);
    return testsupport::AsString(testsupport::Wave(1, 1, kRate, 16, data));
}

std::string SineFlac(double level, int32_t frames = kFrames) {
    KAudioSample sample;
    sample.Setup(2, kRate, frames, false);
    sample.SetBitsPerSample(16);
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i) sample.GetChannel(c)[i] = static_cast<float>(Sine(i, level));
    KMemoryStream stream;
    EncodeFLAC(sample, stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

float Peak(const KSignalGenerator& g) {
    float peak = 0.0f;
    for (float v : const_cast<KSignalGenerator&>(g).Operations().customSample) peak = std::max(peak, std::fabs(v));
    return peak;
}

std::vector<float> Table(KSignalGenerator& g) {
    g.SyncShapeCopies();
    g.Update();
    return std::vector<float>(g.TableData(), g.TableData() + KSignalGenerator::kPeriod);
}

TEST(CustomSample, WaveAndFlacFilesBecomeTheCustomSampleAndChangeTheOutput) {
    TempFolder folder;
    folder.WriteFile("sine.wav", SineWave16(0.5));
    folder.WriteFile("sine.flac", SineFlac(0.5));
    for (const char* name : {"sine.wav", "sine.flac"}) {
        KSignalGenerator generator;
        const std::vector<float> before = Table(generator);
        LoadCustomSampleFile(generator, folder.K(name));
        EXPECT_EQ(generator.Operations().customSamplePresent, 1) << name;
        EXPECT_EQ(generator.Flags().changed, 1) << name;
        EXPECT_NEAR(Peak(generator), 0.5f, 0.01f) << name;  // a quiet sample keeps its level
        generator.EditSettings().customSampleDepth = 1.0;
        EXPECT_NE(Table(generator), before) << name;
    }
}

TEST(CustomSample, LoudSamplesAreScaledToAPeakOfOneAndShortOnesStretched) {
    struct Case {
        int32_t frames;
        float level;
        float peak;
    };
    for (const Case c : {Case{100, 2.0f, 1.0f}, Case{100, 0.5f, 0.5f}, Case{20000, 4.0f, 1.0f}}) {
        KAudioSample sample;
        sample.Setup(1, kRate, c.frames, true);
        for (int32_t i = 0; i < c.frames; ++i)
            sample.GetChannel(0)[i] = c.level * static_cast<float>(std::sin(2.0 * std::numbers::pi * i / c.frames));
        KSignalGenerator generator;
        SetCustomSample(generator, sample);
        EXPECT_EQ(sample.GetLength(), KSignalGenerator::kPeriod);
        EXPECT_NEAR(Peak(generator), c.peak, 0.01f) << c.frames << " " << c.level;
    }
}

TEST(CustomSample, BrokenSamplesThrowAndTheOldSampleStays) {
    TempFolder folder;
    folder.WriteFile("good.wav", SineWave16(0.25));
    folder.WriteFile("empty.wav", testsupport::AsString(testsupport::Wave(1, 1, kRate, 16, {})));
    folder.WriteFile("truncated.flac", SineFlac(0.5).substr(0, 30));
    folder.WriteFile("noise.wav", "RIFF nonsense");
    KSignalGenerator generator;
    LoadCustomSampleFile(generator, folder.K("good.wav"));
    const auto kept = generator.Operations().customSample;

    for (const char* name : {"empty.wav", "truncated.flac", "noise.wav", "missing.wav"}) {
        EXPECT_THROW(LoadCustomSampleFile(generator, folder.K(name)), KException) << name;
        EXPECT_EQ(generator.Operations().customSample, kept) << name;
        EXPECT_EQ(generator.Operations().customSamplePresent, 1) << name;
    }

    struct Case {
        const char* what;
        int32_t channels;
        double rate;
        float value;
        const char* message;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"rate 0", 1, 0.0, 0.1f, "The specified sample has no valid sample rate."},
        {"rate NaN", 1, nan, 0.1f, "The specified sample has no valid sample rate."},
        {"NaN value", 1, kRate, std::numeric_limits<float>::quiet_NaN(),
         "The specified sample holds values that are not numbers."},
        {"infinite value", 1, kRate, std::numeric_limits<float>::infinity(),
         "The specified sample holds values that are not numbers."},
    };
    for (const Case& c : cases) {
        KAudioSample sample;
        sample.Setup(c.channels, 44100.0, 64, true);
        sample.SetSampleRate(c.rate);
        sample.GetChannel(0)[10] = c.value;
        try {
            SetCustomSample(generator, sample);
            ADD_FAILURE() << c.what;
        } catch (const KException& e) { EXPECT_EQ(e.Message().ToUtf8(), c.message) << c.what; }
        EXPECT_EQ(generator.Operations().customSample, kept) << c.what;
    }
    KAudioSample empty;
    EXPECT_THROW(SetCustomSample(generator, empty), KException);
    EXPECT_EQ(generator.Operations().customSample, kept);
}

// A 440 Hz sine read from a file is found to be A4; one period of it
// becomes the period sample, whose first harmonic dominates.
TEST(CustomSample, AnalysisOfA440HertzSineFindsA4) {
    TempFolder folder;
    folder.WriteFile("long.flac", SineFlac(0.5, 44100));
    for (int32_t mode : {0, 1, 2}) {
        KSignalGenerator generator;
        KHarmonicSettings& h = generator.Harmonics();
        LoadAudioFile(h.analysisSample, folder.K("long.flac"));
        h.detectionMode = mode;
        generator.AnalyseSamplePitch();
        const std::string status = h.statusText.ToUtf8();
        EXPECT_EQ(h.sampleAvailable, 1) << status;
        EXPECT_NE(status.find("Sample was analyzed successfully."), std::string::npos) << status;
        EXPECT_NE(status.find("(A4"), std::string::npos) << status;
        EXPECT_EQ(generator.GetMode(), 1);
        EXPECT_EQ(h.periodSample.GetLength(), KSignalGenerator::kPeriod);
        for (int32_t k = 1; k < 16; ++k)
            EXPECT_GT(h.sampleMagnitudes[0], 10.0f * h.sampleMagnitudes[k]) << mode << " " << k;
    }
}

TEST(CustomSample, AnalysisOfShortOrSilentSamplesFails) {
    struct Case {
        int32_t frames;
        const char* status;
    };
    for (const Case c :
         {Case{0, "Sample was not loaded or is too short."}, Case{8191, "Sample was not loaded or is too short."},
          Case{44100, "Unable to detect the sample pitch."}}) {
        KSignalGenerator generator;
        KHarmonicSettings& h = generator.Harmonics();
        if (c.frames > 0) h.analysisSample.Setup(1, kRate, c.frames, true);
        h.sampleMagnitudes[3] = 0.5f;
        generator.AnalyseSamplePitch();
        EXPECT_EQ(h.statusText.ToUtf8(), c.status) << c.frames;
        EXPECT_EQ(h.sampleAvailable, 0);
        EXPECT_EQ(h.sampleMagnitudes[3], 0.5f);
    }
}

TEST(CustomSample, ClearingKeepsTheSamplesAndPostsOneEdit) {
    struct Counter : KEventReceiver {
        int32_t calls = 0;
        int32_t On(const KEventPayload&) { return ++calls; }
    } counter;
    KSignalGenerator generator;
    generator.OnEdited.AddHandler(&counter, &Counter::On);
    KAudioSample sample;
    sample.Setup(1, kRate, 100, true);
    for (int32_t i = 0; i < 100; ++i)
        sample.GetChannel(0)[i] = 0.75f * static_cast<float>(std::sin(0.02 * std::numbers::pi * i));
    SetCustomSample(generator, sample);
    generator.ClearCustomSample();
    EXPECT_EQ(generator.Operations().customSamplePresent, 0);
    EXPECT_NEAR(Peak(generator), 0.75f, 0.01f);
    EXPECT_EQ(generator.OnEdited.PendingCount(), 1);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(counter.calls, 1);
}

}  // namespace

// "Averaging" counts the periods summed into the period sample, the last
// one weighted by its fraction: 2.5 sums three (1, 1, 0.5), 1.05 one, and
// 0.1 none, which leaves a silent period and no harmonics but a success.
TEST(CustomSample, AveragingTakesWholeAndPartPeriods) {
    struct Case {
        double averaging;
        int32_t periods;
    };
    for (const Case c : {Case{1.0, 1}, Case{2.5, 3}, Case{1.05, 1}, Case{0.1, 0}}) {
        SCOPED_TRACE(c.averaging);
        KSignalGenerator generator;
        KHarmonicSettings& h = generator.Harmonics();
        h.analysisSample.Setup(1, kRate, kRate, true);
        for (int32_t i = 0; i < kRate; ++i) h.analysisSample.GetChannel(0)[i] = static_cast<float>(Sine(i, 0.5));
        h.sampleAveraging = c.averaging;
        generator.AnalyseSamplePitch();
        ASSERT_EQ(h.sampleAvailable, 1);
        const std::string status = h.statusText.ToUtf8();
        const std::string lengthText = "length of a period ";
        const size_t at = status.find(lengthText);
        ASSERT_NE(at, std::string::npos) << status;
        const int32_t length = std::stoi(status.substr(at + lengthText.size()));
        // A period of the 440 Hz sine at 44.1 kHz is 100.23 samples.
        if (c.periods == 0)
            EXPECT_EQ(length, 0) << status;
        else
            EXPECT_NEAR(length, 100, 1) << status;
        const std::string analysed = "analyzed " + FormatTimeMs(double(length) * c.periods / kRate).ToUtf8();
        EXPECT_NE(status.find(analysed), std::string::npos) << status << " / " << analysed;
        float peak = 0.0f;
        for (int32_t i = 0; i < KSignalGenerator::kPeriod; ++i)
            peak = std::max(peak, std::fabs(h.periodSample.GetChannel(0)[i]));
        EXPECT_NEAR(peak, c.periods == 0 ? 0.0f : 1.0f, 1e-6f);
        if (c.periods == 0) {
            for (float m : h.sampleMagnitudes) ASSERT_EQ(m, 0.0f);
        }
    }
}
