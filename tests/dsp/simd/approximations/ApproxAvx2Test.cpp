// The inline logarithm, exponential, power and sine of the AVX2 builds: their
// special arguments lane by lane, and their accuracy against the C library
// over sweeps of ordinary arguments. Runs where the processor has AVX2 and FMA.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "ApproxProbes.h"
#include "dsp/simd/dispatch/SimdLevel.h"
#include "support/SimdTestSupport.h"

namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();

using simdtest::HasAvx2;

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

TEST(ApproxAvx2, SpecialArgumentsOfTheFloatFunctions) {
    if (!HasAvx2()) GTEST_SKIP() << "no AVX2 with FMA here";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float subnormal = std::numeric_limits<float>::denorm_min() * 5.0f;
    const float logIn[8] = {1.0f, 0.0f, -0.0f, -1.0f, kInfF, subnormal, -kInfF, nan};
    float out[8];
    approxprobe::LogF32(logIn, out);
    EXPECT_EQ(Bits(out[0]), Bits(0.0f));
    EXPECT_EQ(out[1], -kInfF);
    EXPECT_EQ(out[2], -kInfF);
    EXPECT_EQ(Bits(out[3]), 0x7FC00101u);  // negative numbers: the NaN with payload 0x101
    EXPECT_EQ(out[4], kInfF);
    EXPECT_EQ(out[5], -kInfF);
    EXPECT_EQ(Bits(out[6]), 0x7FC00101u);
    EXPECT_EQ(Bits(out[7]), Bits(nan));  // the same NaN

    const float expIn[8] = {0.0f, 88.0f, -88.0f, 87.2f, kInfF, -kInfF, nan, 1.0f};
    approxprobe::ExpF32(expIn, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], kInfF);
    EXPECT_EQ(Bits(out[2]), Bits(0.0f));  // no subnormal results
    EXPECT_TRUE(std::isfinite(out[3]));
    EXPECT_EQ(out[4], kInfF);
    EXPECT_EQ(Bits(out[5]), Bits(0.0f));
    EXPECT_TRUE(std::isnan(out[6]));
    EXPECT_NEAR(out[7], std::numbers::e_v<float>, 1e-6f);

    const float powIn[8] = {0.0f, 1.0f, 0.5f, 4.0f, -1.0f, 0.25f, 1.0f, 0.0f};
    approxprobe::PowF32(powIn, 2.0f, out);
    EXPECT_EQ(Bits(out[0]), Bits(0.0f));
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_NEAR(out[2], 0.25f, 1e-7f);
    EXPECT_NEAR(out[3], 16.0f, 1e-5f);
    EXPECT_TRUE(std::isnan(out[4]));
    approxprobe::PowF32(powIn, 1.0f, out);
    EXPECT_NEAR(out[2], 0.5f, 1e-7f);
    approxprobe::PowF32(powIn, -2.0f, out);
    EXPECT_EQ(out[0], kInfF);  // 0 to a negative exponent
    EXPECT_EQ(out[1], 1.0f);

    // A lane past the reduction's range and a NaN lane leave their
    // neighbours alone.
    const float half = std::numbers::pi_v<float> / 2.0f;
    const float sinIn[8] = {-half, 1e10f, 0.5f, nan, kInfF, 0.0f, -0.0f, 3.0f};
    approxprobe::SinF32(sinIn, out);
    EXPECT_NEAR(out[0], -1.0f, 1e-7f);
    EXPECT_TRUE(out[1] == 0.0f || std::fabs(out[1]) == 1.0f) << out[1];
    EXPECT_NEAR(out[2], std::sin(0.5), 1e-7);
    EXPECT_TRUE(std::isnan(out[3]));
    EXPECT_TRUE(std::isnan(out[4]));
    EXPECT_EQ(Bits(out[5]), Bits(0.0f));
    EXPECT_EQ(Bits(out[6]), Bits(-0.0f));
    EXPECT_NEAR(out[7], std::sin(3.0), 1e-7);
    // The cosine: even in its argument, 1 past the reduction's range.
    approxprobe::CosF32(sinIn, out);
    EXPECT_NEAR(out[0], 0.0f, 1e-7f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_NEAR(out[2], std::cos(0.5), 1e-7);
    EXPECT_TRUE(std::isnan(out[3]));
    EXPECT_TRUE(std::isnan(out[4]));
    EXPECT_EQ(out[5], 1.0f);
    EXPECT_EQ(out[6], 1.0f);
    EXPECT_NEAR(out[7], std::cos(3.0), 1e-7);
}

