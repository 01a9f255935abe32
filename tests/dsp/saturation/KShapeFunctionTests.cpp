#include "dsp/saturation/KShapeFunction.h"
#include "dsp/saturation/SaturationAntialiasing.h"
#include "dsp/simd/waveshapers/Waveshaper.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace SimdKernels;

namespace {

KShapeFunction Made(uint32_t type, double amount, bool normalize = true, bool antialias = false) {
    KShapeFunction s;
    s.Setup(type, amount, normalize, antialias);
    return s;
}

// Shapes a block in place through Process with fixed settings.
std::vector<float> ProcessFixed(KShapeFunction& shape, std::vector<float> x, double gain = 1.0, double even = 0.0,
                                double mix = 1.0) {
    KShapeState state;
    float* out[1] = {x.data()};
    const float* in[1] = {x.data()};
    shape.Process(&state, in, out, static_cast<int32_t>(x.size()), 1, false, mix, 0.0, gain, 0.0, even, 0.0);
    return x;
}

// The kernel is one of a family's builds: whichever the processor runs.
#define EXPECT_KERNEL_OF(kernel, Name)                                                       \
    EXPECT_TRUE((kernel) == Waveshaper##Name##_Sse || (kernel) == Waveshaper##Name##_Avx2 || \
                (kernel) == Waveshaper##Name##_Avx512)                                       \
        << #Name

}  // namespace

TEST(KShapeFunction, StartsAsNormalisedSine) {
    KShapeFunction s;
    EXPECT_EQ(s.Parameters.ShapeType, 0u);
    EXPECT_EQ(s.Parameters.Antialiased, 0);
    EXPECT_EQ(s.Parameters.Normalize, 1);
    EXPECT_EQ(s.Parameters.Mix, 1.0f);
    EXPECT_KERNEL_OF(s.ShapeKernel, Sine);
}

TEST(KShapeFunction, CurveHeightsAndGains) {
    struct Case {
        uint32_t type;
        double amount;
        double height, gain;
    };
    const Case cases[] = {
        {0, 0.0, 0.636620, 1.570796}, {1, 0.0, 0.606957, 1.647563}, {7, 0.0, 0.606957, 1.647563},
        {2, 0.0, 0.5, 2.0},           {3, 0.0, 0.5, 2.0},           {4, 0.0, 0.317123, 3.153348},
        {5, 0.0, 0.333333, 3.0},      {6, 0.0, 0.224880, 4.446809}, {8, 0.0, 0.224880, 4.446809},
        {0, 0.5, 0.318310, 1.222031},
    };
    for (const Case& c : cases) {
        const KShapeFunction s = Made(c.type, c.amount);
        EXPECT_NEAR(s.Parameters.CurveHeight, c.height, 2e-6) << "type " << c.type;
        EXPECT_NEAR(s.Parameters.Gain, c.gain, 2e-5) << "type " << c.type;
        EXPECT_EQ(s.Parameters.SaturationLevel, 1.0f);
    }
    // Not normalising: unit gain, and the level is the curve's own full scale.
    const KShapeFunction raw = Made(0, 0.5, false);
    EXPECT_EQ(raw.Parameters.Gain, 1.0f);
    EXPECT_NEAR(raw.Parameters.SaturationLevel, 0.5 + 0.318310, 2e-6);
}

TEST(KShapeFunction, FullScaleGivesOneForEveryNormalisedType) {
    for (uint32_t type = 0; type <= 8; ++type) {
        KShapeFunction s = Made(type, 0.0);
        const std::vector<float> y = ProcessFixed(s, {1.0f, -1.0f, 1e-4f, 1.0f, 1.0f});
        if (type < 7) {
            EXPECT_EQ(y[0], 1.0f) << "type " << type;
            EXPECT_EQ(y[1], -1.0f) << "type " << type;
        } else {
            EXPECT_NEAR(y[0], 1.0f, 1e-6f) << "type " << type;
        }
        // Small inputs are multiplied by the gain, the slope at the origin.
        EXPECT_NEAR(y[2], 1e-4f * s.Parameters.Gain, 3e-4f * y[2]) << "type " << type;
        KShapeState st;
        EXPECT_NEAR(s.ProcessSample(s, &st, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(KShapeFunction, KneeIsLinearBelowTheThresholdAndMeetsTheCurve) {
    KShapeFunction s = Made(0, 0.5);
    EXPECT_KERNEL_OF(s.ShapeKernel, SineKnee);
    const std::vector<float> y = ProcessFixed(s, {0.25f, 0.4999f, 0.5f, 0.5001f, 1.0f});
    EXPECT_FLOAT_EQ(y[0], 0.25f * 1.222031f);
    EXPECT_NEAR(y[1], y[2], 2e-4f);
    EXPECT_NEAR(y[3], y[2], 2e-4f);
    EXPECT_EQ(y[4], 1.0f);
}

TEST(KShapeFunction, SetupReturnsEarlyWhenNothingChanged) {
    KShapeFunction s = Made(4, 0.25);
    s.Parameters.Gain = 123.0f;  // would be recomputed by any real change
    s.Setup(4, 0.25, true, false);
    EXPECT_EQ(s.Parameters.Gain, 123.0f);
    s.Setup(4, 0.25 + 5e-11, true, false);
    EXPECT_EQ(s.Parameters.Gain, 123.0f);
    s.Setup(4, 0.26, true, false);
    EXPECT_NE(s.Parameters.Gain, 123.0f);
}

TEST(KShapeFunction, AntialiasingOnlyWithoutKneeBelowTypeSevenAndWithTheSwitch) {
    EXPECT_EQ(Made(0, 0.5, true, true).Parameters.Antialiased, 0);
    EXPECT_KERNEL_OF(Made(0, 0.5, true, true).ShapeKernel, SineKnee);
    EXPECT_EQ(Made(7, 0.0, true, true).Parameters.Antialiased, 0);
    // The fold cubic of whichever build runs: the wide builds have their own.
    EXPECT_KERNEL_OF(Made(7, 0.0, true, true).ShapeKernel, CubicFold);

    const KShapeFunction aa = Made(4, 0.0, true, true);
    EXPECT_EQ(aa.Parameters.Antialiased, 1);
    EXPECT_KERNEL_OF(aa.ShapeKernel, TanhAntialiased);
    // Gain = OutputScale / CurveHeight = 1 / tanh(pi).
    EXPECT_NEAR(aa.Parameters.Gain, 1.0 / std::tanh(M_PI), 1e-6);

    SaturationAntialiasing.store(0);
    const KShapeFunction off = Made(4, 0.0, true, true);
    SaturationAntialiasing.store(1);
    EXPECT_EQ(off.Parameters.Antialiased, 0);
    EXPECT_KERNEL_OF(off.ShapeKernel, Tanh);
}

TEST(KShapeFunction, AntialiasedFullScaleAndSampleOperationsAgreeWithTheKernel) {
    for (uint32_t type = 0; type <= 6; ++type) {
        KShapeFunction s = Made(type, 0.0, true, true);
        const std::vector<float> x = {0.2f, 0.7f, 1.5f, 2.0f, -0.4f, -3.0f, -3.0f};
        const std::vector<float> block = ProcessFixed(s, x);
        EXPECT_NEAR(block[3], 1.0f, 1e-6f) << "type " << type;  // two samples beyond full scale
        KShapeState st;
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_EQ(s.ProcessSample(s, &st, x[i]), block[i]) << "type " << type << " i " << i;
    }
}

TEST(KShapeFunction, TypeNinePassesThrough) {
    KShapeFunction s = Made(9, 0.0);
    const std::vector<float> x = {0.3f, -2.0f, 5.0f};
    EXPECT_EQ(ProcessFixed(s, x), x);
    std::vector<float> out(3, 0.0f);
    KShapeState st;
    s.ProcessChannel(&st, x.data(), out.data(), 3, 1.0, 0.0);
    EXPECT_EQ(out, x);
    s.ProcessChannel(&st, x.data(), out.data(), 3, 0.2, 0.1);
    EXPECT_EQ(out, x);
    EXPECT_EQ(s.CurveValue(s, &st, 5.0f), 5.0f);
}

TEST(KShapeFunction, ProcessAppliesGainBeforeTheCurve) {
    const std::vector<float> x = {0.1f, -0.2f, 0.3f, 0.05f, -0.6f};
    KShapeFunction a = Made(5, 0.0);
    std::vector<float> scaled;
    for (float v : x) scaled.push_back(v * 0.5f);
    EXPECT_EQ(ProcessFixed(a, x, 0.5), ProcessFixed(a, scaled, 1.0));

    // Out of place: the inputs stay untouched and the outputs hold the result.
    KShapeState st[2];
    std::vector<float> l = x, r = x, lo(5), ro(5);
    const float* in[2] = {l.data(), r.data()};
    float* out[2] = {lo.data(), ro.data()};
    a.Process(st, in, out, 5, 2, false, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(l, x);
    EXPECT_EQ(lo, ProcessFixed(a, x));
    EXPECT_EQ(ro, lo);
}

TEST(KShapeFunction, RampedProcessMatchesPerSampleSettings) {
    KShapeFunction s = Made(1, 0.3);
    const std::vector<float> x = {0.9f, -0.8f, 0.7f, 0.2f, -1.5f, 0.6f};
    std::vector<float> y = x;
    KShapeState st;
    const float* in[1] = {y.data()};
    float* out[1] = {y.data()};
    s.Process(&st, in, out, 6, 1, true, 0.5, 0.1, 2.0, -0.2, 0.0, 0.05);
    for (int i = 0; i < 6; ++i) {
        KShapeFunction ref = Made(1, 0.3);
        ref.Parameters.Mix = static_cast<float>(0.5 + 0.1 * i);
        ref.Parameters.EvenHarmonics = static_cast<float>(0.05 * i);
        const float xi = static_cast<float>(2.0 - 0.2 * i) * x[i];
        EXPECT_NEAR(y[i], ref.ProcessSample(ref, &st, xi), 1e-6f) << i;
    }
    // Gain ramp without the ramp switch: gain glides, then the kernel runs.
    std::vector<float> g = x;
    out[0] = g.data();
    in[0] = g.data();
    s.Process(&st, in, out, 6, 1, false, 1.0, 0.0, 1.0, 0.1, 0.0, 0.0);
    for (int i = 0; i < 6; ++i) {
        KShapeFunction ref = Made(1, 0.3);
        EXPECT_NEAR(g[i], ref.ProcessSample(ref, &st, x[i] * static_cast<float>(1.0 + 0.1 * i)), 1e-6f);
    }
}

// A gliding block is the sample-by-sample walk of the one-sample operation,
// bit for bit, whether a glide kernel runs it (in runs, wide or base) or the
// walk itself (antialiased, pass-through): for every curve family, knee and
// fold, lengths across the kernel's runs, in place and apart, inputs with
// NaN, infinities and signed zeros; the shape keeps the last sample's
// amounts.
TEST(KShapeFunction, GlidingProcessIsTheSampleWalkBitForBit) {
    struct Case {
        uint32_t type;
        double amount;
        bool antialias;
    };
    const Case cases[] = {{1, 0.0, false}, {1, 0.3, false}, {7, 0.0, false}, {7, 0.25, false},
                          {2, 0.0, false}, {2, 0.4, false}, {0, 0.0, false}, {4, 0.2, false},
                          {8, 0.0, false}, {3, 0.0, true},  {9, 0.0, false}};
    const uint8_t was = SaturationAntialiasing.exchange(1);
    for (const Case& c : cases) {
        for (int32_t n : {1, 2, 7, 256, 257, 600, 601}) {
            for (bool inPlace : {false, true}) {
                // Two channels, each with its own signal and memory.
                std::vector<float> x[2];
                for (int k = 0; k < 2; ++k) {
                    x[k].resize(static_cast<size_t>(n));
                    for (int32_t i = 0; i < n; ++i)
                        x[k][static_cast<size_t>(i)] =
                            (1.6f - 0.9f * k) * std::sin(0.37f * i + k) * (i % 5 == 0 ? -1.0f : 1.0f);
                }
                if (n > 5) {
                    x[0][1] = -0.0f;
                    x[0][2] = std::numeric_limits<float>::infinity();
                    x[1][3] = std::numeric_limits<float>::quiet_NaN();
                    x[1][4] = -std::numeric_limits<float>::infinity();
                }
                // Everything moving, or the mix alone (still ramps from a
                // signed zero).
                const bool all = n % 2 == 1;
                const double mixStart = 0.2, mixStep = 0.7 / n, gainStart = 1.3, gainStep = all ? -0.4 / n : 0.0;
                const double evenStart = all ? 0.05 : -0.0, evenStep = all ? 0.9 / n : 0.0;
                KShapeFunction shape = Made(c.type, c.amount, true, c.antialias);
                std::vector<float> src[2] = {x[0], x[1]};
                std::vector<float> sep[2] = {std::vector<float>(static_cast<size_t>(n)),
                                             std::vector<float>(static_cast<size_t>(n))};
                float* out[2] = {inPlace ? src[0].data() : sep[0].data(), inPlace ? src[1].data() : sep[1].data()};
                const float* in[2] = {src[0].data(), src[1].data()};
                KShapeState st[2];
                shape.Process(st, in, out, n, 2, true, mixStart, mixStep, gainStart, gainStep, evenStart, evenStep);

                for (int k = 0; k < 2; ++k) {
                    KShapeFunction ref = Made(c.type, c.amount, true, c.antialias);
                    KShapeState rs;
                    std::vector<float> expected(static_cast<size_t>(n));
                    double mix = mixStart, gain = gainStart, even = evenStart;
                    for (int32_t i = 0; i < n; ++i) {
                        ref.Parameters.Mix = static_cast<float>(mix);
                        ref.Parameters.EvenHarmonics = static_cast<float>(even);
                        expected[static_cast<size_t>(i)] =
                            ref.ProcessSample(ref, &rs, static_cast<float>(gain) * x[k][static_cast<size_t>(i)]);
                        mix += mixStep;
                        even += evenStep;
                        gain += gainStep;
                    }
                    const std::vector<float>& got = inPlace ? src[k] : sep[k];
                    EXPECT_EQ(std::memcmp(got.data(), expected.data(), sizeof(float) * static_cast<size_t>(n)), 0)
                        << "type " << c.type << " amount " << c.amount << " n " << n << " channel " << k
                        << (inPlace ? " in place" : "");
                    EXPECT_EQ(shape.Parameters.Mix, ref.Parameters.Mix);
                    EXPECT_EQ(shape.Parameters.EvenHarmonics, ref.Parameters.EvenHarmonics);
                    if (!inPlace) {
                        EXPECT_EQ(std::memcmp(src[k].data(), x[k].data(), sizeof(float) * static_cast<size_t>(n)), 0);
                    }
                }
            }
        }
    }
    SaturationAntialiasing.store(was);
}

TEST(KShapeFunction, GlidingMixKeepsTheLastSamplesValue) {
    KShapeFunction s = Made(0, 0.0);
    std::vector<float> x(10, 0.5f);
    KShapeState st;
    s.ProcessChannel(&st, x.data(), x.data(), 10, 0.0, 0.1);
    EXPECT_FLOAT_EQ(s.Parameters.Mix, 0.9f);
    EXPECT_EQ(x[0], 0.5f);  // mix 0: dry
}

TEST(KShapeFunction, ProcessingAllocatesNothing) {
    KShapeFunction s = Made(4, 0.0, true, true);
    std::vector<float> l(512, 0.25f), r(512, -0.5f);
    KShapeState st[2];
    const float* in[2] = {l.data(), r.data()};
    float* out[2] = {l.data(), r.data()};
    testsupport::AllocationCounter counter;
    s.Setup(2, 0.2, true, false);
    s.Process(st, in, out, 512, 2, false, 0.8, 0.0, 1.5, 0.0, 0.1, 0.0);
    s.Process(st, in, out, 512, 2, true, 0.8, 0.001, 1.5, 0.001, 0.1, 0.0);
    s.ProcessChannel(st, l.data(), l.data(), 512, 0.5, 0.0);
    EXPECT_EQ(counter.Allocations(), 0u);
}

#undef EXPECT_KERNEL_OF
