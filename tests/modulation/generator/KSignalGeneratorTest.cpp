#include "modulation/generator/KSignalGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "core/locks/KLockGuard.h"
#include "core/math/KRandom48.h"
#include "modulation/generator/WaveformTables.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int32_t N = 8192;
constexpr double kPi = std::numbers::pi;

double Sine(int32_t n) { return std::sin(2 * kPi * n / N); }

double MaxDiff(const float* a, const std::vector<double>& b) {
    double worst = 0.0;
    for (int32_t n = 0; n < N; ++n) worst = std::max(worst, std::fabs(a[n] - b[static_cast<size_t>(n)]));
    return worst;
}

std::vector<double> Of(double (*f)(int32_t)) {
    std::vector<double> v(N);
    for (int32_t n = 0; n < N; ++n) v[static_cast<size_t>(n)] = f(n);
    return v;
}

// A generator whose render copy is set by the test, rendered without normalisation.
struct Rendered {
    std::unique_ptr<KSignalGenerator> g = std::make_unique<KSignalGenerator>();
    KGeneratorSettings& s() { return g->EditSettings(); }
    const float* Render() {
        g->SyncShapeCopies();
        g->Update();
        return g->TableData();
    }
};

TEST(SignalGenerator, NewGeneratorHoldsASineWithWrappingGuards) {
    KSignalGenerator g;
    EXPECT_EQ(g.TableAt(2048), 1.0f);
    EXPECT_EQ(g.TableAt(6144), -1.0f);
    EXPECT_EQ(g.TableAt(0), 0.0f);
    EXPECT_EQ(g.TableAt(8192), g.TableAt(0));
    EXPECT_EQ(g.TableAt(8193), g.TableAt(1));
    EXPECT_EQ(g.TableAt(-1), g.TableAt(8191));
    g.Flags().interpolate10 = 0;
    g.Update();
    EXPECT_EQ(g.TableAt(8192), g.TableAt(8191));
    EXPECT_EQ(g.TableAt(8193), g.TableAt(8191));
    EXPECT_EQ(g.TableAt(-1), g.TableAt(0));
    // Mode 2 renders nothing but refreshes the guards.
    g.SetMode(2);
    g.TableData()[0] = 0.5f;
    g.Update();
    EXPECT_EQ(g.TableAt(0), 0.5f);
    EXPECT_EQ(g.TableAt(-1), 0.5f);
}

TEST(SignalGenerator, WaveformPickClampsAndMorphs) {
    Rendered r;
    r.s().value = 15.0;
    const float* t = r.Render();
    const float* mess = GetWaveformTable(15);
    r.g->Flags().normalize = 0;
    t = r.Render();
    for (int32_t n = 0; n < N; n += 511) EXPECT_EQ(t[n], mess[n]);
    EXPECT_EQ(r.g->GetMorphFraction(), 1.0);
    r.s().value = 14.5;
    t = r.Render();
    const float* noise = GetWaveformTable(14);
    for (int32_t n = 0; n < N; n += 511) EXPECT_FLOAT_EQ(t[n], 0.5f * noise[n] + 0.5f * mess[n]);
    r.s().value = 40.0;
    r.Render();
    EXPECT_EQ(r.g->RenderSettings().value, 15.0);
}

TEST(SignalGenerator, OscillatorUseReadsThePlainSquare) {
    Rendered r;
    r.s().value = 11.0;
    r.Render();
    EXPECT_NEAR(r.g->TableAt(5), 5.0f / 15.0f, 1e-6);  // the edge ramp
    r.g->Flags().oscillatorFlag = 1;
    const float* t = r.Render();
    for (int32_t n : {0, 5, 4095, 4096, 4100, 8191}) EXPECT_EQ(t[n], GetSquareTable()[n]) << n;
    r.s().value = 10.5;  // the morph partner is replaced as well
    t = r.Render();
    EXPECT_NEAR(t[5], 0.5f * GetWaveformTable(10)[5] + 0.5f, 1e-6);  // the peak stays 1
}

