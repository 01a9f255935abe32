#include "dsp/simd/waveshapers/Waveshaper.h"
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"
#include "dsp/simd/waveshapers/WaveshaperMath.h"
#include "support/SimdTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

using namespace SimdKernels;

namespace {

// Parameters of a normalised curve of the given type at threshold a, built
// the way the shape function derives them.
KShapeParameters Normalised(int type, float a = 0.0f) {
    const int row = type == 7 ? 1 : type == 8 ? 6 : type;
    KShapeParameters p;
    p.Mix = 1.0f;
    p.EvenHarmonics = 0.0f;
    p.Amount = a;
    p.ShapeType = static_cast<uint32_t>(type);
    p.Antialiased = 0;
    const float span = a > 1e-8f ? 1.0f / (1.0f - a) : 1.0f;
    p.InverseSpan = span;
    p.InputScale = span * waveshaper::kInputFactor[row];
    p.OutputScale = (a > 1e-8f ? 1.0f - a : 1.0f) * waveshaper::kOutputFactor[row];
    if (row == 2) p.InputScale = span;
    if (row == 3) {
        p.InputScale = span;
        p.OutputScale = a > 1e-8f ? 1.0f - a : 1.0f;
    }
    const float d = 1.0f - a;
    float h;
    switch (row) {
    case 0: h = waveshaper::CurvePart<0>(p, d); break;
    case 1: h = waveshaper::CurvePart<1>(p, d); break;
    case 2: h = waveshaper::CurvePart<2>(p, d); break;
    case 3: h = waveshaper::CurvePart<3>(p, d); break;
    case 4: h = waveshaper::CurvePart<4>(p, d); break;
    case 5: h = waveshaper::CurvePart<5>(p, d); break;
    default: h = waveshaper::CurvePart<6>(p, d); break;
    }
    p.CurveHeight = h;
    p.Gain = 1.0f / (a + h);
    p.SaturationLevel = 1.0f;
    return p;
}

std::vector<float> Shape(WaveshaperKernel k, const KShapeParameters& p, std::vector<float> x) {
    KShapeState s;
    k(&p, &s, x.data(), x.data(), static_cast<int32_t>(x.size()));
    return x;
}

float ShapeOne(WaveshaperKernel k, const KShapeParameters& p, float x) { return Shape(k, p, {x})[0]; }

}  // namespace

class WaveshaperSlot : public simdtest::FreshTable {};

TEST_F(WaveshaperSlot, DispatchesOnFirstCallAndEachLevelSelectsItsBuildsKernels) {
    EXPECT_EQ(SimdKernelTable::Load(SimdSlot::WaveshaperSelect), SimdEntryOf(WaveshaperSelect_Dispatch));
    const WaveshaperKernel first = WaveshaperSelect(0, 1, 0, 4);
    EXPECT_TRUE(first == WaveshaperTanhKnee_Sse || first == WaveshaperTanhKnee_Avx2 ||
                first == WaveshaperTanhKnee_Avx512);
    const SimdEntry installed = SimdKernelTable::Load(SimdSlot::WaveshaperSelect);
    EXPECT_TRUE(installed == SimdEntryOf(WaveshaperSelect_Sse) || installed == SimdEntryOf(WaveshaperSelect_Avx2) ||
                installed == SimdEntryOf(WaveshaperSelect_Avx512));
    const struct {
        int level;
        WaveshaperKernel atanAntialiased;
    } levels[] = {
        {6, WaveshaperAtanAntialiased_Sse}, {8, WaveshaperAtanAntialiased_Avx2}, {9, WaveshaperAtanAntialiased_Avx512}};
    for (const auto& l : levels) {
        UseLevel(l.level);
        EXPECT_EQ(WaveshaperSelect(1, 0, 0, 8), l.atanAntialiased) << "level " << l.level;
    }
    UseLevel(8);
    WaveshaperSelect(0, 0, 0, 0);
    EXPECT_EQ(SimdKernelTable::Load(SimdSlot::WaveshaperSelect), SimdEntryOf(WaveshaperSelect_Avx2));
}

