#include "files/audio/SampleResampling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "io/audio/KAudioSample.h"
#include "support/ExpectThrows.h"

namespace {

void Fill(KAudioSample& s, int32_t channels, int32_t length, float (*f)(int32_t c, int32_t i)) {
    s.Setup(channels, 44100.0, length, false);
    for (int32_t c = 0; c < channels; ++c) {
        for (int32_t i = 0; i < length; ++i) s.GetChannel(c)[i] = f(c, i);
    }
}

TEST(SampleResampling, KernelTableRowsZeroEndAndTapSums) {
    const double* t = ResampleKernelTable();
    struct Row {
        int entry;
        double value;
    };
    for (const Row& r : {Row{0, 0.8314723729548406}, Row{64, 0.6124609274882937}, Row{128, 0.1586992324220288},
                         Row{256, -0.13174368939679199}, Row{384, 0.09437042038205042}, Row{640, 0.021746367042796304},
                         Row{1280, 0.006634270236629583}, Row{2304, 4.721331043794107e-06}, Row{2463, 0.0}}) {
        EXPECT_EQ(t[r.entry], r.value) << r.entry;
    }
    // The 37 taps of every phase, fractional ones included, sum to 1.
    for (int step = 0; step < 128 * 4; ++step) {
        const double b = step / 4.0, d = 128.0 - b;
        auto tap = [&](double x) {
            const double f = std::floor(x);
            const int i = static_cast<int>(f);
            return t[i] + (t[i + 1] - t[i]) * (x - f);
        };
        double sum = tap(b);
        for (int j = 0; j < 18; ++j) sum += tap(b + 128.0 * (j + 1)) + tap(d + 128.0 * j);
        ASSERT_NEAR(sum, 1.0, 1e-5) << b;
    }
}

TEST(SampleResampling, SameLengthChangesNothingAndLongerAllocatesNewMemory) {
    for (bool hq : {false, true}) {
        KAudioSample s;
        Fill(s, 2, 16, [](int32_t c, int32_t i) { return static_cast<float>(c + 1) * std::sin(0.3f * i); });
        s.SetName(KString("a.wav"));
        float* old = s.GetChannel(0);
        const float x3 = s.GetChannel(1)[3];
        Resample(s, 16, hq, true);
        EXPECT_EQ(s.GetChannel(0), old);
        EXPECT_EQ(s.GetChannel(1)[3], x3);
        Resample(s, 32, hq, false);
        EXPECT_EQ(s.GetLength(), 32);
        EXPECT_EQ(s.GetChannelArrayCount(), 2);
        EXPECT_EQ(s.GetSampleRate(), 44100.0);
        EXPECT_FALSE(s.HasExternalBuffers());
        EXPECT_EQ(s.GetName(), KString("a.wav"));
        EXPECT_EQ(s.GetChannel(0)[32], 0.0f);  // the guard floats of a sample's own block
    }
}

TEST(SampleResampling, ConstantSignalsKeepTheirLevelAndGainScales) {
    for (bool hq : {false, true}) {
        KAudioSample s;
        Fill(s, 1, 4000, [](int32_t, int32_t) { return 0.5f; });
        Resample(s, 8192, hq, false);
        for (int32_t i = 100; i < 8000; ++i) ASSERT_NEAR(s.GetChannel(0)[i], 0.5f, 1e-5f) << hq << " " << i;
        Resample(s, 4096, hq, true);  // ratio 2: the values double
        for (int32_t i = 100; i < 3900; ++i) ASSERT_NEAR(s.GetChannel(0)[i], 1.0f, 2e-5f) << hq << " " << i;
    }
    KAudioSample s;
    testsupport::ExpectThrows([&] { Resample(s, -1, true, false); }, "Invalid sample length.", 2);
}

TEST(SampleResampling, VariableRateReadZeroesOutsideTheSource) {
    KAudioSample source, out;
    Fill(source, 1, 100, [](int32_t, int32_t i) { return static_cast<float>(i); });
    out.Setup(1, 44100.0, 120, false);
    for (int32_t i = 0; i < 120; ++i) out.GetChannel(0)[i] = -7.0f;
    const double end = ReadSampleVariableRate(out, 0, 120, source, 0.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, false);
    EXPECT_EQ(end, 99.0);
    EXPECT_EQ(out.GetChannel(0)[10], 10.0f);
    EXPECT_EQ(out.GetChannel(0)[97], 97.0f);
    // Outputs 0 .. 98 lie within the source: the last one is its last frame.
    EXPECT_EQ(out.GetChannel(0)[98], 98.0f);
    for (int32_t i = 99; i < 120; ++i) EXPECT_EQ(out.GetChannel(0)[i], 0.0f) << i;

    for (int32_t i = 0; i < 120; ++i) out.GetChannel(0)[i] = -7.0f;
    ReadSampleVariableRate(out, 0, 10, source, -2.5, 1.0, 1.0f, 0.0f, 1.0f, nullptr, false);
    EXPECT_EQ(out.GetChannel(0)[0], 0.0f);
    EXPECT_EQ(out.GetChannel(0)[2], 0.0f);
    // Position 0.5, the first interpolated output: the reader repeats frame 0
    // for the missing neighbour, so the cubic gives 0.4375 on the ramp.
    EXPECT_EQ(out.GetChannel(0)[3], 0.4375f);

    for (int32_t i = 0; i < 120; ++i) out.GetChannel(0)[i] = 1.0f;
    ReadSampleVariableRate(out, 0, 120, source, -2.0, 1.0, 2.0f, 0.0f, 1.0f, nullptr, true);
    EXPECT_EQ(out.GetChannel(0)[0], 1.0f);    // before the source: untouched
    EXPECT_EQ(out.GetChannel(0)[12], 21.0f);  // 1 + 2 * 10
    EXPECT_EQ(out.GetChannel(0)[110], 1.0f);  // past the end: untouched
}

// The cubic path reads up to the last frame: at half steps the outputs at
// 98 and 98.5 are there (the missing tap past the end is the last frame),
// and only those past the readable count are 0.
TEST(SampleResampling, TheCubicPathKeepsTheLastFrames) {
    KAudioSample s;
    Fill(s, 1, 100, [](int32_t, int32_t i) { return static_cast<float>(i); });
    Resample(s, 200, false, false);
    const float* out = s.GetChannel(0);
    EXPECT_EQ(out[195], 97.5f);
    EXPECT_EQ(out[196], 98.0f);
    EXPECT_EQ(out[197], 98.5625f);  // Catmull-Rom over 97, 98, 99, 99 at one half
    EXPECT_EQ(out[198], 0.0f);
    EXPECT_EQ(out[199], 0.0f);
    // Two frames: the first one only (one readable output at step 1).
    KAudioSample two, into;
    Fill(two, 1, 2, [](int32_t, int32_t i) { return 3.0f + static_cast<float>(i); });
    into.Setup(1, 44100.0, 4, false);
    EXPECT_EQ(ReadSampleVariableRate(into, 0, 4, two, 0.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, false), 1.0);
    EXPECT_EQ(into.GetChannel(0)[0], 3.0f);
    EXPECT_EQ(into.GetChannel(0)[1], 0.0f);
}

TEST(SampleResampling, ChannelLayoutsGainCurveAndLongReads) {
    KAudioSample mono, stereo;
    Fill(mono, 1, 3000, [](int32_t, int32_t i) { return std::sin(0.01f * i); });
    stereo.Setup(2, 44100.0, 2500, true);
    ReadSampleVariableRate(stereo, 0, 2500, mono, 1.0, 1.0, 0.5f, 0.0f, 1.0f, nullptr, false);
    for (int32_t i = 0; i < 2500; ++i) {
        ASSERT_EQ(stereo.GetChannel(0)[i], stereo.GetChannel(1)[i]);
        ASSERT_NEAR(stereo.GetChannel(0)[i], 0.5f * std::sin(0.01f * (i + 1)), 1e-5f) << i;
    }
    // Hard right: the left channel is silent.
    ReadSampleVariableRate(stereo, 0, 100, mono, 1.0, 1.0, 1.0f, 1.0f, 1.0f, nullptr, false);
    for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(stereo.GetChannel(0)[i], 0.0f);

    KEnvelope curve;
    KEnvelopePoint a(0.0, 0.0, 0.0), b(100.0, 1.0, 0.0);
    a.type = b.type = 1;
    curve.minX = 0.0;
    curve.maxX = 100.0;
    curve.AddPoint(a);
    curve.AddPoint(b);
    curve.Changed();
    KEnvelopeEvaluator evaluator;
    curve.Evaluate(evaluator);
    KAudioSample flat, out;
    Fill(flat, 1, 200, [](int32_t, int32_t) { return 1.0f; });
    out.Setup(3, 44100.0, 50, true);
    ReadSampleVariableRate(out, 0, 50, flat, 0.0, 2.0, 0.5f, 0.0f, 1.0f, &evaluator, false);
    for (int32_t c = 0; c < 3; ++c) EXPECT_NEAR(out.GetChannel(c)[25], 0.5f * curve.GetValueAt(50.0), 1e-6) << c;
}

}  // namespace
