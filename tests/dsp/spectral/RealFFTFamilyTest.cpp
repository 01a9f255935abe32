// The wide builds of the FFT engine's stages against its base build (which
// the platform tests hold to the accuracy of the FFT library it replaced): every build this
// processor runs gives the base build's bits, forward and inverse, for every
// power-of-two size from 2 to 2^16 (each stride a wide build takes whole or
// leaves to the narrower loops) and for inputs of every kind of magnitude.
#include "dsp/spectral/fft/RealFFTFamily.h"
#include "platform/fft/KFFT.h"
#include "platform/vector/KVec.h"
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

// Zeros of both signs, with a plain value in every eighth place when sparse.
std::vector<float> SignedZeros(int n, unsigned seed, bool sparse) {
    std::vector<float> x = Plain(n, seed);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (i % 8 != 0 || !sparse) { x[i] = (i * 7 + seed) % 3 == 0 ? -0.0f : 0.0f; }
    }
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

// A convolution block in one call (first stage over the known zero
// padding, split, product and merge in one pass, the overlap added as the
// samples are stored) against the separate steps it stands for: Forward of
// the zero-padded block, the packed product, Inverse, the scale and the
// overlap-add, in every build, at every size from 2 (no stage) to 2^14
// (first stages of radix 2 and 4, vectors whole and cut), for inputs with
// signed zeros, infinities and NaN, and scales of 1, another value and 0.
TEST(RealFFTFamily, ConvolutionBlockGivesTheBitsOfTheSeparateSteps) {
    const KRealFFTBuild* builds[3] = {};
    const int32_t count = RealFFTBuilds::RunnableBuilds(builds, 3);
    for (int32_t b = 0; b < count; ++b) {
        for (int n = 2; n <= 16384; n *= 2) {
            KFFT fft;
            fft.SetBuild(*builds[b]);
            ASSERT_TRUE(fft.SetSize(n));
            const int half = n / 2;
            // Plain noise; every kind of value; silence of both zeros' signs;
            // a signal with a value in every eighth place and zeros of both
            // signs between (zero-stuffed); the last two with a plain
            // spectrum.
            for (int kind = 0; kind < 4; ++kind) {
                const unsigned seed = static_cast<unsigned>(n) * 8u + static_cast<unsigned>(kind);
                const auto make = [&](int size, unsigned s) {
                    return kind == 0   ? Plain(size, s)
                           : kind == 1 ? MixedInputs(size, s)
                                       : SignedZeros(size, s, kind == 3);
                };
                const std::vector<float> spectrum = kind == 1 ? MixedInputs(n, seed) : Plain(n, seed);
                const std::vector<float> x = make(half, seed + 1);
                const std::vector<float> overlap = make(half, seed + 2);
                std::vector<float> layout(fft.ConvolutionSpectrumFloats());
                fft.LayOutConvolutionSpectrum(spectrum.data(), layout.data());
                for (float scale : {1.0f, 0.75f, 0.0f}) {
                    std::vector<float> y(static_cast<std::size_t>(n));
                    std::copy(x.begin(), x.end(), y.begin());
                    fft.ForwardZeroPadded(y.data(), static_cast<uint32_t>(half));
                    builds[b]->multiplyPacked(spectrum.data(), y.data(), static_cast<uint32_t>(n));
                    fft.Inverse(y.data());
                    KVec::MulCInPlace(scale, y.data(), n);
                    std::vector<float> wantOut(static_cast<std::size_t>(half));
                    KVec::Add(y.data(), overlap.data(), wantOut.data(), half);
                    const std::vector<float> wantTail(y.begin() + half, y.end());

                    std::vector<float> tail = overlap;
                    std::vector<float> out = x;  // in place, as the queued road calls it
                    fft.ConvolveBlock(layout.data(), out.data(), scale, tail.data(), out.data());
                    EXPECT_TRUE(testsupport::SameFloatBits(wantOut, out))
                        << builds[b]->name << " output, size " << n << ", kind " << kind << ", scale " << scale;
                    EXPECT_TRUE(testsupport::SameFloatBits(wantTail, tail))
                        << builds[b]->name << " tail, size " << n << ", kind " << kind << ", scale " << scale;
                }
            }
        }
    }
}