TEST(ApproxAvx2, SpecialArgumentsOfTheDoubleFunctions) {
    if (!HasAvx2()) GTEST_SKIP() << "no AVX2 with FMA here";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double out[4];
    const double logA[4] = {1.0, 0.0, -1.0, kInfD};
    approxprobe::LogF64(logA, out);
    EXPECT_EQ(Bits(out[0]), Bits(0.0));
    EXPECT_EQ(out[1], -kInfD);
    EXPECT_EQ(Bits(out[2]), 0x7FF8000000000101ull);
    EXPECT_EQ(out[3], kInfD);
    const double logB[4] = {std::numeric_limits<double>::denorm_min(), -kInfD, nan, 2.0};
    approxprobe::LogF64(logB, out);
    EXPECT_EQ(out[0], -kInfD);
    EXPECT_EQ(Bits(out[1]), 0x7FF8000000000101ull);
    EXPECT_EQ(Bits(out[2]), Bits(nan));
    EXPECT_NEAR(out[3], std::numbers::ln2, 1e-16);

    const double expIn[4] = {0.0, 709.0, -709.0, nan};
    approxprobe::ExpF64(expIn, out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], kInfD);
    EXPECT_EQ(Bits(out[2]), Bits(0.0));
    EXPECT_TRUE(std::isnan(out[3]));

    const double powIn[4] = {0.0, 1.0, 0.5, 2.0};
    approxprobe::PowF64(powIn, 3.0, out);
    EXPECT_EQ(Bits(out[0]), Bits(0.0));
    EXPECT_EQ(out[1], 1.0);
    EXPECT_NEAR(out[2], 0.125, 1e-16);
    EXPECT_NEAR(out[3], 8.0, 1e-14);

    const double sinIn[4] = {-std::numbers::pi / 2.0, 1e10, nan, 0.5};
    approxprobe::SinF64(sinIn, out);
    EXPECT_NEAR(out[0], -1.0, 1e-16);
    EXPECT_TRUE(out[1] == 0.0 || std::fabs(out[1]) == 1.0) << out[1];
    EXPECT_TRUE(std::isnan(out[2]));
    EXPECT_NEAR(out[3], std::sin(0.5), 1e-16);
}

// The largest error over a sweep, relative to the C library's value (or
// absolute, for the sine), in blocks of the probe's lane count.
template <int Lanes, typename T, typename Probe, typename Reference>
double LargestError(T from, T to, int steps, bool logarithmic, bool relative, Probe probe, Reference reference) {
    double worst = 0.0;
    for (int s = 0; s < steps; s += Lanes) {
        T in[Lanes], out[Lanes];
        for (int k = 0; k < Lanes; ++k) {
            const double f = static_cast<double>(s + k) / (steps - 1);
            in[k] = static_cast<T>(logarithmic ? std::exp(std::log(from) + f * (std::log(to) - std::log(from)))
                                               : from + f * (to - from));
        }
        probe(in, out);
        for (int k = 0; k < Lanes; ++k) {
            const double want = reference(static_cast<double>(in[k]));
            const double error = std::fabs(static_cast<double>(out[k]) - want);
            worst = std::max(worst, relative ? error / std::fabs(want) : error);
        }
    }
    return worst;
}

TEST(ApproxAvx2, AccuracyAgainstTheCLibrary) {
    if (!HasAvx2()) GTEST_SKIP() << "no AVX2 with FMA here";
    const auto logF = [](const float* i, float* o) { approxprobe::LogF32(i, o); };
    const auto expF = [](const float* i, float* o) { approxprobe::ExpF32(i, o); };
    const auto sinF = [](const float* i, float* o) { approxprobe::SinF32(i, o); };
    const auto cosF = [](const float* i, float* o) { approxprobe::CosF32(i, o); };
    const auto logD = [](const double* i, double* o) { approxprobe::LogF64(i, o); };
    const auto expD = [](const double* i, double* o) { approxprobe::ExpF64(i, o); };
    const auto sinD = [](const double* i, double* o) { approxprobe::SinF64(i, o); };
    const auto ln = [](double x) { return std::log(x); };
    const auto ex = [](double x) { return std::exp(x); };
    const auto sn = [](double x) { return std::sin(x); };
    const auto cs = [](double x) { return std::cos(x); };
    // A few units in the last place of float and of double.
    EXPECT_LT((LargestError<8>(1e-30f, 0.5f, 4000, true, true, logF, ln)), 4e-7);
    EXPECT_LT((LargestError<8>(2.0f, 1e30f, 4000, true, true, logF, ln)), 4e-7);
    EXPECT_LT((LargestError<8>(-87.0f, 87.0f, 4000, false, true, expF, ex)), 4e-7);
    EXPECT_LT((LargestError<8>(-100.0f, 100.0f, 8000, false, false, sinF, sn)), 4e-7);
    EXPECT_LT((LargestError<8>(-100.0f, 100.0f, 8000, false, false, cosF, cs)), 4e-7);
    EXPECT_LT((LargestError<4>(1e-300, 0.5, 4000, true, true, logD, ln)), 1e-15);
    EXPECT_LT((LargestError<4>(2.0, 1e300, 4000, true, true, logD, ln)), 1e-15);
    EXPECT_LT((LargestError<4>(-700.0, 700.0, 4000, false, true, expD, ex)), 1e-15);
    EXPECT_LT((LargestError<4>(-100.0, 100.0, 8000, false, false, sinD, sn)), 1e-15);
}

}  // namespace
