// KFFT's engine against the FFT library it replaced: every result bit for
// bit the library's (through KFFT, as its callers see it). The sizes run from
// 2 to 2^16, which holds every size the oversampler's filters use (1024 to
// 32768 at 44.1 to 192 kHz and factors 2 to 16).
#include "platform/fft/KFFT.h"

#include "support/FloatBits.h"

#include <kiss_fftr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

enum class Inputs { Noise, WideMagnitudes, TinyAndZeros, Huge, NonFinite };

// Noise of the kind, n values.
std::vector<float> MakeInputs(Inputs kind, int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-140, 100);
    std::uniform_int_distribution<int> pick(0, 7);
    std::vector<float> x(static_cast<std::size_t>(n));
    for (float& v : x) {
        v = unit(rng);
        switch (kind) {
        case Inputs::Noise: break;
        case Inputs::WideMagnitudes: v = std::ldexp(v, exponent(rng)); break;
        case Inputs::TinyAndZeros:
            // Denormals, signed zeros and the smallest normals: results
            // that round on underflow.
            switch (pick(rng)) {
            case 0: v = 0.0f; break;
            case 1: v = -0.0f; break;
            case 2: v = std::ldexp(v, -126); break;
            default: v = std::ldexp(v, -135); break;
            }
            break;
        case Inputs::Huge: v = std::ldexp(v, 120); break;
        case Inputs::NonFinite:
            if (pick(rng) == 0) {
                const float special[] = {std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN()};
                v = special[pick(rng) % 3];
            }
            break;
        }
    }
    return x;
}

std::vector<float> LibraryForward(int n, const std::vector<float>& x) {
    kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(n / 2 + 1));
    kiss_fftr(cfg, x.data(), bins.data());
    kiss_fftr_free(cfg);
    std::vector<float> packed(static_cast<std::size_t>(n));
    packed[0] = bins[0].r;
    packed[1] = bins[n / 2].r;
    for (int k = 1; k < n / 2; ++k) {
        packed[2 * k] = bins[k].r;
        packed[2 * k + 1] = bins[k].i;
    }
    return packed;
}

std::vector<float> LibraryInverse(int n, const std::vector<float>& packed, bool divide) {
    kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 1, nullptr, nullptr);
    std::vector<kiss_fft_cpx> bins(static_cast<std::size_t>(n / 2 + 1));
    bins[0] = {packed[0], 0.0f};
    bins[n / 2] = {packed[1], 0.0f};
    for (int k = 1; k < n / 2; ++k) { bins[k] = {packed[2 * k], packed[2 * k + 1]}; }
    std::vector<float> x(static_cast<std::size_t>(n));
    kiss_fftri(cfg, bins.data(), x.data());
    kiss_fftr_free(cfg);
    if (divide) {
        const float factor = 1.0f / static_cast<float>(n);
        for (float& v : x) { v *= factor; }
    }
    return x;
}

class KFFTMatchesLibrary : public ::testing::TestWithParam<int> {};

TEST_P(KFFTMatchesLibrary, ForwardAndInverseBitForBit) {
    const int n = GetParam();
    const Inputs kinds[] = {Inputs::Noise, Inputs::WideMagnitudes, Inputs::TinyAndZeros, Inputs::Huge,
                            Inputs::NonFinite};
    for (bool divide : {true, false}) {
        KFFT fft;
        fft.SetDivideFlag(divide);
        ASSERT_TRUE(fft.SetSize(n));
        for (Inputs kind : kinds) {
            const unsigned seed = static_cast<unsigned>(n) * 16u + static_cast<unsigned>(kind);
            const std::vector<float> x = MakeInputs(kind, n, seed);
            std::vector<float> data = x;
            fft.Forward(data.data());
            EXPECT_TRUE(testsupport::SameFloatBits(LibraryForward(n, x), data))
                << "forward, size " << n << ", inputs " << static_cast<int>(kind);
            // The inverse of arbitrary packed bins of the same kind.
            const std::vector<float> packed = MakeInputs(kind, n, seed + 7u);
            data = packed;
            fft.Inverse(data.data());
            EXPECT_TRUE(testsupport::SameFloatBits(LibraryInverse(n, packed, divide), data))
                << "inverse, size " << n << ", divide " << divide << ", inputs " << static_cast<int>(kind);
        }
    }
}

// The zero-padded forward gives the forward of the zero-filled buffer and
// reads nothing past count (a NaN there would show).
TEST(KFFT, ForwardZeroPaddedIsForwardOfTheZeroFilledBuffer) {
    struct Case {
        int size;
        std::uint32_t count;
    };
    const Case cases[] = {{2, 0},   {2, 1},   {4, 3},      {8, 4},       {16, 5},      {64, 32},
                          {64, 63}, {128, 9}, {1024, 512}, {4096, 2048}, {4096, 4096}, {512, 9999}};
    for (const Case& c : cases) {
        KFFT fft;
        ASSERT_TRUE(fft.SetSize(c.size));
        std::vector<float> filled = MakeInputs(Inputs::Noise, c.size, 3u + c.count);
        std::vector<float> padded = filled;
        for (std::size_t i = c.count; i < filled.size(); ++i) {
            filled[i] = 0.0f;
            padded[i] = std::numeric_limits<float>::quiet_NaN();
        }
        fft.Forward(filled.data());
        fft.ForwardZeroPadded(padded.data(), c.count);
        EXPECT_TRUE(testsupport::SameFloatBits(filled, padded)) << "size " << c.size << ", count " << c.count;
    }
}

std::vector<int> AllPowersOfTwo() {
    std::vector<int> sizes;
    for (int n = 2; n <= 65536; n *= 2) { sizes.push_back(n); }
    return sizes;
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, KFFTMatchesLibrary, ::testing::ValuesIn(AllPowersOfTwo()));

}  // namespace