TEST_F(WaveshaperSlot, WideBuildsHandOutTheirOwnKernelsAndTheAvx2AntialiasedSineAndRational) {
    struct Case {
        uint8_t aa, knee, fold;
        int32_t type;
        WaveshaperKernel avx2, avx512;
    };
    const Case cases[] = {
        // Antialias decides alone: type 7 is the cubic row whatever the knee and fold.
        {1, 1, 1, 7, WaveshaperCubicAntialiased_Avx2, WaveshaperCubicAntialiased_Avx512},
        {1, 0, 1, 7, WaveshaperCubicAntialiased_Avx2, WaveshaperCubicAntialiased_Avx512},
        {1, 0, 0, 0, WaveshaperSineAntialiased_Avx2, WaveshaperSineAntialiased_Avx2},
        {1, 1, 0, 3, WaveshaperRationalAntialiased_Avx2, WaveshaperRationalAntialiased_Avx2},
        {1, 0, 0, 5, WaveshaperPadeAntialiased_Avx2, WaveshaperPadeAntialiased_Avx512},
        // Type 8 with fold and no knee: the arctangent fold kernel.
        {0, 0, 1, 8, WaveshaperAtanFold_Avx2, WaveshaperAtanFold_Avx512},
        {0, 1, 1, 8, WaveshaperAtanKneeFold_Avx2, WaveshaperAtanKneeFold_Avx512},
        {0, 0, 0, 0, WaveshaperSine_Avx2, WaveshaperSine_Avx512},
        {0, 1, 0, 1, WaveshaperCubicKnee_Avx2, WaveshaperCubicKnee_Avx512},
        {0, 0, 1, 2, WaveshaperParabolaFold_Avx2, WaveshaperParabolaFold_Avx512},
        {0, 1, 1, 3, WaveshaperRationalKneeFold_Avx2, WaveshaperRationalKneeFold_Avx512},
        {0, 1, 0, 4, WaveshaperTanhKnee_Avx2, WaveshaperTanhKnee_Avx512},
        {0, 0, 0, 5, WaveshaperPade_Avx2, WaveshaperPade_Avx512},
        {0, 1, 0, 6, WaveshaperAtanKnee_Avx2, WaveshaperAtanKnee_Avx512},
        {0, 0, 0, 9, nullptr, nullptr},
        {1, 1, 1, 9, nullptr, nullptr},
        {0, 0, 0, -1, nullptr, nullptr},
        {1, 0, 1, -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WaveshaperSelect_Avx2(c.aa, c.knee, c.fold, c.type), c.avx2) << "type " << c.type;
        EXPECT_EQ(WaveshaperSelect_Avx512(c.aa, c.knee, c.fold, c.type), c.avx512) << "type " << c.type;
    }
}

TEST_F(WaveshaperSlot, WidePolynomialKernelsEqualTheBaseBitForBit) {
    // Inputs across the knee, full scale, the fold's periods and the range
    // where folding gives up, on the parameters the shape function derives.
    std::vector<float> x = {0.0f, -0.0f,  0.05f, -0.29f, 0.31f, 0.5f,  -0.99f,  1.0f,   -1.0f, 1.37f,
                            2.5f, -3.75f, 7.0f,  2.2e9f, -3e9f, 1e30f, -1e-30f, 0.123f, 0.9f,  -0.6f};
    for (int i = 0; i < 19; ++i) x.push_back(1.9f * std::sin(0.37f * static_cast<float>(i)));
    const auto machine = simdtest::MachineLevel();
    for (int type : {1, 2, 7})
        for (int variant = 0; variant < 4; ++variant)
            for (float even : {0.0f, 0.3f}) {
                KShapeParameters p = Normalised(type, variant >= 2 ? 0.35f : 0.0f);
                p.EvenHarmonics = even;
                p.Mix = 0.7f;
                const uint8_t knee = variant >= 2, fold = variant & 1;
                const std::vector<float> base = Shape(WaveshaperSelect_Sse(0, knee, fold, type), p, x);
                for (int level : {8, 9}) {
                    if (level > machine) continue;
                    UseLevel(level);
                    const std::vector<float> wide = Shape(WaveshaperSelect(0, knee, fold, type), p, x);
                    for (size_t i = 0; i < x.size(); ++i)
                        EXPECT_EQ(std::bit_cast<uint32_t>(wide[i]), std::bit_cast<uint32_t>(base[i]))
                            << "type " << type << " variant " << variant << " even " << even << " level " << level
                            << " x " << x[i];
                }
            }
}

TEST(WaveshaperSelect, ChoosesRowAndVariant) {
    struct Case {
        uint8_t aa, knee, fold;
        int32_t type;
        WaveshaperKernel expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, WaveshaperSine_Sse},
        {0, 0, 1, 0, WaveshaperSineFold_Sse},
        {0, 1, 0, 0, WaveshaperSineKnee_Sse},
        {0, 2, 7, 0, WaveshaperSineKneeFold_Sse},  // any nonzero flag is set
        {1, 1, 1, 0, WaveshaperSineAntialiased_Sse},
        {0, 0, 0, 7, WaveshaperCubic_Sse},  // type 7 with the fold bit clear: plain cubic
        {0, 0, 1, 7, WaveshaperCubicFold_Sse},
        {0, 1, 1, 8, WaveshaperAtanKneeFold_Sse},
        {1, 0, 0, 8, WaveshaperAtanAntialiased_Sse},
        {0, 0, 0, 2, WaveshaperParabola_Sse},
        {0, 1, 0, 3, WaveshaperRationalKnee_Sse},
        {1, 0, 0, 4, WaveshaperTanhAntialiased_Sse},
        {0, 0, 1, 5, WaveshaperPadeFold_Sse},
        {0, 0, 0, 9, nullptr},
        {1, 0, 0, 1000, nullptr},
        {0, 0, 0, -1, nullptr},  // compared unsigned
    };
    for (const Case& c : cases)
        EXPECT_EQ(WaveshaperSelect_Sse(c.aa, c.knee, c.fold, c.type), c.expected) << "type " << c.type;
}

