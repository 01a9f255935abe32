// The wide builds of the FFT engine's stages against its base build (which
// the platform tests hold to the FFT library it replaced): every build this
// processor runs gives the base build's bits, forward and inverse, for every
// power-of-two size from 2 to 2^16 (each stride a wide build takes whole or
// leaves to the narrower loops) and for inputs of every kind of magnitude.
#include "dsp/spectral/fft/RealFFTFamily.h"
#include "platform/fft/KFFT.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Noise with wide magnitudes, denormals, signed zeros, infinities and NaN.
std::vector<float> MixedInputs(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-150, 100);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) {
        const int p = pick(rng);
        if (p == 0) {
            v = std::numeric_limits<float>::infinity();
        } else if (p == 1) {
            v = std::numeric_limits<float>::quiet_NaN();
        } else if (p < 5) {
            v = p == 2 ? -0.0f : 0.0f;
        } else {
            v = std::ldexp(unit(rng), exponent(rng));
        }
    }
    return x;
}

std::vector<float> Plain(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) { v = unit(rng); }
    return x;
}

TEST(RealFFTFamily, EveryBuildGivesTheBaseBuildsBits) {
    const KRealFFTBuild* builds[3] = {};
    const int32_t count = RealFFTBuilds::RunnableBuilds(builds, 3);
    ASSERT_GE(count, 1);
    EXPECT_EQ(builds[0], &kBaseRealFFTBuild);
    for (int32_t b = 1; b < count; ++b) {
        for (int n = 2; n <= 65536; n *= 2) {
            KFFT base;
            KFFT wide;
            wide.SetBuild(*builds[b]);
            ASSERT_TRUE(base.SetSize(n));
            ASSERT_TRUE(wide.SetSize(n));
            for (int kind = 0; kind < 2; ++kind) {
                const unsigned seed = static_cast<unsigned>(n) * 4u + static_cast<unsigned>(kind);
                const std::vector<float> x = kind == 0 ? Plain(n, seed) : MixedInputs(n, seed);
                std::vector<float> want = x;
                std::vector<float> got = x;
                base.Forward(want.data());
                wide.Forward(got.data());
                EXPECT_TRUE(testsupport::SameFloatBits(want, got))
                    << builds[b]->name << " forward, size " << n << ", kind " << kind;
                want = x;
                got = x;
                base.Inverse(want.data());
                wide.Inverse(got.data());
                EXPECT_TRUE(testsupport::SameFloatBits(want, got))
                    << builds[b]->name << " inverse, size " << n << ", kind " << kind;
            }
        }
    }
}

// The packed spectrum multiply of every build gives the base build's bits,
// for counts that end the wide loops anywhere (odd ones leave the last
// element alone in every build).
TEST(RealFFTFamily, EveryBuildMultipliesSpectraAsTheBaseBuild) {
    const KRealFFTBuild* builds[3] = {};
    const int32_t count = RealFFTBuilds::RunnableBuilds(builds, 3);
    const std::vector<float> spectrum = MixedInputs(300, 1u);
    const std::vector<float> data = MixedInputs(300, 2u);
    for (int32_t b = 1; b < count; ++b) {
        for (uint32_t n : {0u, 1u, 2u, 3u, 8u, 9u, 10u, 17u, 18u, 24u, 33u, 34u, 100u, 255u, 256u, 300u}) {
            std::vector<float> want = data;
            std::vector<float> got = data;
            builds[0]->multiplyPacked(spectrum.data(), want.data(), n);
            builds[b]->multiplyPacked(spectrum.data(), got.data(), n);
            EXPECT_TRUE(testsupport::SameFloatBits(want, got)) << builds[b]->name << ", count " << n;
        }
    }
}

}  // namespace