// Every build this machine runs, transforms of 16 to 2048 points with steps
// 2, 4 and 8 whose short transform has 4 points or more, three kinds of
// value each: body(build, fft, shortFft, n, step, m, kind, seed), m the
// short transform's size.
template <typename Body>
void ForEachMultirateCase(const Body& body) {
    const KRealFFTBuild* builds[3] = {};
    const int32_t count = RealFFTBuilds::RunnableBuilds(builds, 3);
    for (int32_t b = 0; b < count; ++b) {
        for (int n : {16, 64, 512, 2048}) {
            for (int step : {2, 4, 8}) {
                const int m = n / step;
                if (m < 4) { continue; }
                KFFT fft;
                KFFT shortFft;
                fft.SetBuild(*builds[b]);
                shortFft.SetBuild(*builds[b]);
                ASSERT_TRUE(fft.SetSize(n));
                ASSERT_TRUE(shortFft.SetSize(m));
                for (int kind = 0; kind < 3; ++kind) {
                    const unsigned seed = static_cast<unsigned>(n * 16 + step) * 4u + static_cast<unsigned>(kind);
                    body(*builds[b], fft, shortFft, n, step, m, kind, seed);
                }
            }
        }
    }
}

// A decimating block (every step-th sample of a convolution block) against
// the separate steps it stands for: Forward of the zero-padded block, the
// packed product, the fold of the bins into the short transform's (each sum
// from 0: the bins l M + q, then the conjugates of the bins l M - q), the
// short Inverse, the scale and the overlap-add. Every build, steps of one
// fold (folded as the split goes) and more, short sizes that leave the wide
// loops whole and cut, every kind of value.
TEST(RealFFTFamily, DecimatedBlockGivesTheBitsOfTheSeparateSteps) {
    ForEachMultirateCase([](const KRealFFTBuild& build, KFFT& fft, KFFT& shortFft, int n, int step, int m, int kind,
                            unsigned seed) {
        const auto make = [&](int size, unsigned s) {
            return kind == 0 ? Plain(size, s) : kind == 1 ? MixedInputs(size, s) : SignedZeros(size, s, true);
        };
        const std::vector<float> spectrum = kind == 1 ? MixedInputs(n, seed) : Plain(n, seed);
        const std::vector<float> x = make(n / 2, seed + 1);
        const std::vector<float> overlap = make(m / 2, seed + 2);
        std::vector<float> layout(fft.ConvolutionSpectrumFloats());
        fft.LayOutConvolutionSpectrum(spectrum.data(), layout.data());
        std::vector<float> packed(static_cast<std::size_t>(n));
        fft.ForwardZeroPadded(x.data(), static_cast<uint32_t>(n / 2), packed.data());
        build.multiplyPacked(spectrum.data(), packed.data(), static_cast<uint32_t>(n));
        const auto re = [&](int k) { return k == 0 ? packed[0] : k == n / 2 ? packed[1] : packed[2 * k]; };
        const auto im = [&](int k) { return k == 0 || k == n / 2 ? 0.0f : packed[2 * k + 1]; };
        std::vector<float> folded(static_cast<std::size_t>(m));
        for (int q = 0; q <= m / 2; ++q) {
            float zr = 0.0f;
            float zi = 0.0f;
            for (int l = 0; l < step / 2; ++l) {
                zr += re(l * m + q);
                zi += im(l * m + q);
            }
            for (int l = 1; l <= step / 2; ++l) {
                zr += re(l * m - q);
                zi -= im(l * m - q);
            }
            if (q == 0) {
                folded[0] = zr;
            } else if (q == m / 2) {
                folded[1] = zr;
            } else {
                folded[2 * q] = zr;
                folded[2 * q + 1] = zi;
            }
        }
        for (float scale : {1.0f, 0.75f, 0.0f}) {
            std::vector<float> y(static_cast<std::size_t>(m));
            shortFft.Inverse(folded.data(), y.data(), fft.GetInverseFactor());
            KVec::MulCInPlace(scale, y.data(), m);
            std::vector<float> wantOut(static_cast<std::size_t>(m / 2));
            KVec::Add(y.data(), overlap.data(), wantOut.data(), m / 2);
            const std::vector<float> wantTail(y.begin() + m / 2, y.end());

            std::vector<float> work(fft.MultirateWorkFloats(shortFft));
            std::vector<float> tail = overlap;
            std::vector<float> out(static_cast<std::size_t>(m / 2));
            fft.ConvolveDecimatedBlock(shortFft, layout.data(), x.data(), scale, tail.data(), out.data(), work.data());
            EXPECT_TRUE(testsupport::SameFloatBits(wantOut, out))
                << build.name << " output, size " << n << ", step " << step << ", kind " << kind << ", scale " << scale;
            EXPECT_TRUE(testsupport::SameFloatBits(wantTail, tail))
                << build.name << " tail, size " << n << ", step " << step << ", kind " << kind << ", scale " << scale;
        }
    });
}