TEST(WaveshaperKernels, FoldMirrorsOddAndRepeatsEvenIntegerParts) {
    for (int type = 0; type <= 8; ++type) {
        const KShapeParameters p = Normalised(type);
        const WaveshaperKernel fold = WaveshaperSelect_Sse(0, 0, 1, type);
        // A four-wide group, and the same inputs one by one.
        const std::vector<float> in = {1.25f, 2.25f, 3.0f, -1.25f};
        const std::vector<float> group = Shape(fold, p, in);
        const std::vector<float> ref = Shape(fold, p, {0.75f, 0.25f, 1.0f, -0.75f});
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(group[i], ref[i], 1e-6f) << "type " << type << " lane " << i;
            EXPECT_NEAR(ShapeOne(fold, p, in[i]), ref[i], 1e-6f) << "type " << type << " lane " << i;
        }
        EXPECT_NEAR(ref[3], -ref[0], 1e-7f);  // negative input: negated result
    }
}

TEST(WaveshaperKernels, ZeroStaysZeroInEveryVariant) {
    for (int type = 0; type <= 6; ++type)
        for (int variant = 0; variant < 4; ++variant) {
            KShapeParameters p = Normalised(type, variant >= 2 ? 0.3f : 0.0f);
            p.EvenHarmonics = 0.7f;
            const WaveshaperKernel k = WaveshaperSelect_Sse(0, variant >= 2, variant & 1, type);
            for (float y : Shape(k, p, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}))
                EXPECT_EQ(y, 0.0f) << "type " << type << " variant " << variant;
        }
}

TEST(WaveshaperKernels, FourWideGroupsMatchOneByOne) {
    std::vector<float> x;
    for (int i = 0; i < 23; ++i) x.push_back(std::sin(0.7f * i) * 2.7f);
    for (int type = 0; type <= 8; ++type)
        for (int variant = 0; variant < 4; ++variant) {
            KShapeParameters p = Normalised(type, variant >= 2 ? 0.4f : 0.0f);
            p.EvenHarmonics = 0.25f;
            p.Mix = 0.8f;
            const WaveshaperKernel k = WaveshaperSelect_Sse(0, variant >= 2, variant & 1, type);
            const std::vector<float> block = Shape(k, p, x);
            const bool quotient = type == 3 || type == 5;
            for (size_t i = 0; i < x.size(); ++i) {
                const float one = ShapeOne(k, p, x[i]);
                if (quotient)
                    EXPECT_NEAR(block[i], one, 2e-6f * std::fabs(one) + 1e-7f);
                else
                    EXPECT_EQ(block[i], one) << "type " << type << " variant " << variant << " i " << i;
            }
        }
}

TEST(WaveshaperKernels, FullScaleMeetsSaturationLevelAndKneeIsContinuous) {
    for (int type = 0; type <= 6; ++type) {
        const KShapeParameters plain = Normalised(type);
        const WaveshaperKernel k = WaveshaperSelect_Sse(0, 0, 0, type);
        EXPECT_EQ(ShapeOne(k, plain, 1.0f), 1.0f);
        EXPECT_EQ(ShapeOne(k, plain, -7.0f), -1.0f);
        EXPECT_NEAR(ShapeOne(k, plain, std::nextafter(1.0f, 0.0f)), 1.0f, 2e-6f) << "type " << type;

        const KShapeParameters knee = Normalised(type, 0.5f);
        const WaveshaperKernel kk = WaveshaperSelect_Sse(0, 1, 0, type);
        EXPECT_FLOAT_EQ(ShapeOne(kk, knee, 0.5f), 0.5f * knee.Gain);               // curved branch at m = a
        EXPECT_FLOAT_EQ(ShapeOne(kk, knee, 0.25f), 0.25f * knee.Gain);             // linear below a
        EXPECT_NEAR(ShapeOne(kk, knee, std::nextafter(1.0f, 0.0f)), 1.0f, 2e-6f);  // top meets L
        EXPECT_EQ(ShapeOne(kk, knee, 1.0f), 1.0f);
    }
}