TEST(SignalGenerator, TransformationsOfASine) {
    struct Case {
        const char* what;
        void (*set)(KGeneratorSettings&);
        double (*want)(int32_t);
    };
    const Case cases[] = {
        {"phase 0.25 delays by a quarter", [](KGeneratorSettings& s) { s.phase = 0.25; },
         [](int32_t n) { return Sine(n - 2048); }},
        {"phase -0.25 advances by a quarter", [](KGeneratorSettings& s) { s.phase = -0.25; },
         [](int32_t n) { return Sine(n + 2048); }},
        {"phase 1 leaves it", [](KGeneratorSettings& s) { s.phase = 1.0; }, Sine},
        {"smoothness 1/256 leaves it", [](KGeneratorSettings& s) { s.smoothness = 1.0 / 256; }, Sine},
        {"steps at half depth", [](KGeneratorSettings& s) { s.stepDepth = 0.5; },
         [](int32_t n) { return 0.5 * Sine(n) + 0.25 * ((n / 1024) % 2 == 0 ? 1.0 : -1.0); }},
        {"harmonic 2 at phase 0", [](KGeneratorSettings& s) { s.harmonic[0] = 0.5; },
         [](int32_t n) { return Sine(n) + 0.5 * Sine(2 * n); }},
        {"post scale and offset clamp",
         [](KGeneratorSettings& s) {
             s.postEnable = 1;
             s.postAdd = 0.5;
         },
         [](int32_t n) { return std::min(1.0, Sine(n) + 1.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rendered r;
        r.g->Flags().normalize = 0;
        c.set(r.s());
        EXPECT_LT(MaxDiff(r.Render(), Of(c.want)), 2e-6);
    }
}

TEST(SignalGenerator, HalveMovesTheHalfPeriodPoint) {
    Rendered r;
    r.s().halve = 0.5;
    const float* t = r.Render();
    EXPECT_GT(t[6142], 0.0f);
    EXPECT_NEAR(t[6143], 0.0f, 1e-6);
    EXPECT_LT(t[6144], 0.0f);
    EXPECT_FLOAT_EQ(t[8191], static_cast<float>(Sine(8191)));
}

TEST(SignalGenerator, HarmonicPhasesWrapByWholePeriods) {
    Rendered a, b;
    a.s().harmonic[1] = 0.3;
    a.s().harmonicPhase[1] = -0.25;
    b.s().harmonic[1] = 0.3;
    b.s().harmonicPhase[1] = 0.75;
    const float* ta = a.Render();
    const float* tb = b.Render();
    for (int32_t n = 0; n < N; ++n) ASSERT_EQ(ta[n], tb[n]) << n;
}

TEST(SignalGenerator, APhaseOfAWholeTableOrMoreRotatesNothing) {
    // Stored phases are any number; one beyond the integers must not reach
    // the conversion to a table offset.
    Rendered plain;
    const float* p = plain.Render();
    const std::vector<float> want(p, p + N);
    for (double phase : {1.0, -1.0, 3.5, 1e30, -1e30, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(phase);
        Rendered r;
        r.s().phase = phase;
        const float* t = r.Render();
        for (int32_t n = 0; n < N; ++n) ASSERT_EQ(t[n], want[static_cast<size_t>(n)]) << n;
    }
    Rendered quarter;
    quarter.s().phase = 0.25;
    const float* q = quarter.Render();
    for (int32_t n = 0; n < N; ++n) ASSERT_EQ(q[n], want[static_cast<size_t>((n + N - 2048) % N)]) << n;
}

TEST(SignalGenerator, SmoothingScalesASineByTheKernelResponse) {
    // Both the direct (reach 13) and the spectral (reach 256) path.
    for (double smoothness : {0.05, 1.0}) {
        SCOPED_TRACE(smoothness);
        Rendered r;
        r.g->Flags().normalize = 0;
        r.s().smoothness = smoothness;
        const double a = 256.0 * smoothness;
        const int32_t K = static_cast<int32_t>(std::ceil(a));
        double sum = 1.0, response = 1.0;
        for (int32_t j = 1; j <= K; ++j) {
            const double w = std::exp(-(2.0 * j / a) * (2.0 * j / a));
            sum += 2 * w;
            response += 2 * w * std::cos(2 * kPi * j / N);
        }
        const double gain = response / sum;
        std::vector<double> want(N);
        for (int32_t n = 0; n < N; ++n) want[static_cast<size_t>(n)] = gain * Sine(n);
        EXPECT_LT(MaxDiff(r.Render(), want), 1e-5);
    }
}

TEST(SignalGenerator, NormalisationPostWrapAndInvertOnAFlatEnvelope) {
    struct Case {
        double level;
        bool normalize;
        bool wrap;
        bool invert;
        float want;
    };
    const Case cases[] = {
        {0.05, true, false, false, 0.5f},  // the gain never exceeds 10
        {0.5, true, false, false, 1.0f},   {0.5, true, false, true, -1.0f},
        {0.75, false, true, false, -0.5f},  // 0.75 + (1 + 1) x 0.375 = 1.5 wraps to -0.5
        {0.75, false, false, false, 1.0f},
    };
    for (const Case& c : cases) {
        Rendered r;
        r.s().envelopeDepth = 1.0;
        r.g->Operations().envelope.SetLine(c.level, c.level);
        r.g->Flags().normalize = c.normalize ? 1 : 0;
        r.g->Flags().invert = c.invert ? 1 : 0;
        if (c.level == 0.75) {
            r.s().postEnable = 1;
            r.s().postAdd = 0.375;
            r.s().postWrap = c.wrap ? 1 : 0;
        }
        const float* t = r.Render();
        EXPECT_FLOAT_EQ(t[100], c.want) << c.level;
        EXPECT_FLOAT_EQ(t[7000], c.want) << c.level;
    }
}

TEST(SignalGenerator, StepSequenceClampsCountAndShapes) {
    Rendered r;
    r.g->Operations().stepItemCount = 4;
    r.g->Operations().types[1] = 1;  // "Linear up", rising from -1
    std::vector<float> out(N);
    r.g->RenderSteps(r.s(), out.data(), 1.0);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2047], 1.0f);
    EXPECT_EQ(out[2048], -1.0f);                 // x = 0: 0 x (v + 1) - 1
    EXPECT_NEAR(out[2048 + 1024], -1.0f, 1e-6);  // v = -1 keeps -1 throughout
    EXPECT_EQ(out[4096], 1.0f);
    r.g->Operations().stepItemCount = 1000;
    r.g->Operations().types[0] = 1000;
    r.g->RenderSteps(r.s(), out.data(), 1.0);  // clamped to 32 steps, shape 36
    EXPECT_EQ(out[256], -1.0f);
}

TEST(SignalGenerator, AnalysingASineGivesOneHarmonicAndRendersItBack) {
    for (uint8_t normalize : {0, 1}) {
        KSignalGenerator g;
        g.Flags().normalize = normalize;
        std::vector<float> sine(N);
        for (int32_t n = 0; n < N; ++n) sine[static_cast<size_t>(n)] = static_cast<float>(Sine(n));
        g.AnalyseSpectrum(sine.data(), g.EditShape().magnitudes.data(), g.EditShape().phases.data());
        EXPECT_NEAR(g.EditShape().magnitudes[0], 1.0f, 1e-5);
        EXPECT_NEAR(g.EditShape().phases[0], 0.0f, 1e-6);
        EXPECT_NEAR(g.EditShape().magnitudes[1], 0.0f, 1e-2);
        EXPECT_EQ(g.GetMode(), 1);
        EXPECT_EQ(g.Harmonics().count, 256);
        EXPECT_LT(MaxDiff(g.TableData(), Of(Sine)), 1e-4);
    }
}

TEST(SignalGenerator, AnalysingASquareGivesItsSeries) {
    KSignalGenerator g;
    g.Flags().normalize = 0;
    std::vector<float> square(GetSquareTable(), GetSquareTable() + N);
    std::array<float, 256> mag{}, ph{};
    g.AnalyseSpectrum(square.data(), mag.data(), ph.data());
    // The fundamental's 4 / pi is clamped to full scale.
    EXPECT_NEAR(mag[0], 1.0f, 1e-6);
    for (int32_t h : {3, 5, 7, 21}) EXPECT_NEAR(mag[static_cast<size_t>(h - 1)], std::sqrt(4.0 / (kPi * h)), 2e-3) << h;
    EXPECT_NEAR(mag[1], 0.0f, 1e-3);
}

TEST(SignalGenerator, CustomRenderOfHarmonicsMatchesTheirSum) {
    KSignalGenerator g;
    g.Flags().normalize = 0;
    g.SetMode(1);
    KCustomShape& s = g.EditShape();
    s.magnitudes.fill(0.0f);
    s.magnitudes[0] = 0.8f;
    s.phases[0] = 0.0f;
    s.magnitudes[2] = 0.5f;
    s.phases[2] = 0.25f;
    s.magnitudes[40] = 0.9f;  // beyond Count 32: not rendered
    g.SyncShapeCopies();
    g.Update();
    std::vector<double> want(N);
    for (int32_t n = 0; n < N; ++n) {
        want[static_cast<size_t>(n)] = 0.64 * Sine(n) + 0.25 * std::sin(2 * kPi * 3 * n / N + 2 * kPi * 0.25);
    }
    EXPECT_LT(MaxDiff(g.TableData(), want), 1e-5);
}

TEST(SignalGenerator, ShapePostProcessingOnASampleSpectrum) {
    KSignalGenerator g;
    KHarmonicSettings& h = g.Harmonics();
    h.sampleAvailable = 1;  // with SampleRatio 1 nothing random is drawn
    h.sampleMagnitudes.fill(0.0f);
    h.sampleMagnitudes[0] = 1.0f;
    h.sampleMagnitudes[1] = 0.44f;
    h.sampleMagnitudes[2] = 0.47f;
    h.sampleMagnitudes[3] = 0.6f;
    KCustomShape shape;
    shape.clean = 0.5;
    g.UpdateShapeTable(shape);
    EXPECT_EQ(shape.magnitudes[1], 0.0f);
    EXPECT_NEAR(shape.magnitudes[2], 0.2f, 1e-5);
    EXPECT_EQ(shape.magnitudes[3], 0.6f);
    EXPECT_EQ(shape.magnitudes[0], 1.0f);
}

TEST(SignalGenerator, HarmonicGeneratorIsDeterministicAndShapedByItsParameters) {
    KSignalGenerator g;
    g.Harmonics().seed = 12345;
    KCustomShape a, b;
    a.slope = 0.0;
    a.fullness = 1.0;
    a.harmonicity = 0.0;  // w = 1: every harmonic is its plain draw
    b = a;
    g.UpdateShapeTable(a);
    g.UpdateShapeTable(b);
    EXPECT_EQ(a.magnitudes, b.magnitudes);
    int32_t nonZero = 0;
    for (float m : a.magnitudes) nonZero += m > 0.0f ? 1 : 0;
    EXPECT_GT(nonZero, 250);
    KCustomShape sparse;
    sparse.fullness = 0.0;
    sparse.harmonicity = 0.0;  // about 83 % of the harmonics drawn below 0
    g.UpdateShapeTable(sparse);
    int32_t zeros = 0;
    for (int32_t k = 1; k < 256; ++k) zeros += sparse.magnitudes[static_cast<size_t>(k)] == 0.0f ? 1 : 0;
    EXPECT_GT(zeros, 180);
    EXPECT_LT(zeros, 240);
}

TEST(SignalGenerator, RandomizeFollowsTheSharedGenerator) {
    KSignalGenerator g;
    const int64_t seed = g.Harmonics().seed;
    KRandom48::SetState(0x123456789ABCull);
    g.Randomize(0.5);
    EXPECT_EQ(g.Harmonics().seed, seed);
    const KCustomShape first = g.EditShape();
    g.EditShape() = KCustomShape();
    KRandom48::SetState(0x123456789ABCull);
    g.Randomize(0.5);
    EXPECT_EQ(g.EditShape().harmonicity, first.harmonicity);
    EXPECT_EQ(g.EditShape().sampleRatio, first.sampleRatio);
    // Full strength: Sharpen is -1 exactly when its first draw exceeds 0.5.
    for (uint64_t state = 1; state < 40; ++state) {
        KRandom48::SetState(state * 7919);
        uint64_t s = state * 7919;
        for (int32_t i = 0; i < 6; ++i) s = (s * 25214903917ull + 11) & ((1ull << 48) - 1);
        const double sharpenDraw = static_cast<double>(s >> 16) / 4294967295.0;
        g.Randomize(1.0);
        if (sharpenDraw > 0.5) { EXPECT_EQ(g.EditShape().sharpen, -1.0); }
    }
}

TEST(SignalGenerator, PreviewSpectrumAndConversion) {
    KSignalGenerator g;
    g.EditSettings().value = 6.0;  // "Harmonics": partials 1, 2 and 4
    std::vector<float> preview(N);
    g.RenderPreview(preview.data());
    EXPECT_EQ(g.TableAt(2048), 1.0f);  // the table still holds the sine
    g.Flags().keepSpectrum = 1;
    g.SyncShapeCopies();
    g.Update();
    for (int32_t n = 0; n < N; n += 97) ASSERT_EQ(g.TableAt(n), preview[static_cast<size_t>(n)]);
    EXPECT_EQ(g.GetHarmonicLimit(), 5);
    EXPECT_EQ(g.GetSpectrum()[1], 0.0f);
    g.Flags().keepSpectrum = 0;
    g.Update();
    EXPECT_EQ(g.GetHarmonicLimit(), 2147483647);
    g.ConvertToCustomShape();
    EXPECT_EQ(g.GetMode(), 1);
    double worst = 0.0;
    for (int32_t n = 0; n < N; ++n)
        worst = std::max<double>(worst, std::fabs(g.TableAt(n) - preview[static_cast<size_t>(n)]));
    EXPECT_LT(worst, 1e-4);
}

TEST(SignalGenerator, PresetHooks) {
    KSignalGenerator g;
    g.OnPresetLoaded();
    EXPECT_EQ(g.GetChangedMark(), 1);
    EXPECT_EQ(g.GetShapeMark(), 1);
    const KCustomShape before = g.EditShape();
    g.AfterRandomPreset();  // mode 0: nothing
    EXPECT_EQ(g.EditShape().harmonicity, before.harmonicity);
    g.SetMode(1);
    KRandom48::SetState(42);
    g.AfterRandomPreset();
    EXPECT_NE(g.EditShape().magnitudes, before.magnitudes);
    EXPECT_EQ(g.RenderShape().magnitudes, g.EditShape().magnitudes);
}

TEST(SignalGenerator, UpdatesMakeNoHeapCallAfterTheFirst) {
    for (int32_t mode : {0, 1}) {
        KSignalGenerator g;
        KGeneratorSettings& s = g.EditSettings();
        s.envelopeDepth = 0.5;
        s.stepDepth = 0.3;
        s.phase = 0.1;
        s.skew = 0.4;
        s.fullSkew = -0.3;
        s.halve = 0.2;
        s.harmonic[2] = 0.3;
        s.smoothness = 1.0;
        s.postEnable = 1;
        g.Operations().transformEnable = 1;
        g.Operations().amplitudeTransformEnable = 1;
        g.Flags().keepSpectrum = 1;
        g.SetMode(mode);
        g.SyncShapeCopies();
        g.Update();
        testsupport::AllocationCounter counter;
        g.Update();
        g.Update();
        EXPECT_EQ(counter.Allocations(), 0u) << mode;
    }
}

}  // namespace

// The render copy is what Update renders under the lock; a sync that meets
// the lock held elsewhere leaves the copy to the next Update instead of
// writing under a render.
TEST(SignalGenerator, ASyncThatFindsTheLockHeldIsMadeByTheNextUpdate) {
    KSignalGenerator g;
    g.EditSettings().phase = 0.25;
    std::atomic<int> stage{0};
    std::thread holder([&] {
        KLockGuard hold(g.Lock(), true, true);
        stage = 1;
        while (stage.load() != 2) std::this_thread::yield();
    });
    while (stage.load() != 1) std::this_thread::yield();
    g.SyncShapeCopies();
    EXPECT_EQ(g.RenderSettings().phase, 0.0);
    stage = 2;
    holder.join();
    g.Update();
    EXPECT_EQ(g.RenderSettings().phase, 0.25);
    g.EditSettings().phase = 0.5;
    g.SyncShapeCopies();
    EXPECT_EQ(g.RenderSettings().phase, 0.5);
}
