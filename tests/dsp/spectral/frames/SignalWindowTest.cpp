#include "dsp/spectral/frames/SignalWindow.h"

#include "core/errors/KException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

std::vector<float> Samples(const SignalWindow& w) { return std::vector<float>(w.Samples(), w.Samples() + w.Count()); }

struct SmallCase {
    std::uint32_t type;
    int size;
    std::vector<float> expected;
};

TEST(SignalWindow, ShapesOfTwoAndThreeSamples) {
    const std::vector<SmallCase> cases = {
        {SignalWindow::kRectangular, 3, {1.0f, 1.0f, 1.0f}},
        {SignalWindow::kHamming, 2, {0.07672f, 0.07672f}},
        {SignalWindow::kHann, 2, {1.0f, 1.0f}},
        {SignalWindow::kBlackman, 2, {1.0f, 1.0f}},
        {SignalWindow::kBartlett, 2, {1.0f, 1.0f}},
        {SignalWindow::kHann, 1, {1.0f}},
        {SignalWindow::kHann, 3, {0.0f, 1.0f, 0.0f}},
        {SignalWindow::kBlackman, 3, {0.0f, 1.0f, 0.0f}},
        {SignalWindow::kBartlett, 3, {0.0f, 1.0f, 0.0f}},
        {SignalWindow::kHamming, 3, {0.07672f, 1.0f, 0.07672f}},
        {SignalWindow::kCosine, 3, {0.0f, 1.0f, 0.0f}},
    };
    for (const SmallCase& c : cases) {
        SignalWindow w;
        w.Generate(c.size, c.type, false);
        ASSERT_EQ(w.Count(), c.size);
        const std::vector<float> got = Samples(w);
        float sum = 0.0f;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.expected[i], 1e-6) << "type " << c.type << " n " << c.size << " i " << i;
            sum += c.expected[i];
        }
        EXPECT_NEAR(w.GetSum(), sum, 1e-5) << "type " << c.type;
    }
}

TEST(SignalWindow, HannBlackmanBartlettMatchTheirFormulas) {
    const int n = 9;
    const double d = n - 1;
    const double pi = std::numbers::pi;
    for (std::uint32_t type : {SignalWindow::kHann, SignalWindow::kBlackman, SignalWindow::kBartlett}) {
        SignalWindow w;
        w.Generate(n, type, false);
        for (int i = 0; i < n; ++i) {
            const double c1 = std::cos(2 * pi * i / d);
            const double c2 = std::cos(4 * pi * i / d);
            const double ref = type == SignalWindow::kHann       ? 0.5 - 0.5 * c1
                               : type == SignalWindow::kBlackman ? 0.42 - 0.5 * c1 + 0.08 * c2
                                                                 : 1.0 - std::fabs(2.0 * i / d - 1.0);
            EXPECT_NEAR(w.Samples()[i], ref, 1e-6) << "type " << type << " i " << i;
        }
    }
}

TEST(SignalWindow, LanczosAndGaussEndsAndMiddles) {
    for (int n : {2, 7, 64}) {
        SignalWindow w;
        w.Generate(n, SignalWindow::kLanczos, false);
        EXPECT_NEAR(w.Samples()[0], std::sin(1.0), 1e-6);
        EXPECT_NEAR(w.Samples()[n - 1], std::sin(1.0), 1e-6);
        if (n % 2 == 1) { EXPECT_EQ(w.Samples()[n / 2], 1.0f); }
    }
    SignalWindow g;
    g.Generate(11, SignalWindow::kGauss, false);
    EXPECT_NEAR(g.Samples()[0], std::exp(-3.125), 1e-7);
    EXPECT_NEAR(g.Samples()[0], 0.0439, 1e-4);
    EXPECT_NEAR(g.Samples()[10], std::exp(-3.125), 1e-7);
    EXPECT_EQ(g.Samples()[5], 1.0f);
}

TEST(SignalWindow, KaiserBetaAndPeriodicSymmetry) {
    EXPECT_NEAR(SignalWindow::KaiserBeta(170.0), 17.775, 1e-3);
    EXPECT_EQ(SignalWindow::KaiserBeta(19.9), 0.0);

    SignalWindow w;
    EXPECT_EQ(w.GetKaiserAttenuation(), 170.0);
    w.Generate(4, SignalWindow::kKaiser, false);
    const double beta = SignalWindow::KaiserBeta(170.0);
    const double i0 = BesselI0(beta);
    const double inner = BesselI0(beta * std::sqrt(0.75)) / i0;
    EXPECT_NEAR(w.Samples()[0], 1.0 / i0, 1e-12);
    EXPECT_NEAR(w.Samples()[1], inner, 1e-7);
    EXPECT_EQ(w.Samples()[2], 1.0f);
    EXPECT_NEAR(w.Samples()[3], inner, 1e-7);

    SignalWindow flat;
    flat.SetKaiserAttenuation(19.9);
    flat.Generate(16, SignalWindow::kKaiser, false);
    for (float v : Samples(flat)) { EXPECT_EQ(v, 1.0f); }
    EXPECT_FLOAT_EQ(flat.GetSum(), 16.0f);
    EXPECT_FLOAT_EQ(flat.GetSumOfSquares(), 16.0f);
}