TEST(WaveshaperKernels, KneeFoldRepeatsTheCurvedSpanAsATriangle) {
    for (int type : {7, 8}) {
        const KShapeParameters p = Normalised(type, 0.5f);
        const WaveshaperKernel k = WaveshaperSelect_Sse(0, 1, 1, type);
        // Beyond 1 the span 0.5..1 runs back and forth: 1.25 shapes like
        // 0.75, 1.5 like 0.5 (the knee), 1.75 like 0.75, 2.0 like 1 (the top).
        EXPECT_NEAR(ShapeOne(k, p, 1.25f), ShapeOne(k, p, 0.75f), 1e-6f);
        EXPECT_NEAR(ShapeOne(k, p, 1.5f), ShapeOne(k, p, 0.5f), 1e-6f);
        EXPECT_NEAR(ShapeOne(k, p, 1.75f), ShapeOne(k, p, 0.75f), 1e-6f);
        EXPECT_NEAR(ShapeOne(k, p, 2.0f), ShapeOne(k, p, 1.0f), 1e-6f);
        EXPECT_NEAR(ShapeOne(k, p, 1.0001f), ShapeOne(k, p, 0.9999f), 1e-4f);  // continuous at 1
        EXPECT_NEAR(ShapeOne(k, p, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(WaveshaperKernels, MixAndEvenHarmonics) {
    const std::vector<float> x = {0.3f, -0.3f, 0.9f, -0.9f, 0.1f, -0.1f, 2.0f};
    for (int type = 0; type <= 6; ++type) {
        KShapeParameters p = Normalised(type);
        const WaveshaperKernel k = WaveshaperSelect_Sse(0, 0, 0, type);
        p.Mix = 0.0f;
        p.EvenHarmonics = 0.5f;
        EXPECT_EQ(Shape(k, p, x), x);

        p.Mix = 1.0f;
        p.EvenHarmonics = 0.0f;
        const std::vector<float> s = Shape(k, p, x);

        // With E > 0, x and -x add up to 2 W E M^2 instead of cancelling.
        p.Mix = 0.6f;
        p.EvenHarmonics = 0.5f;
        const std::vector<float> y = Shape(k, p, x);
        for (size_t i = 0; i + 1 < 6; i += 2) {
            const float m = std::fmin(std::fabs(s[i] - x[i]), std::fabs(s[i]));
            EXPECT_NEAR(y[i] + y[i + 1], 2.0f * 0.6f * 0.5f * m * m, 1e-6f) << "type " << type;
            EXPECT_GT(y[i] + y[i + 1], 0.0f);
        }
    }
}

// ---- Antialiased kernels ----

namespace {

// Antialiased parameters with the normalising gain 1 / c(K).
KShapeParameters AntialiasedNormalised(int type) {
    KShapeParameters p = Normalised(type);
    p.Gain = p.OutputScale / p.CurveHeight;
    p.Antialiased = 1;
    return p;
}

double AntiderivativeOf(int type, double x) {
    const double b = waveshaper::kAntialiasInputFactor[type] * x;
    switch (type) {
    case 0: return waveshaper::Antiderivative<0>(x, b);
    case 1: return waveshaper::Antiderivative<1>(x, b);
    case 2: return waveshaper::Antiderivative<2>(x, b);
    case 3: return waveshaper::Antiderivative<3>(x, b);
    case 4: return waveshaper::Antiderivative<4>(x, b);
    case 5: return waveshaper::Antiderivative<5>(x, b);
    default: return waveshaper::Antiderivative<6>(x, b);
    }
}

}  // namespace

TEST(WaveshaperAntialiased, AntiderivativesAreContinuousAtFullScale) {
    for (int type = 0; type <= 6; ++type) {
        EXPECT_NEAR(AntiderivativeOf(type, 1.0), AntiderivativeOf(type, std::nextafter(1.0, 2.0)), 1e-9)
            << "type " << type;
        EXPECT_NEAR(AntiderivativeOf(type, 0.0), 0.0, 1e-9);
        EXPECT_DOUBLE_EQ(AntiderivativeOf(type, -0.3), AntiderivativeOf(type, 0.3));  // even
    }
}

TEST(WaveshaperAntialiased, FirstSampleIsTheMeanFromZero) {
    for (int type = 0; type <= 6; ++type) {
        KShapeParameters p = AntialiasedNormalised(type);
        p.Gain = 1.0f;
        const WaveshaperKernel k = WaveshaperSelect_Sse(1, 0, 0, type);
        KShapeState s;
        float x[3] = {0.0f, 0.6f, 0.6f};
        k(&p, &s, x, x, 3);
        EXPECT_EQ(x[0], 0.0f);  // first sample 0: no division, v stays 0
        const double x06 = static_cast<double>(0.6f);
        const double b = waveshaper::kAntialiasInputFactor[type] * x06;
        const float mean = static_cast<float>(AntiderivativeOf(type, x06) / b);
        EXPECT_FLOAT_EQ(x[1], mean) << "type " << type;
        // A constant input repeats the previous mean, not c(K x).
        EXPECT_EQ(x[2], x[1]);
        EXPECT_DOUBLE_EQ(s.PreviousInput, b);
    }
}

TEST(WaveshaperAntialiased, StraightPartsGiveFullScale) {
    for (int type = 0; type <= 6; ++type) {
        const KShapeParameters p = AntialiasedNormalised(type);
        const WaveshaperKernel k = WaveshaperSelect_Sse(1, 0, 0, type);
        KShapeState s;
        float x[4] = {1.5f, 3.0f, -1.5f, -2.0f};
        k(&p, &s, x, x, 4);
        EXPECT_NEAR(x[1], 1.0f, 1e-6f) << "type " << type;
        EXPECT_NEAR(x[3], -1.0f, 1e-6f) << "type " << type;
    }
}

TEST(WaveshaperAntialiased, MixZeroPassesInputButAdvancesState) {
    KShapeParameters p = AntialiasedNormalised(4);
    p.Mix = 0.0f;
    KShapeState s;
    float x[5] = {0.1f, -0.2f, 0.3f, 0.5f, -0.7f};
    const float copy[5] = {0.1f, -0.2f, 0.3f, 0.5f, -0.7f};
    WaveshaperTanhAntialiased_Sse(&p, &s, x, x, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(x[i], copy[i]);
    EXPECT_DOUBLE_EQ(s.PreviousInput, std::numbers::pi * static_cast<double>(-0.7f));
    WaveshaperTanhAntialiased_Sse(&p, &s, x, x, 0);  // count 0: state unchanged
    EXPECT_DOUBLE_EQ(s.PreviousInput, std::numbers::pi * static_cast<double>(-0.7f));
}

// Kept as designed: when the signal stops on exact zeros the repeated mean of
// the step into silence stays on the output as a small constant.
TEST(WaveshaperAntialiased, SilenceAfterSignalHoldsThePreviousMean) {
    const KShapeParameters p = AntialiasedNormalised(0);
    KShapeState s;
    float x[6] = {0.5f, 0.2f, 0.0f, 0.0f, 0.0f, 0.0f};
    WaveshaperSineAntialiased_Sse(&p, &s, x, x, 6);
    EXPECT_NE(x[2], 0.0f);
    EXPECT_EQ(x[3], x[2]);
    EXPECT_EQ(x[5], x[2]);
    EXPECT_LT(std::fabs(x[5]), 0.2f);
}

namespace {

// Energy of a real signal at frequency f (Hz), from a direct DFT sum.
double EnergyAt(const std::vector<float>& x, double f, double fs) {
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < x.size(); ++n) {
        const double w = 2.0 * std::numbers::pi * f * static_cast<double>(n) / fs;
        re += x[n] * std::cos(w);
        im -= x[n] * std::sin(w);
    }
    return re * re + im * im;
}

// Alias energy relative to the fundamental, in dB, of a 5 kHz sine at 48 kHz
// driven four times over full scale through the kernel.
double AliasRatioDb(WaveshaperKernel kernel, const KShapeParameters& p) {
    const double fs = 48000.0, f0 = 5000.0;
    const int n = 4800;  // 0.1 s: every component of the output falls on a 10 Hz bin
    std::vector<float> x(2 * n);
    for (int i = 0; i < 2 * n; ++i) x[i] = static_cast<float>(4.0 * std::sin(2.0 * std::numbers::pi * f0 * i / fs));
    KShapeState s;
    kernel(&p, &s, x.data(), x.data(), 2 * n);
    const std::vector<float> tail(x.begin() + n, x.end());  // skip the start-up
    // Aliases of the harmonics from 45 kHz up (45 -> 3, 55 -> 7, 85 -> 11,
    // 95 -> 1, 105 -> 9 kHz). The strong aliases of 25 and 35 kHz, just above
    // Nyquist, are barely touched by a first-order method and left out.
    double alias = 0.0;
    for (double f : {1000.0, 3000.0, 7000.0, 9000.0, 11000.0}) alias += EnergyAt(tail, f, fs);
    return 10.0 * std::log10(alias / EnergyAt(tail, f0, fs));
}

}  // namespace

TEST(WaveshaperAntialiased, ReducesAliasingOfAHardShaper) {
    for (int type : {0, 2, 4}) {
        const double plain = AliasRatioDb(WaveshaperSelect_Sse(0, 0, 0, type), Normalised(type));
        const double smooth = AliasRatioDb(WaveshaperSelect_Sse(1, 0, 0, type), AntialiasedNormalised(type));
        EXPECT_LT(smooth, plain - 12.0) << "type " << type << ": plain " << plain << " dB, antialiased " << smooth
                                        << " dB";
    }
}

// ---- the builds side by side ----

namespace {

using Selector = WaveshaperKernel (*)(uint8_t, uint8_t, uint8_t, int32_t);

struct Build {
    const char* name;
    Selector select;
    SimdLevel level;
};

// The builds this machine runs: the base build and the wide ones it has.
std::vector<Build> Builds() {
    std::vector<Build> builds{{"base", WaveshaperSelect_Sse, 0}};
    const SimdLevel machine = simdtest::MachineLevel();
    if (machine >= kSimdLevelAvx2) builds.push_back({"AVX2", WaveshaperSelect_Avx2, kSimdLevelAvx2});
    if (machine > kSimdLevelAvx2) builds.push_back({"AVX-512", WaveshaperSelect_Avx512, kSimdLevelAvx2 + 1});
    return builds;
}

}  // namespace

TEST(WaveshaperBuilds, ShapeExamplesInEveryLaneWidthAndTheTail) {
    struct Example {
        int type;
        float amount;
        uint8_t knee, fold;
        float even, x;
        double want;
    };
    // Normalised records, mix 1; the fold rows use the knee 0 record.
    const Example examples[] = {
        {0, 0.0f, 0, 0, 0.0f, 0.25f, 0.3826834323650898},
        {0, 0.0f, 0, 0, 0.0f, 0.75f, 0.9238795325112868},
        {0, 0.0f, 0, 0, 0.0f, 5.0f, 1.0},
        {0, 0.0f, 0, 0, 0.0f, -0.5f, -0.7071067811865475},
        {0, 0.0f, 0, 1, 0.0f, 1.5f, 0.7071067811865475},
        {0, 0.0f, 0, 1, 0.0f, 2.0f, 0.0},
        {0, 0.0f, 0, 1, 0.0f, 3.0f, 1.0},
        {0, 0.5f, 1, 0, 0.0f, 0.25f, 0.30550773517582863},
        {0, 0.5f, 1, 0, 0.0f, 0.75f, 0.88606906904266},
        {0, 0.5f, 1, 1, 0.0f, 1.25f, 0.88606906904266},
        {0, 0.5f, 1, 1, 0.0f, 1.5f, 0.6110154703516573},
        {0, 0.5f, 1, 1, 0.0f, 2.0f, 1.0},
        {0, 0.0f, 0, 0, 1.0f, 0.5f, 0.75},
        {1, 0.0f, 0, 0, 0.0f, 0.25f, 0.38793854413496337},
        {1, 0.0f, 0, 0, 0.0f, 0.5f, 0.705945372881777},
        {1, 0.0f, 0, 0, 0.0f, 0.9f, 0.9868280671216912},
        {1, 0.0f, 0, 0, 0.0f, 1.5f, 1.0},
        {1, 0.0f, 0, 0, 0.0f, -3.0f, -1.0},
        {7, 0.0f, 0, 1, 0.0f, 2.5f, 0.705945372881777},
        {7, 0.0f, 0, 1, 0.0f, 2.0f, 0.0},
        {1, 0.5f, 1, 0, 0.0f, 0.75f, 0.888933849950574},
        {7, 0.5f, 1, 1, 0.0f, 1.5f, 0.6222941596332289},
        {2, 0.0f, 0, 0, 0.0f, 0.25f, 0.4375},
        {2, 0.0f, 0, 0, 0.0f, 0.5f, 0.75},
        {2, 0.0f, 0, 0, 0.0f, 0.75f, 0.9375},
        {2, 0.0f, 0, 0, 0.0f, 7.0f, 1.0},
        {2, 0.0f, 0, 0, 0.0f, -0.5f, -0.75},
        {2, 0.0f, 0, 1, 0.0f, 1.5f, 0.75},
        {2, 0.0f, 0, 1, 0.0f, 2.0f, 0.0},
        {2, 0.0f, 0, 1, 0.0f, 2.5f, 0.75},
        {2, 0.0f, 0, 1, 0.0f, 3.0f, 1.0},
        {2, 0.0f, 0, 1, 0.0f, -1.25f, -0.9375},
        {2, 0.5f, 1, 0, 0.0f, 0.25f, 1.0 / 3.0},
        {2, 0.5f, 1, 0, 0.0f, 0.5f, 2.0 / 3.0},
        {2, 0.5f, 1, 0, 0.0f, 0.75f, 11.0 / 12.0},
        {2, 0.5f, 1, 1, 0.0f, 2.5f, 2.0 / 3.0},
        {2, 0.0f, 0, 0, 1.0f, 0.5f, 0.8125},
        {3, 0.0f, 0, 0, 0.0f, 0.5f, 0.8},
        {3, 0.0f, 0, 0, 0.0f, -0.5f, -0.8},
        {3, 0.0f, 0, 0, 0.0f, 3.0f, 1.0},
        {3, 0.0f, 0, 1, 0.0f, 1.5f, 0.8},
        {3, 0.0f, 0, 1, 0.0f, -2.5f, -0.8},
        {3, 0.5f, 1, 0, 0.0f, 0.25f, 1.0 / 3.0},
        {3, 0.5f, 1, 0, 0.0f, 0.75f, 0.9333333333333332},
        {3, 0.5f, 1, 0, 0.0f, 1.2f, 1.0},
        {3, 0.0f, 0, 0, 1.0f, 0.5f, 0.89},
        {4, 0.0f, 0, 0, 0.0f, 0.25f, 0.6582481013824624},
        {4, 0.0f, 0, 0, 0.0f, -0.5f, -0.9205842034099685},
        {4, 0.0f, 0, 1, 0.0f, 1.5f, 0.9205842034099685},
        {4, 0.0f, 0, 1, 0.0f, 2.0f, 0.0},
        {4, 0.5f, 1, 0, 0.0f, 0.25f, 0.37961519512186115},
        {4, 0.5f, 1, 0, 0.0f, 0.75f, 0.9808790896465341},
        {5, 0.0f, 0, 0, 0.0f, 0.25f, 0.6447368421052632},
        {5, 0.0f, 0, 0, 0.0f, 0.5f, 0.9285714285714286},
        {5, 0.0f, 0, 1, 0.0f, 3.0f, 1.0},
        {5, 0.5f, 1, 0, 0.0f, 0.75f, 0.9821428571428572},
        {6, 0.0f, 0, 0, 0.0f, 0.1f, 0.3970247401118016},
        {6, 0.0f, 0, 0, 0.0f, 0.25f, 0.7104809566184934},
        {6, 0.0f, 0, 0, 0.0f, 0.5f, 0.8936011392329855},
        {6, 0.0f, 0, 0, 0.0f, 0.9f, 0.9878283604356051},
        {6, 0.0f, 0, 0, 0.0f, 1.0f, 1.0},
        {8, 0.0f, 0, 1, 0.0f, -1.5f, -0.8936011392329855},
        {8, 0.0f, 0, 1, 0.0f, 2.0f, 0.0},
        {1, 0.0f, 0, 0, 0.0f, 1.0f, 1.0},
        {2, 0.0f, 0, 0, 0.0f, 1.0f, 1.0},
        {2, 0.5f, 1, 0, 0.0f, 1.0f, 1.0},
        {6, 0.5f, 1, 0, 0.0f, 0.25f, 0.4082031239614157},
        {6, 0.5f, 1, 0, 0.0f, 0.75f, 0.9804658339350476},
        {8, 0.5f, 1, 1, 0.0f, 1.25f, 0.9804658339350476},
    };
    // 31 samples: one step of each lane width the build has, and three alone.
    constexpr int kCount = 31;
    for (const Build& build : Builds())
        for (const Example& e : examples) {
            KShapeParameters p = Normalised(e.type, e.amount);
            p.EvenHarmonics = e.even;
            const std::vector<float> y = Shape(build.select(0, e.knee, e.fold, e.type), p, std::vector(kCount, e.x));
            for (int i = 0; i < kCount; ++i)
                ASSERT_NEAR(y[i], e.want, 2e-6) << build.name << ": type " << e.type << ", amount " << e.amount
                                                << ", x " << e.x << ", sample " << i;
        }
}

TEST(WaveshaperBuilds, AntialiasedExamplesAndSplitBlocks) {
    struct Example {
        int type;
        float gain;  // 0: the normalised antialiased gain
        std::vector<float> x;
        std::vector<double> want;
    };
    const Example examples[] = {
        {0, 1.0f, {0.5f, 0.5f}, {0.37292322857805654, 0.37292322857805654}},
        {0, 1.0f, {2.0f, 3.0f}, {0.8183098861837906, 1.0}},
        {1, 0.0f, {0.5f, 0.5f}, {0.37628325777278393, 0.37628325777278393}},
        {2, 1.0f, {0.5f, 0.5f}, {0.4166666666666667, 0.4166666666666667}},
        {3, 1.0f, {2.0f, 3.0f}, {0.42328679513998635, 0.5}},
        {4, 0.0f, {0.0f, 2.0f, 2.0f}, {0.0, 0.8914383879711194, 0.8914383879711194}},
        {5, 1.0f, {0.0f, 0.0f, 1.5f, 2.0f}, {0.0, 0.0, 1.0 - 0.651607518834374 / 4.5, 1.0}},
        {6, 0.0f, {0.5f}, {0.6248478921848665}},
        {6, 0.0f, {1.5f, 2.0f}, {0.861049728268625, 1.0}},
    };
    for (const Build& build : Builds())
        for (const Example& e : examples) {
            KShapeParameters p = AntialiasedNormalised(e.type);
            if (e.gain != 0.0f) p.Gain = e.gain;
            const WaveshaperKernel k = build.select(1, 0, 0, e.type);
            KShapeState s;
            std::vector<float> y = e.x;
            k(&p, &s, y.data(), y.data(), static_cast<int32_t>(y.size()));
            for (size_t i = 0; i < y.size(); ++i)
                EXPECT_NEAR(y[i], e.want[i], 2e-6) << build.name << ": type " << e.type << ", sample " << i;
            // The same inputs over two calls with the state carried.
            KShapeState split;
            std::vector<float> z = e.x;
            k(&p, &split, z.data(), z.data(), 1);
            k(&p, &split, z.data() + 1, z.data() + 1, static_cast<int32_t>(z.size()) - 1);
            EXPECT_EQ(z, y) << build.name << ": type " << e.type;
            EXPECT_EQ(std::memcmp(&split, &s, sizeof s), 0);
        }
}

TEST(WaveshaperBuilds, WideBuildsStayWithinAFewUnitsOfTheBaseAcrossTheRange) {
    // Dense inputs over -3 ... 3 through every curve and variant; the worst
    // difference to the base build, in units of the base value's last place.
    std::vector<float> x(4001);
    for (size_t i = 0; i < x.size(); ++i) x[i] = -3.0f + 0.0015f * static_cast<float>(i);
    const std::vector<Build> builds = Builds();
    for (int type = 0; type <= 8; ++type)
        for (int variant = 0; variant < 4; ++variant) {
            const uint8_t knee = variant >= 2, fold = variant & 1;
            KShapeParameters p = Normalised(type, knee ? 0.35f : 0.0f);
            p.Mix = 0.9f;
            p.EvenHarmonics = 0.2f;
            const std::vector<float> base = Shape(WaveshaperSelect_Sse(0, knee, fold, type), p, x);
            for (size_t b = 1; b < builds.size(); ++b) {
                const std::vector<float> wide = Shape(builds[b].select(0, knee, fold, type), p, x);
                double worst = 0.0;
                for (size_t i = 0; i < x.size(); ++i) {
                    // The last place of the base value (of 1/16 for the smaller ones).
                    const double ulp = std::ldexp(1.0, std::ilogb(std::max(std::fabs(base[i]), 0.0625f)) - 23);
                    worst = std::max(worst, std::fabs(static_cast<double>(wide[i]) - base[i]) / ulp);
                }
                EXPECT_LE(worst, 8.0) << builds[b].name << ": type " << type << ", variant " << variant;
            }
        }
}

TEST(WaveshaperBuilds, TheLastSamplesOfABlockAreTheBaseBuildsOwn) {
    // The wide steps stop below count - count % 4; the samples from there on
    // are shaped one at a time as the base build shapes them, bit for bit.
    std::vector<float> x(31);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 1.3f * std::sin(0.9f * static_cast<float>(i) + 0.2f);
    const std::vector<Build> builds = Builds();
    for (int type : {0, 3, 4, 5, 6})
        for (int32_t count : {1, 3, 13, 31}) {
            KShapeParameters p = Normalised(type, 0.2f);
            p.EvenHarmonics = 0.4f;
            const std::vector<float> in(x.begin(), x.begin() + count);
            const std::vector<float> base = Shape(WaveshaperSelect_Sse(0, 1, 0, type), p, in);
            for (size_t b = 1; b < builds.size(); ++b) {
                const std::vector<float> wide = Shape(builds[b].select(0, 1, 0, type), p, in);
                for (int32_t i = count - count % 4; i < count; ++i)
                    EXPECT_EQ(std::bit_cast<uint32_t>(wide[i]), std::bit_cast<uint32_t>(base[i]))
                        << builds[b].name << ": type " << type << ", count " << count << ", sample " << i;
            }
        }
}

TEST(WaveshaperBuilds, TheEvenTermIsLeftOutUpTo1e8AndForNaN) {
    std::vector<float> x(29);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.9f * std::sin(1.3f * static_cast<float>(i));
    for (const Build& build : Builds())
        for (int type : {0, 2, 5}) {
            KShapeParameters p = Normalised(type);
            const WaveshaperKernel k = build.select(0, 0, 0, type);
            const std::vector<float> without = Shape(k, p, x);
            for (float even : {1e-8f, std::numeric_limits<float>::quiet_NaN()}) {
                p.EvenHarmonics = even;
                EXPECT_EQ(Shape(k, p, x), without) << build.name << ": type " << type << ", even " << even;
            }
            p.EvenHarmonics = 0.5f;  // taken: every sample but the zero moves up
            const std::vector<float> with = Shape(k, p, x);
            for (size_t i = 1; i < x.size(); ++i) EXPECT_GT(with[i], without[i]) << build.name << ", sample " << i;
        }
}

TEST(WaveshaperBuilds, ChannelsKernelsShapeEachChannelAsTheBlockKernelBitForBit) {
    using ChannelsSelector = WaveshaperChannelsKernel (*)(uint8_t, uint8_t, uint8_t, int32_t);
    std::vector<ChannelsSelector> channelsOf{WaveshaperMultiSelect_Sse};
    const std::vector<Build> builds = Builds();
    if (builds.size() > 1) channelsOf.push_back(WaveshaperMultiSelect_Avx2);
    if (builds.size() > 2) channelsOf.push_back(WaveshaperMultiSelect_Avx512);
    constexpr int32_t kChannels = 3;
    // Counts that end in each lane width's steps and in the last 0 to 3
    // samples; channel 0 in place, the others into their own outputs; two
    // blocks in a row, so that the antialiased kernels' memory carries over.
    for (size_t b = 0; b < builds.size(); ++b)
        for (int type = 0; type <= 8; ++type)
            for (int variant = 0; variant < 5; ++variant)
                for (float even : {0.0f, 0.3f})
                    for (int32_t count : {0, 1, 3, 4, 7, 8, 12, 15, 16, 20, 28, 29, 31, 32, 45, 100}) {
                        const uint8_t aa = variant == 4, knee = variant == 2 || variant == 3, fold = variant & 1;
                        KShapeParameters p = Normalised(type, knee ? 0.35f : 0.0f);
                        p.Antialiased = aa;
                        p.EvenHarmonics = even;
                        p.Mix = 0.8f;
                        const WaveshaperKernel one = builds[b].select(aa, knee, fold, type);
                        const WaveshaperChannelsKernel all = channelsOf[b](aa, knee, fold, type);
                        ASSERT_NE(all, nullptr) << builds[b].name << ": type " << type << ", variant " << variant;
                        std::vector<std::vector<float>> want(kChannels), in(kChannels), out(kChannels);
                        KShapeState wantStates[kChannels] = {}, states[kChannels] = {};
                        for (int32_t block = 0; block < 2; ++block) {
                            const float* ins[kChannels];
                            float* outs[kChannels];
                            for (int32_t c = 0; c < kChannels; ++c) {
                                in[c].resize(static_cast<size_t>(count));
                                for (int32_t i = 0; i < count; ++i)
                                    in[c][static_cast<size_t>(i)] =
                                        1.7f * std::sin(0.31f * static_cast<float>(i + block * count) + 1.1f * c);
                                want[c].assign(static_cast<size_t>(count), -7.0f);
                                one(&p, &wantStates[c], in[c].data(), want[c].data(), count);
                                out[c].assign(static_cast<size_t>(count), -7.0f);
                                if (c == 0) out[c] = in[c];
                                ins[c] = c == 0 ? out[c].data() : in[c].data();
                                outs[c] = out[c].data();
                            }
                            all(&p, states, ins, outs, count, kChannels);
                            for (int32_t c = 0; c < kChannels; ++c)
                                for (int32_t i = 0; i < count; ++i)
                                    ASSERT_EQ(std::bit_cast<uint32_t>(out[c][static_cast<size_t>(i)]),
                                              std::bit_cast<uint32_t>(want[c][static_cast<size_t>(i)]))
                                        << builds[b].name << ": type " << type << ", variant " << variant << ", even "
                                        << even << ", count " << count << ", block " << block << ", channel " << c
                                        << ", sample " << i;
                        }
                    }
    for (size_t b = 0; b < builds.size(); ++b)
        for (int32_t type : {9, -1}) EXPECT_EQ(channelsOf[b](0, 0, 0, type), nullptr) << builds[b].name;
}