// The stuffing block against its separate steps: the short transform of the
// non-zero samples, each long bin b the response's times the short bin b mod
// m (the bins above m / 2 the conjugates of those below), the long Inverse,
// the scale and the overlap-add. Every build, the block whole and its
// samples alone, short sizes below, at and above a vector, every kind of
// value.
TEST(RealFFTFamily, StuffedBlockGivesTheBitsOfTheSeparateSteps) {
    ForEachMultirateCase(
        [](const KRealFFTBuild& build, KFFT& fft, KFFT& shortFft, int n, int step, int m, int kind, unsigned seed) {
            const std::vector<float> response = kind == 1 ? MixedInputs(n, seed) : Plain(n, seed);
            const std::vector<float> samples = kind == 2 ? SignedZeros(m / 2, seed + 1, true) : Plain(m / 2, seed + 1);
            const std::vector<float> overlap = Plain(n / 2, seed + 2);
            // The response as bins 0 .. n / 2, real parts then imaginary parts.
            const int half = n / 2;
            std::vector<float> spectrum(2 * static_cast<std::size_t>(half + 1), 0.0f);
            spectrum[0] = response[0];
            spectrum[static_cast<std::size_t>(half)] = response[1];
            for (int k = 1; k < half; ++k) {
                spectrum[static_cast<std::size_t>(k)] = response[2 * static_cast<std::size_t>(k)];
                spectrum[static_cast<std::size_t>(half + 1 + k)] = response[2 * static_cast<std::size_t>(k) + 1];
            }
            std::vector<float> block(static_cast<std::size_t>(half), 0.0f);
            for (int j = 0; j < m / 2; ++j) {
                block[static_cast<std::size_t>(j * step)] = samples[static_cast<std::size_t>(j)];
            }
            std::vector<float> shortPacked(static_cast<std::size_t>(m));
            shortFft.ForwardZeroPadded(samples.data(), static_cast<uint32_t>(m / 2), shortPacked.data());
            const auto sre = [&](int q) {
                const int r = q <= m / 2 ? q : m - q;
                return r == 0 ? shortPacked[0] : r == m / 2 ? shortPacked[1] : shortPacked[2 * r];
            };
            const auto sim = [&](int q) {
                if (q == 0 || q == m / 2) { return 0.0f; }
                return q < m / 2 ? shortPacked[2 * q + 1] : -shortPacked[2 * (m - q) + 1];
            };
            const float* hr = spectrum.data();
            const float* hi = hr + half + 1;
            std::vector<float> packed(static_cast<std::size_t>(n));
            packed[0] = hr[0] * sre(0) - hi[0] * sim(0);
            packed[1] = hr[half] * sre(0);
            for (int k = 1; k < half; ++k) {
                const float er = sre(k % m);
                const float ei = sim(k % m);
                packed[2 * static_cast<std::size_t>(k)] = hr[k] * er - hi[k] * ei;
                packed[2 * static_cast<std::size_t>(k) + 1] = hr[k] * ei + hi[k] * er;
            }
            for (float scale : {1.0f, 0.75f, 0.0f}) {
                for (bool alone : {false, true}) {
                    // Given alone, the samples come with a gain of the step.
                    const float gain = alone ? static_cast<float>(step) : 1.0f;
                    std::vector<float> y(static_cast<std::size_t>(n));
                    fft.Inverse(packed.data(), y.data(), fft.GetInverseFactor() * gain);
                    KVec::MulCInPlace(scale, y.data(), n);
                    std::vector<float> wantOut(static_cast<std::size_t>(half));
                    KVec::Add(y.data(), overlap.data(), wantOut.data(), half);
                    const std::vector<float> wantTail(y.begin() + half, y.end());

                    std::vector<float> work(fft.MultirateWorkFloats(shortFft));
                    std::vector<float> tail = overlap;
                    std::vector<float> out(static_cast<std::size_t>(half));
                    if (alone) {
                        fft.ConvolveStuffedSamples(shortFft, spectrum.data(), samples.data(), gain, scale, tail.data(),
                                                   out.data(), work.data());
                    } else {
                        fft.ConvolveStuffedBlock(shortFft, spectrum.data(), block.data(), scale, tail.data(),
                                                 out.data(), work.data());
                    }
                    EXPECT_TRUE(testsupport::SameFloatBits(wantOut, out))
                        << build.name << " output, size " << n << ", step " << step << ", kind " << kind << ", scale "
                        << scale << ", alone " << alone;
                    EXPECT_TRUE(testsupport::SameFloatBits(wantTail, tail))
                        << build.name << " tail, size " << n << ", step " << step << ", kind " << kind << ", scale "
                        << scale << ", alone " << alone;
                }
            }
        });
}

}  // namespace
