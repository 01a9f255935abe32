// What happens to a display curve on its way to the pixels: tilt, gain,
// bands, the smoothing bank and its kernels, decibels, display levels and
// the resamplers.
#include "multiband/analyzer/curves/KSpectrumCurveSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/envelopes/KEnvelope.h"
#include "multiband/analyzer/curves/KSpectrumSmoother.h"
#include "support/SignalTestSupport.h"

namespace {

using Curve = std::vector<float>;
constexpr int32_t kN = KSpectrumCurveSettings::kPoints;

TEST(SpectrumCurve, SlopeTiltsAndGainScales) {
    struct Case {
        double slope, gain;
        double lastOverFirst;
    };
    for (const Case c : {Case{0.00005, 0.0, 1.0}, Case{3.0, 0.0, 31.15}, Case{-3.0, 6.0, 1.0 / 31.15}}) {
        KSpectrumCurveSettings s;
        s.slope = &c.slope;
        s.gain = &c.gain;
        Curve x(kN, 0.5f);
        s.Process(x.data());
        EXPECT_NEAR(x.back() / x.front(), c.lastOverFirst, 0.01 * c.lastOverFirst) << c.slope;
        EXPECT_NEAR(x.front(), 0.5 * std::pow(10.0, c.gain / 20.0), 1e-6) << c.slope;
    }
    // 0 dB of gain and no tilt leave every bit as it was.
    const double zero = 0.0;
    KSpectrumCurveSettings s;
    s.slope = &zero;
    s.gain = &zero;
    const Curve noise = testsupport::UniformNoise(kN, 4);
    Curve x = noise;
    s.Process(x.data());
    EXPECT_EQ(std::memcmp(x.data(), noise.data(), sizeof(float) * kN), 0);
}

TEST(SpectrumCurve, ViewTypesGroupIntoBandsAtTheirMaximum) {
    struct Case {
        int32_t type;
        int32_t bands;
        int32_t narrow, wide;
    };
    const Curve noise = testsupport::UniformNoise(kN, 9);
    for (const Case c : {Case{1, 30, 34, 35}, Case{2, 10, 102, 103}, Case{3, 0, 0, 0}}) {
        KSpectrumCurveSettings s;
        s.viewType = &c.type;
        Curve x = noise;
        s.Process(x.data());
        if (c.bands == 0) {
            EXPECT_EQ(x, noise);
            continue;
        }
        int32_t start = 0, count = 0;
        for (int32_t i = 1; i <= kN; ++i) {
            if (i < kN && x[static_cast<size_t>(i)] == x[static_cast<size_t>(start)]) continue;
            const int32_t width = i - start;
            EXPECT_TRUE(width == c.narrow || width == c.wide) << c.type << " " << start << " " << width;
            EXPECT_EQ(x[static_cast<size_t>(start)], *std::max_element(noise.begin() + start, noise.begin() + i));
            ++count;
            start = i;
        }
        EXPECT_EQ(count, c.bands);
    }
}

TEST(SmoothingKernel, WideKernelsConvolveByFftWithTheDirectResult) {
    const Curve x = testsupport::UniformNoise(kN, 2);
    for (const double width : {30.0, 31.0, 200.0}) {
        KSmoothingKernel k;
        k.SetWidth(width, 0.0);
        Curve viaFft(kN), direct(kN);
        k.Apply(x.data(), viaFft.data(), kN, true);
        EXPECT_EQ(k.FftLength() > 0, k.HalfWidth() >= 31) << width;
        k.Apply(x.data(), direct.data(), kN, false);
        for (int32_t i = 0; i < kN; ++i)
            ASSERT_NEAR(viaFft[static_cast<size_t>(i)], direct[static_cast<size_t>(i)], 1e-5) << i;
    }
}

TEST(SmoothingKernel, SummedTapsKeepAnIsolatedPeak) {
    KSmoothingKernel k;
    k.SetWidth(12.0, 0.0);
    Curve x(64, 0.0f);
    x[30] = 1.0f;
    Curve sum = x, mean = x;
    k.ApplySum(sum.data(), sum.data(), 64);
    k.Apply(mean.data(), mean.data(), 64, true);
    EXPECT_NEAR(sum[30], 1.0f, 1e-6f);
    EXPECT_GT(sum[31], 0.5f);
    EXPECT_LT(mean[30], 0.2f);
    // Padding repeats the ends: a constant curve stays constant.
    Curve c(64, 0.25f);
    k.Apply(c.data(), c.data(), 64, false);
    EXPECT_NEAR(c.front(), 0.25f, 1e-6f);
    EXPECT_NEAR(c.back(), 0.25f, 1e-6f);
}

TEST(SpectrumSmoother, EnvelopePicksTheKernelOfEachPoint) {
    struct Case {
        double value;
        float position;  // of F - 1 = 2
    };
    for (const Case c : {Case{0.0, 0.0f}, Case{1.0, 2.0f}, Case{0.5, 0.5f}}) {
        KSpectrumSmoother s;
        s.SetRange(12.8, 51.2);  // three kernels
        ASSERT_EQ(s.KernelCount(), 3);
        KEnvelope env;
        env.SetLine(c.value, c.value);
        s.SetEnvelope(&env);
        Curve x = testsupport::UniformNoise(kN, 3);
        Curve expect(kN);
        KSmoothingKernel k;
        k.SetWidth(c.value == 0.0 ? 12.8 : 51.2, 0.0);
        k.Apply(x.data(), expect.data(), kN, true);
        s.Apply(x.data(), x.data(), kN);
        EXPECT_FLOAT_EQ(s.Positions()[500], c.position) << c.value;
        if (c.value != 0.5) {
            for (int32_t i = 0; i < kN; ++i)
                ASSERT_NEAR(x[static_cast<size_t>(i)], expect[static_cast<size_t>(i)], 1e-6);
        }
    }
    // One kernel is applied whatever the envelope says.
    KSpectrumSmoother one;
    one.SetRange(51.2, 51.2);
    KEnvelope env;
    env.SetLine(1.0, 1.0);
    one.SetEnvelope(&env);
    Curve x(kN, 0.0f), y(kN, 0.0f);
    x[400] = y[400] = 1.0f;
    one.ApplyMaximized(x.data(), x.data(), kN);
    EXPECT_NEAR(x[400], 1.0f, 1e-6f);
    one.Apply(y.data(), y.data(), kN);
    EXPECT_LT(y[400], 0.1f);
}

TEST(SpectrumCurve, DecibelsAndDisplayLevels) {
    Curve x = {0.0f, 1.0f, static_cast<float>(std::pow(10.0, -30.0 / 20.0)), 2.0f};
    spectrumcurve::AmplitudeToDecibels(x.data(), 4);
    EXPECT_NEAR(x[0], -200.0f, 1e-3f);
    EXPECT_EQ(x[1], 0.0f);
    EXPECT_NEAR(x[2], -30.0f, 1e-4f);
    spectrumcurve::DecibelsToLevels(x.data(), 4, -60.0);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(x[1], 1.0f);
    EXPECT_NEAR(x[2], 0.5f, 1e-6f);
    EXPECT_EQ(x[3], 1.0f);
}

TEST(SpectrumCurve, ResamplerFollowsThePointsPerPixel) {
    using spectrumcurve::Resampler;
    Curve levels(kN, 0.0f);
    for (int32_t i = 0; i < 9; ++i) levels[static_cast<size_t>(100 + i)] = 0.1f * static_cast<float>(i);
    struct Case {
        double span;  // of the view, over 1024 pixels
        Resampler::Kind kind;
        int32_t halfWidth;
        float at104;  // the level read at point 104
    };
    const Case cases[] = {
        {0.5, Resampler::Linear, 0, 0.4f}, {2.0, Resampler::MaxOfTwo, 0, 0.5f}, {9.0, Resampler::WindowMax, 4, 0.8f}};
    for (const Case& c : cases) {
        const Resampler r = spectrumcurve::ChooseResampler(0.0, c.span, 0, 1023);
        EXPECT_EQ(r.kind, c.kind) << c.span;
        EXPECT_EQ(r.halfWidth, c.halfWidth) << c.span;
        EXPECT_NEAR(spectrumcurve::ReadLevel(levels.data(), 104.0 / 1023.0, r), c.at104, 1e-5f) << c.span;
    }
    const double nan = std::nan("");
    EXPECT_EQ(spectrumcurve::ChooseResampler(0.0, nan, 0, 1023).kind, Resampler::Linear);
    EXPECT_NEAR(spectrumcurve::ReadLevel(levels.data(), 104.5 / 1023.0, Resampler{}), 0.45f, 1e-5f);
}

}  // namespace