TEST(SignalWindow, TypeNames) {
    EXPECT_STREQ(SignalWindow::TypeName(0), "Rectangular");
    EXPECT_STREQ(SignalWindow::TypeName(6), "Bartlett");
    EXPECT_STREQ(SignalWindow::TypeName(8), "Kaiser");
    EXPECT_EQ(SignalWindow::TypeName(9), nullptr);
}

TEST(SignalWindow, BesselI0) {
    EXPECT_EQ(BesselI0(0.0), 1.0);
    // Reference values of I0.
    EXPECT_NEAR(BesselI0(1.0), 1.2660658777520082, 1e-8);
    EXPECT_NEAR(BesselI0(5.0), 27.239871823604442, 27.24 * 1e-8);
    EXPECT_NEAR(BesselI0(-2.0), 2.2795853023360673, 1e-8);
}

TEST(SignalWindow, ComplementaryHann) {
    SignalWindow plain;
    plain.Generate(8, SignalWindow::kHann, false);
    SignalWindow comp;
    comp.Generate(8, SignalWindow::kHann, true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(comp.Samples()[i], 1.0f - plain.Samples()[i + 4]) << i;
        EXPECT_EQ(comp.Samples()[i + 4], plain.Samples()[i + 4]) << i;
        EXPECT_EQ(comp.Samples()[i] + comp.Samples()[i + 4], 1.0f);
    }
}

TEST(SignalWindow, SumsAndCapacity) {
    SignalWindow w;
    w.Generate(100, SignalWindow::kHann, false);
    double sum = 0.0;
    double squares = 0.0;
    for (float v : Samples(w)) {
        sum += v;
        squares += double(v) * v;
    }
    EXPECT_FLOAT_EQ(w.GetSum(), static_cast<float>(sum));
    EXPECT_FLOAT_EQ(w.GetSumOfSquares(), static_cast<float>(squares));
    EXPECT_EQ(w.GetSize(), 100u);
    EXPECT_EQ(w.Capacity(), 128);
    w.Generate(20, SignalWindow::kHann, false);
    EXPECT_EQ(w.Capacity(), 32);
    w.Generate(0, SignalWindow::kHann, false);
    EXPECT_EQ(w.Count(), 0);
    EXPECT_EQ(w.Capacity(), 0);
    EXPECT_EQ(w.GetSum(), 0.0f);
    EXPECT_EQ(w.GetSumOfSquares(), 0.0f);
}

TEST(SignalWindow, UnknownTypeThrowsAndChangesNothing) {
    SignalWindow w;
    w.Generate(8, SignalWindow::kHamming, false);
    const std::vector<float> before = Samples(w);
    const float sum = w.GetSum();
    for (std::uint32_t bad : {9u, static_cast<std::uint32_t>(-1)}) {
        try {
            w.Generate(16, bad, false);
            FAIL() << "no exception for type " << bad;
        } catch (const KException& e) {
            EXPECT_TRUE(e.Message() == "Unknown signal window type.");
            EXPECT_EQ(e.Code(), 0);
        }
        EXPECT_EQ(w.GetType(), static_cast<std::uint32_t>(SignalWindow::kHamming));
        EXPECT_EQ(w.GetSize(), 8u);
        EXPECT_EQ(Samples(w), before);
        EXPECT_EQ(w.GetSum(), sum);
        // The same request again is tried again (and rejected again), not
        // skipped as if the stored window matched it.
        EXPECT_THROW(w.Update(16, bad, false), KException);
    }
}

TEST(SignalWindow, UpdateRegeneratesOnlyOnTypeOrSizeChange) {
    SignalWindow w;
    w.Update(8, SignalWindow::kKaiser, false);
    const float first = w.Samples()[0];
    w.SetKaiserAttenuation(60.0);
    w.Update(8, SignalWindow::kKaiser, true);  // attenuation and flag alone: no change
    EXPECT_EQ(w.Samples()[0], first);
    w.Generate(8, SignalWindow::kKaiser, false);
    EXPECT_NE(w.Samples()[0], first);
    w.Update(8, SignalWindow::kHann, false);
    EXPECT_EQ(w.Samples()[0], 0.0f);
}

}  // namespace
