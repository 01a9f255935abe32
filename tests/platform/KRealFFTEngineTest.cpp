// KFFT's engine against the FFT library it replaced and a double-precision
// transform: its results are as accurate as the library's (through KFFT, as
// its callers see it), and a NaN or an infinity in the inputs spoils the
// same outputs. The sizes run from 2 to 2^16, which holds every size the
// oversampler's filters use (1024 to 32768 at 44.1 to 192 kHz and factors 2
// to 16).
#include "platform/fft/KFFT.h"

#include "support/FloatBits.h"

#include <kiss_fftr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

enum class Inputs { Noise, WideMagnitudes, TinyAndZeros, NonFinite };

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

// The complex transform of z in double precision (radix 2, the twiddles
// worked out from exact angles): its rounding is far below a float's.
std::vector<std::complex<double>> DoubleTransform(std::vector<std::complex<double>> z, bool inverse) {
    const std::size_t n = z.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) { j ^= bit; }
        j |= bit;
        if (i < j) { std::swap(z[i], z[j]); }
    }
    for (std::size_t len = 2; len <= n; len *= 2) {
        for (std::size_t k = 0; k < len / 2; ++k) {
            const double angle = (inverse ? 2.0 : -2.0) * std::numbers::pi * static_cast<double>(k) / len;
            const std::complex<double> w(std::cos(angle), std::sin(angle));
            for (std::size_t start = 0; start < n; start += len) {
                const std::complex<double> a = z[start + k];
                const std::complex<double> b = z[start + k + len / 2] * w;
                z[start + k] = a + b;
                z[start + k + len / 2] = a - b;
            }
        }
    }
    return z;
}

// The packed bins of x in double precision.
std::vector<double> DoubleForward(const std::vector<float>& x) {
    const std::size_t n = x.size();
    const std::vector<std::complex<double>> bins = DoubleTransform({x.begin(), x.end()}, false);
    std::vector<double> packed(n);
    packed[0] = bins[0].real();
    packed[1] = bins[n / 2].real();
    for (std::size_t k = 1; k < n / 2; ++k) {
        packed[2 * k] = bins[k].real();
        packed[2 * k + 1] = bins[k].imag();
    }
    return packed;
}

// The samples of the packed bins in double precision, divided by N or not.
std::vector<double> DoubleInverse(const std::vector<float>& packed, bool divide) {
    const std::size_t n = packed.size();
    std::vector<std::complex<double>> bins(n);
    bins[0] = packed[0];
    bins[n / 2] = packed[1];
    for (std::size_t k = 1; k < n / 2; ++k) {
        bins[k] = {packed[2 * k], packed[2 * k + 1]};
        bins[n - k] = std::conj(bins[k]);
    }
    const std::vector<std::complex<double>> z = DoubleTransform(bins, true);
    std::vector<double> x(n);
    for (std::size_t t = 0; t < n; ++t) { x[t] = z[t].real() / (divide ? static_cast<double>(n) : 1.0); }
    return x;
}

// The errors of results against the double-precision ones, gathered over
// many transforms: their root mean square and the largest.
struct Errors {
    double squares = 0.0;
    double largest = 0.0;
    std::size_t count = 0;
    void Add(const std::vector<float>& got, const std::vector<double>& want) {
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double d = std::fabs(static_cast<double>(got[i]) - want[i]);
            squares += d * d;
            largest = std::max(largest, d);
        }
        count += got.size();
    }
    double Rms() const { return std::sqrt(squares / static_cast<double>(count)); }
};

class KFFTAgainstLibrary : public ::testing::TestWithParam<int> {};

// Both against the double-precision transform over at least 2^15 values of
// each kind and direction (the forward's once, since it does not divide):
// the engine's root mean square error no more than the library's (with a
// margin of a few per cent for how the roundings happen to fall), its
// largest error no more than one and a half times the library's. The wide
// magnitudes' errors all come of their few largest inputs, so their largest
// is one draw and only their mean counts; the tiny inputs' results round on
// underflow, which neither order escapes, so only their largest counts.
TEST_P(KFFTAgainstLibrary, AsAccurateAsTheLibrary) {
    const int n = GetParam();
    const int transforms = std::max(4, 32768 / n);
    for (bool divide : {true, false}) {
        KFFT fft;
        fft.SetDivideFlag(divide);
        ASSERT_TRUE(fft.SetSize(n));
        for (Inputs kind : {Inputs::Noise, Inputs::WideMagnitudes, Inputs::TinyAndZeros}) {
            Errors ours[2];
            Errors theirs[2];
            for (int t = 0; t < transforms; ++t) {
                const unsigned seed =
                    (static_cast<unsigned>(n) * 16u + static_cast<unsigned>(kind)) * 4099u + static_cast<unsigned>(t);
                if (divide) {
                    const std::vector<float> x = MakeInputs(kind, n, seed);
                    std::vector<float> bins = x;
                    fft.Forward(bins.data());
                    const std::vector<double> want = DoubleForward(x);
                    ours[0].Add(bins, want);
                    theirs[0].Add(LibraryForward(n, x), want);
                }
                const std::vector<float> packed = MakeInputs(kind, n, seed + 1234567u);
                std::vector<float> data = packed;
                fft.Inverse(data.data());
                const std::vector<double> samples = DoubleInverse(packed, divide);
                ours[1].Add(data, samples);
                theirs[1].Add(LibraryInverse(n, packed, divide), samples);
            }
            for (int d = divide ? 0 : 1; d < 2; ++d) {
                const auto where = [&] {
                    return ::testing::Message()
                           << (d == 0 ? "forward" : "inverse") << ", size " << n << ", divide " << divide << ", inputs "
                           << static_cast<int>(kind) << ", rms " << ours[d].Rms() / theirs[d].Rms() << " and largest "
                           << ours[d].largest / theirs[d].largest << " times the library's";
                };
                if (kind != Inputs::TinyAndZeros) { EXPECT_LE(ours[d].Rms(), 1.05 * theirs[d].Rms()) << where(); }
                if (kind != Inputs::WideMagnitudes) { EXPECT_LE(ours[d].largest, 1.5 * theirs[d].largest) << where(); }
            }
        }
    }
}

// NaN or infinite inputs spoil the outputs the library's spoil, and no
// others.
TEST_P(KFFTAgainstLibrary, NonFiniteWhereTheLibrarys) {
    const int n = GetParam();
    const auto same = [](const std::vector<float>& library, const std::vector<float>& got) {
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (std::isfinite(got[i]) != std::isfinite(library[i])) {
                return ::testing::AssertionFailure()
                       << "value " << i << ": " << got[i] << ", the library's " << library[i];
            }
        }
        return ::testing::AssertionSuccess();
    };
    for (bool divide : {true, false}) {
        KFFT fft;
        fft.SetDivideFlag(divide);
        ASSERT_TRUE(fft.SetSize(n));
        const unsigned seed = static_cast<unsigned>(n) * 16u + static_cast<unsigned>(Inputs::NonFinite);
        const std::vector<float> x = MakeInputs(Inputs::NonFinite, n, seed);
        std::vector<float> data = x;
        fft.Forward(data.data());
        EXPECT_TRUE(same(LibraryForward(n, x), data)) << "forward, size " << n;
        const std::vector<float> packed = MakeInputs(Inputs::NonFinite, n, seed + 7u);
        data = packed;
        fft.Inverse(data.data());
        EXPECT_TRUE(same(LibraryInverse(n, packed, divide), data)) << "inverse, size " << n << ", divide " << divide;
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

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, KFFTAgainstLibrary, ::testing::ValuesIn(AllPowersOfTwo()));

}  // namespace
