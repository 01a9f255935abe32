// The circular FIR: one period filtered with wrap-around, by direct
// summation and by FFT convolution, which agree for symmetric kernels.
#include "dsp/filters/KCircularFIR.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The definition: y[k] = sum_j h[j] x[(k + j - n) mod L], in double.
std::vector<double> Reference(const std::vector<float>& x, const std::vector<float>& h) {
    const int32_t L = static_cast<int32_t>(x.size());
    const int32_t n = static_cast<int32_t>(h.size() / 2);
    std::vector<double> y(x.size(), 0.0);
    for (int32_t k = 0; k < L; ++k)
        for (int32_t j = 0; j <= 2 * n; ++j) y[k] += double{h[j]} * x[((k + j - n) % L + L) % L];
    return y;
}

// Both steps on their own, the FFT one at the smallest size that fits.
std::vector<float> Direct(KCircularFIR& fir, const std::vector<float>& x) {
    const int32_t L = static_cast<int32_t>(x.size());
    const int32_t M = L + 2 * fir.GetHalfLength();
    std::vector<float> w(M), y(L);
    fir.FillWorkBuffer(x.data(), w.data(), L, M);
    fir.ProcessDirect(y.data(), w.data(), L);
    return y;
}

std::vector<float> ByFFT(KCircularFIR& fir, const std::vector<float>& x) {
    const int32_t L = static_cast<int32_t>(x.size());
    const int32_t N = fir.FFTSizeFor(L);
    std::vector<float> w(N, 0.0f), y(L);
    fir.FillWorkBuffer(x.data(), w.data(), L, L + 2 * fir.GetHalfLength());
    fir.ProcessFFT(y.data(), w.data(), L, N);
    return y;
}

std::vector<float> SymmetricKernel(int32_t taps, std::mt19937& random) {
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> h(taps);
    for (int32_t j = 0; j <= taps / 2; ++j) h[j] = h[taps - 1 - j] = d(random) / taps;
    return h;
}

}  // namespace

TEST(KCircularFIR, SmallKernelsWrapAroundTheBlockOnBothPaths) {
    struct Case {
        std::vector<float> h;
        std::vector<float> x;
        std::vector<float> y;
    };
    const Case cases[] = {
        {{0.25f, 0.5f, 0.25f}, {0, 0, 0, 4}, {1, 0, 1, 2}},
        {{0, 0, 1, 0, 0}, {3, -1, 2, 7, 5}, {3, -1, 2, 7, 5}},
        {{0.125f, 0.25f, 0.25f, 0.25f, 0.125f}, {2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        KCircularFIR fir;
        fir.SetCoefficients(c.h.data(), static_cast<int32_t>(c.h.size() / 2));
        const std::vector<float> direct = Direct(fir, c.x);
        const std::vector<float> fft = ByFFT(fir, c.x);
        for (size_t k = 0; k < c.x.size(); ++k) {
            EXPECT_FLOAT_EQ(direct[k], c.y[k]) << c.h.size() << " taps, sample " << k;
            EXPECT_NEAR(fft[k], c.y[k], 1e-6) << c.h.size() << " taps, sample " << k;
        }
    }
}

TEST(KCircularFIR, BothPathsAgreeWithTheDefinitionForRandomSymmetricKernels) {
    std::mt19937 random(56);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    struct Case {
        int32_t taps;
        int32_t length;
    };
    // Among them a kernel longer than its block (the extension takes several periods).
    const Case cases[] = {{31, 64}, {63, 100}, {127, 8192}, {255, 1000}, {101, 30}};
    for (const Case& c : cases) {
        const std::vector<float> h = SymmetricKernel(c.taps, random);
        std::vector<float> x(c.length);
        for (float& v : x) v = d(random);
        KCircularFIR fir;
        fir.SetCoefficients(h.data(), c.taps / 2);
        const std::vector<double> expected = Reference(x, h);
        const std::vector<float> direct = Direct(fir, x);
        const std::vector<float> fft = ByFFT(fir, x);
        for (int32_t k = 0; k < c.length; ++k) {
            ASSERT_NEAR(direct[k], expected[k], 1e-5) << c.taps << " taps, sample " << k;
            ASSERT_NEAR(fft[k], direct[k], 1e-5) << c.taps << " taps, sample " << k;
        }
    }
}

TEST(KCircularFIR, ProcessFiltersInPlaceAsIntoAnotherArrayOnEitherPath) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (const int32_t taps : {21, 81}) {
        const std::vector<float> h = SymmetricKernel(taps, random);
        std::vector<float> x(512);
        for (float& v : x) v = d(random);
        for (const bool useFFT : {false, true}) {
            KCircularFIR fir;
            fir.SetCoefficients(h.data(), taps / 2);
            std::vector<float> separate(x.size());
            fir.Process(x.data(), separate.data(), 512, useFFT);
            std::vector<float> inPlace = x;
            fir.Process(inPlace.data(), inPlace.data(), 512, useFFT);
            EXPECT_EQ(inPlace, separate) << taps << " taps, fft " << useFFT;
            const std::vector<double> expected = Reference(x, h);
            for (size_t k = 0; k < x.size(); ++k) ASSERT_NEAR(separate[k], expected[k], 1e-5);
        }
    }
}
