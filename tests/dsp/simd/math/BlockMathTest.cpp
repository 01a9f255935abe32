#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/math/BlockMathBuilds.h"
#include "dsp/simd/math/BlockMathCore.h"
#include "dsp/simd/vector/VectorF32Builds.h"

namespace {

// Distance in float ulps between a float and the correctly rounded value.
double UlpsFrom(float got, double exact) {
    const float rounded = static_cast<float>(exact);
    const float next = std::nextafter(rounded, std::numeric_limits<float>::infinity());
    return std::fabs(static_cast<double>(got) - exact) / (static_cast<double>(next) - static_cast<double>(rounded));
}

// Every exponent and a dense sweep of mantissas, plus the detector's offset.
TEST(BlockMath, LnWithinTwoUlps) {
    std::vector<float> x;
    for (float v = 1e-30f; v < 1e30f; v *= 1.0137f) x.push_back(v);
    for (float v = 0.5f; v < 2.0f; v += 1.0f / 4096.0f) x.push_back(v);
    x.push_back(0.0f);
    std::vector<float> y(x.size());
    for (float offset : {0.0f, 1e-15f}) {
        BlockMath::LnBlock(x.data(), offset, y.data(), static_cast<int32_t>(x.size()));
        double worst = 0.0;
        for (size_t i = 0; i < x.size(); ++i) {
            const float sum = x[i] + offset;
            if (sum == 0.0f) continue;
            if (sum == 1.0f) {
                EXPECT_EQ(y[i], 0.0f);
                continue;
            }
            worst = std::max(worst, UlpsFrom(y[i], std::log(static_cast<double>(sum))));
        }
        EXPECT_LE(worst, 2.0) << offset;
    }
}

TEST(BlockMath, FloatExpWithinOneAndAHalfUlps) {
    std::vector<float> x;
    for (float v = -87.0f; v <= 88.0f; v += 0.00731f) x.push_back(v);
    std::vector<float> y(x.size());
    BlockMath::ExpBlock(x.data(), y.data(), static_cast<int32_t>(x.size()));
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, UlpsFrom(y[i], std::exp(static_cast<double>(x[i]))));
    EXPECT_LE(worst, 1.5);
}

TEST(BlockMath, DoubleExpWithin5e16) {
    std::vector<double> x;
    for (double v = -700.0; v <= 700.0; v += 0.0123) x.push_back(v);
    std::vector<double> y(x.size());
    BlockMath::ExpBlock(x.data(), y.data(), static_cast<int32_t>(x.size()));
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        worst = std::max(worst, std::fabs(y[i] / std::exp(x[i]) - 1.0));
        ASSERT_EQ(y[i], BlockMath::ExpScalar(x[i]));
    }
    EXPECT_LT(worst, 5e-16);
}

// The detector's levels: double log states, float results.
TEST(BlockMath, DoubleToFloatExpWithinOneAndAHalfUlps) {
    std::vector<double> x;
    for (double v = -87.0; v <= 87.0; v += 0.000731) x.push_back(v);
    for (double v = -1e-3; v <= 1e-3; v += 1.3e-7) x.push_back(v);
    std::vector<float> y(x.size());
    BlockMath::ExpBlockToFloat(x.data(), y.data(), static_cast<int32_t>(x.size()));
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, UlpsFrom(y[i], std::exp(x[i])));
    EXPECT_LE(worst, 1.5);
    // Outside -87..87 (and NaN): the C library's exponential, rounded.
    const std::vector<double> outside = {-800.0, -87.5, 88.5, 1000.0, std::numeric_limits<double>::quiet_NaN()};
    std::vector<float> got(outside.size());
    BlockMath::ExpBlockToFloat(outside.data(), got.data(), static_cast<int32_t>(outside.size()));
    for (size_t i = 0; i + 1 < outside.size(); ++i) EXPECT_EQ(got[i], static_cast<float>(std::exp(outside[i]))) << i;
    EXPECT_TRUE(std::isnan(got.back()));
}

// The square roots are the separate passes' results, bit for bit, and a
// stereo pair may be formed in place.
TEST(BlockMath, AmplitudesRoundAsSeparatePasses) {
    std::vector<float> l, r;
    for (int i = 0; i < 700; ++i) {
        l.push_back(static_cast<float>(std::sin(i * 0.37) * 1.7));
        r.push_back(static_cast<float>(std::cos(i * 0.11) * 0.3));
    }
    std::vector<float> wantL(l.size()), wantR(l.size()), single(l.size());
    for (size_t i = 0; i < l.size(); ++i) {
        float pl = (l[i] * 0.8f) * l[i];
        pl += (r[i] * 0.2f) * r[i];
        float pr = (r[i] * 0.8f) * r[i];
        pr += (l[i] * 0.2f) * l[i];
        wantL[i] = std::sqrt(pl);
        wantR[i] = std::sqrt(pr);
        single[i] = std::sqrt((l[i] * 2.5f) * l[i]);
    }
    std::vector<float> a(l.size());
    BlockMath::Amplitudes(l.data(), a.data(), static_cast<int32_t>(l.size()), 2.5f);
    EXPECT_EQ(a, single);
    BlockMath::StereoAmplitudes(l.data(), r.data(), l.data(), r.data(), static_cast<int32_t>(l.size()), 0.8f, 0.2f);
    EXPECT_EQ(l, wantL);
    EXPECT_EQ(r, wantR);
}

// Outside the covered ranges, in place: the C library's values.
TEST(BlockMath, OutOfRangeInPlaceGivesTheLibraryValues) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> ln = {0.0f, -1.0f, inf, 2.0f, 1e-40f};
    std::vector<float> expected;
    for (float v : ln) expected.push_back(std::log(v));
    BlockMath::LnBlock(ln.data(), 0.0f, ln.data(), 5);
    for (size_t i = 0; i < ln.size(); ++i)
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(ln[i]));
        else
            EXPECT_EQ(ln[i], expected[i]) << i;

    std::vector<float> e = {-100.0f, 0.5f, 100.0f};
    std::vector<float> eExpected = {std::exp(-100.0f), std::exp(0.5f), std::exp(100.0f)};
    BlockMath::ExpBlock(e.data(), e.data(), 3);
    EXPECT_EQ(e, eExpected);

    std::vector<double> d = {-800.0, 1.0};
    BlockMath::ExpBlock(d.data(), d.data(), 2);
    EXPECT_EQ(d[0], std::exp(-800.0));
    EXPECT_EQ(d[1], std::exp(1.0));
}

// Every build this processor runs gives the base build's bits, for counts
// that leave vector tails and for values inside and outside the ranges.
TEST(BlockMath, EveryBuildMatchesTheBaseBuild) {
    const BlockMath::Build* builds[3] = {};
    const int32_t count = BlockMath::RunnableBuilds(builds, 3);
    std::vector<float> f;
    for (float v = -100.0f; v < 100.0f; v += 0.0917f) f.push_back(v);
    f.push_back(std::numeric_limits<float>::quiet_NaN());
    std::vector<double> d(f.begin(), f.end());
    for (int32_t n : {0, 1, 3, 7, 17, 255, 256, 257, 1000, static_cast<int32_t>(f.size())}) {
        for (int32_t b = 1; b < count; ++b) {
            std::vector<float> want(f.size(), 7.0f), got(f.size(), 7.0f);
            builds[0]->lnBlock(f.data(), 1e-15f, want.data(), n);
            builds[b]->lnBlock(f.data(), 1e-15f, got.data(), n);
            EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float))) << builds[b]->name << n;
            builds[0]->expBlockF32(f.data(), want.data(), n);
            builds[b]->expBlockF32(f.data(), got.data(), n);
            EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float))) << builds[b]->name << n;
            std::vector<double> wantD(d.size(), 7.0), gotD(d.size(), 7.0);
            builds[0]->expBlockF64(d.data(), wantD.data(), n);
            builds[b]->expBlockF64(d.data(), gotD.data(), n);
            EXPECT_EQ(0, std::memcmp(wantD.data(), gotD.data(), wantD.size() * sizeof(double))) << builds[b]->name << n;
            std::vector<float> want2(f.size(), 7.0f), got2(f.size(), 7.0f);
            builds[0]->stereoAmplitudes(f.data(), f.data() + 1, want.data(), want2.data(), n - (n > 0), 0.75f, 0.25f);
            builds[b]->stereoAmplitudes(f.data(), f.data() + 1, got.data(), got2.data(), n - (n > 0), 0.75f, 0.25f);
            EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float))) << builds[b]->name << n;
            EXPECT_EQ(0, std::memcmp(want2.data(), got2.data(), want2.size() * sizeof(float))) << builds[b]->name << n;
            builds[0]->amplitudes(f.data(), want.data(), n, 0.3f);
            builds[b]->amplitudes(f.data(), got.data(), n, 0.3f);
            EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float))) << builds[b]->name << n;
            builds[0]->expBlockF64ToF32(d.data(), want.data(), n);
            builds[b]->expBlockF64ToF32(d.data(), got.data(), n);
            EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float))) << builds[b]->name << n;
            // Curves of every piece count, their bounds inside the positions' range.
            for (int32_t pieces = 1; pieces <= BlockMath::LinearCurve::kPieces; ++pieces) {
                BlockMath::LinearCurve curve;
                curve.count = pieces;
                for (int32_t k = 0; k < pieces; ++k) {
                    if (k + 1 < pieces) curve.bound[k] = -60.0f + 110.0f * static_cast<float>(k + 1) / pieces;
                    curve.slope[k] = k % 3 == 0 ? 0.0f : 0.25f * static_cast<float>(k);
                    curve.offset[k] = 2.0f - 0.75f * static_cast<float>(k);
                }
                std::vector<float> levels(f.size());
                for (size_t i = 0; i < levels.size(); ++i) levels[i] = 0.1f + 0.001f * static_cast<float>(i);
                want = levels;
                got = levels;
                const int32_t finite = std::min(n, static_cast<int32_t>(f.size()) - 1);
                builds[0]->curveExpGains(f.data(), want.data(), finite, curve, 0.6f, 0.4f);
                builds[b]->curveExpGains(f.data(), got.data(), finite, curve, 0.6f, 0.4f);
                EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float)))
                    << builds[b]->name << n << " pieces " << pieces;
            }
            want = f;
            got = f;
            builds[0]->sinBlock(want.data(), n);
            builds[b]->sinBlock(got.data(), n);
            EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float))) << builds[b]->name << n;
            builds[0]->sinCosBlock(f.data(), want.data(), want2.data(), n);
            builds[b]->sinCosBlock(f.data(), got.data(), got2.data(), n);
            EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float))) << builds[b]->name << n;
            EXPECT_EQ(0, std::memcmp(want2.data(), got2.data(), want2.size() * sizeof(float))) << builds[b]->name << n;
        }
    }
}

// The double exponentials' range test, element by element: a pass of 256
// whose values all lie inside takes the polynomial for each of them; one
// value outside (or NaN) sends its own pass, and only that one, to the C
// library. Awkward counts, in every build this processor runs.
TEST(BlockMath, DoubleExpsTakeTheLibraryForExactlyThePassesWithAValueOutside) {
    const BlockMath::Build* builds[3] = {};
    const int32_t count = BlockMath::RunnableBuilds(builds, 3);
    for (int32_t n : {1, 3, 4, 5, 7, 8, 9, 31, 513}) {
        for (const double outside : {0.0, 900.0, -88.0, std::numeric_limits<double>::quiet_NaN()}) {
            std::vector<double> x(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = -80.0 + 159.0 * ((i * 37) % 101) / 100.0;
            // 0.0 leaves every value inside; the others lie outside one range or both.
            const int32_t at = n > 300 ? 300 : n - 1;
            if (outside != 0.0) x[static_cast<size_t>(at)] = outside;
            const int32_t passStart = at / 256 * 256, passEnd = std::min(n, passStart + 256);
            for (int32_t b = 0; b < count; ++b) {
                std::vector<float> toFloat(x.size());
                std::vector<double> full(x.size());
                builds[b]->expBlockF64ToF32(x.data(), toFloat.data(), n);
                builds[b]->expBlockF64(x.data(), full.data(), n);
                for (int32_t i = 0; i < n; ++i) {
                    const double v = x[static_cast<size_t>(i)];
                    const bool inPass = outside != 0.0 && i >= passStart && i < passEnd;
                    const bool outsideFloat = inPass && (std::isnan(outside) || std::fabs(outside) > 87.0);
                    const bool outsideDouble = inPass && (std::isnan(outside) || std::fabs(outside) > 700.0);
                    const float wantFloat =
                        outsideFloat ? static_cast<float>(std::exp(v)) : BlockMath::core::ExpDoubleToFloat(v);
                    const double wantDouble = outsideDouble ? std::exp(v) : BlockMath::core::ExpDouble(v);
                    if (std::isnan(v)) {
                        EXPECT_TRUE(std::isnan(toFloat[static_cast<size_t>(i)]));
                        EXPECT_TRUE(std::isnan(full[static_cast<size_t>(i)]));
                        continue;
                    }
                    EXPECT_EQ(std::memcmp(&toFloat[static_cast<size_t>(i)], &wantFloat, sizeof(float)), 0)
                        << builds[b]->name << " n " << n << " at " << i << " outside " << outside;
                    EXPECT_EQ(std::memcmp(&full[static_cast<size_t>(i)], &wantDouble, sizeof(double)), 0)
                        << builds[b]->name << " n " << n << " at " << i << " outside " << outside;
                }
            }
        }
    }
}

// The logarithms' range test, into another buffer and in place alike: a
// pass of 256 whose sums all lie inside takes the polynomial for each of
// them; one sum outside (zero, negative, subnormal, infinite or NaN) sends
// its own pass, and only that one, to the C library. Awkward counts, in
// every build this processor runs.
TEST(BlockMath, LogarithmsTakeTheLibraryForExactlyThePassesWithASumOutside) {
    const BlockMath::Build* builds[3] = {};
    const int32_t count = BlockMath::RunnableBuilds(builds, 3);
    const float inf = std::numeric_limits<float>::infinity();
    for (int32_t n : {1, 3, 7, 8, 9, 31, 32, 33, 513}) {
        for (const float outside : {1.0f, 0.0f, -2.0f, 1e-40f, inf, std::numeric_limits<float>::quiet_NaN()}) {
            std::vector<float> x(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] = 1e-6f + 3.0f * static_cast<float>((i * 37) % 101);
            // 1.0 leaves every sum inside; the others lie outside.
            const int32_t at = n > 300 ? 300 : n - 1;
            if (outside != 1.0f) x[static_cast<size_t>(at)] = outside;
            const int32_t passStart = at / 256 * 256, passEnd = std::min(n, passStart + 256);
            for (int32_t b = 0; b < count; ++b) {
                std::vector<float> apart(x.size(), 7.0f), inPlace = x;
                builds[b]->lnBlock(x.data(), 0.0f, apart.data(), n);
                builds[b]->lnBlock(inPlace.data(), 0.0f, inPlace.data(), n);
                for (int32_t i = 0; i < n; ++i) {
                    const float v = x[static_cast<size_t>(i)];
                    const bool inPass = outside != 1.0f && i >= passStart && i < passEnd;
                    const float want = inPass ? std::log(v) : BlockMath::core::LnFloat(v);
                    for (const std::vector<float>* got : {&apart, &inPlace}) {
                        const float g = (*got)[static_cast<size_t>(i)];
                        if (std::isnan(want)) {
                            EXPECT_TRUE(std::isnan(g)) << builds[b]->name << " n " << n << " at " << i;
                            continue;
                        }
                        EXPECT_EQ(std::memcmp(&g, &want, sizeof(float)), 0)
                            << builds[b]->name << " n " << n << " at " << i << " outside " << outside
                            << (got == &apart ? " apart" : " in place");
                    }
                }
            }
        }
    }
}

// The roots and their logarithms in one pass are the bits of the roots
// followed by LnBlock over them, in every build this processor runs, for
// counts that leave vector tails, spans of 64 and passes of 256, also when a
// pass holds a power whose root lies outside the logarithm's range (0 with no offset, a
// negative power's NaN, an infinity).
TEST(BlockMath, RootsAndLogsAreTheRootsThenTheirLogarithms) {
    const BlockMath::Build* builds[3] = {};
    const int32_t count = BlockMath::RunnableBuilds(builds, 3);
    const float inf = std::numeric_limits<float>::infinity();
    for (int32_t n : {1, 7, 8, 9, 33, 63, 64, 100, 255, 256, 257, 1000}) {
        for (const float outside : {1.0f, 0.0f, -4.0f, inf}) {
            std::vector<float> power(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                power[static_cast<size_t>(i)] = 1e-12f * static_cast<float>(1 + (i * 7919) % 100003);
            const int32_t at = n > 300 ? 300 : n / 2;
            if (outside != 1.0f) power[static_cast<size_t>(at)] = outside;
            for (const float offset : {0.0f, 1e-15f}) {
                for (int32_t b = 0; b < count; ++b) {
                    std::vector<float> roots = power, logs(power.size(), 7.0f);
                    builds[b]->rootsAndLogs(roots.data(), offset, logs.data(), n);
                    std::vector<float> wantRoots(power.size()), wantLogs(power.size(), 7.0f);
                    for (size_t i = 0; i < power.size(); ++i) wantRoots[i] = std::sqrt(power[i]);
                    builds[b]->lnBlock(wantRoots.data(), offset, wantLogs.data(), n);
                    EXPECT_EQ(0, std::memcmp(roots.data(), wantRoots.data(), roots.size() * sizeof(float)))
                        << builds[b]->name << " n " << n << " outside " << outside;
                    for (size_t i = 0; i < logs.size(); ++i) {
                        if (std::isnan(wantLogs[i])) {
                            EXPECT_TRUE(std::isnan(logs[i])) << builds[b]->name << " n " << n << " at " << i;
                            continue;
                        }
                        EXPECT_EQ(std::memcmp(&logs[i], &wantLogs[i], sizeof(float)), 0)
                            << builds[b]->name << " n " << n << " at " << i << " outside " << outside << " offset "
                            << offset;
                    }
                }
            }
        }
    }
}

// The pair's power, roots and logarithms in one pass are the bits of the
// vector kernels' mean of squares of the same processor level, its roots and
// LnBlock over them, in every build this processor runs: counts that leave vector
// tails, spans of 64 and passes of 256, the roots apart or over the first or the second
// input, and a pass holding a power outside the logarithm's range (silence
// with no offset, an infinity, a NaN).
TEST(BlockMath, PowerRootsAndLogsAreTheMeanOfSquaresItsRootsThenLogs) {
    const BlockMath::Build* builds[3] = {};
    const int32_t count = BlockMath::RunnableBuilds(builds, 3);
    using Power = void (*)(float*, const float* const*, int32_t, int32_t, float);
    const Power power[3] = {&SimdKernels::VectorF32_28_Sse, &SimdKernels::VectorF32_28_Avx2,
                            &SimdKernels::VectorF32_28_Avx512};
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t n : {1, 7, 8, 9, 33, 63, 64, 100, 255, 256, 257, 1000}) {
        for (const float outside : {1.0f, 0.0f, inf, nan}) {
            std::vector<float> a(static_cast<size_t>(n)), b(a.size());
            for (int32_t i = 0; i < n; ++i) {
                a[static_cast<size_t>(i)] = 1e-3f * static_cast<float>((i * 7919) % 1009 - 504);
                b[static_cast<size_t>(i)] = 3e-4f * static_cast<float>((i * 104729) % 997 - 498);
            }
            const size_t at = static_cast<size_t>(n > 300 ? 300 : n / 2);
            if (outside != 1.0f) a[at] = b[at] = outside;
            for (const float offset : {0.0f, 1e-15f}) {
                for (int32_t bi = 0; bi < count; ++bi) {
                    const float* pair[2] = {a.data(), b.data()};
                    std::vector<float> wantRoots(a.size()), wantLogs(a.size(), 7.0f);
                    power[bi](wantRoots.data(), pair, 2, n, 0.5f);
                    for (float& v : wantRoots) v = std::sqrt(v);
                    builds[bi]->lnBlock(wantRoots.data(), offset, wantLogs.data(), n);
                    for (int32_t over = 0; over < 3; ++over) {
                        std::vector<float> first = a, second = b, apart(a.size()), logs(a.size(), 7.0f);
                        float* roots = over == 0 ? apart.data() : over == 1 ? first.data() : second.data();
                        builds[bi]->powerRootsAndLogs(first.data(), second.data(), roots, logs.data(), n, 0.5f, offset);
                        for (size_t i = 0; i < a.size(); ++i) {
                            ASSERT_EQ(std::bit_cast<uint32_t>(roots[i]), std::bit_cast<uint32_t>(wantRoots[i]))
                                << builds[bi]->name << " n " << n << " over " << over << " at " << i;
                            if (std::isnan(wantLogs[i])) {
                                EXPECT_TRUE(std::isnan(logs[i])) << builds[bi]->name << " n " << n << " at " << i;
                                continue;
                            }
                            ASSERT_EQ(std::bit_cast<uint32_t>(logs[i]), std::bit_cast<uint32_t>(wantLogs[i]))
                                << builds[bi]->name << " n " << n << " over " << over << " at " << i << " offset "
                                << offset;
                        }
                    }
                }
            }
        }
    }
}

// The bounded exponentials are ExpBlockToFloat's floats, bounded, with the
// largest of them beside: bit for bit in every build this processor runs, for
// each bound, awkward counts and a start above or below the block, also when
// a pass holds a value outside the polynomial's range or a NaN, in its last
// elements or in a group of eight before the elements the groups leave. The
// form without the largest stores the same floats and hands the start back.
TEST(BlockMath, BoundedExpsAreTheFloatExpsBoundedWithTheirLargest) {
    const BlockMath::Build* builds[3] = {};
    const int32_t count = BlockMath::RunnableBuilds(builds, 3);
    for (int32_t n : {0, 1, 3, 4, 5, 7, 8, 9, 10, 31, 32, 256, 257, 600}) {
        for (const bool first : {false, true}) {
            for (const double outside : {0.0, 900.0, -800.0, std::numeric_limits<double>::quiet_NaN()}) {
                // One value past the block, outside the range: no build may read it.
                std::vector<double> x(static_cast<size_t>(n) + 1, 900.0);
                for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = -30.0 + 31.0 * ((i * 37) % 101) / 100.0;
                if (outside != 0.0 && n > 0) x[static_cast<size_t>(first ? 0 : n > 300 ? 300 : n - 1)] = outside;
                for (int32_t bound : {0, 1, 2}) {
                    for (const float start : {-3.4e38f, 0.5f, 3.0f}) {
                        for (int32_t b = 0; b < count; ++b) {
                            std::vector<float> want(x.size() + 1, 7.0f), got(x.size() + 1, 7.0f);
                            builds[b]->expBlockF64ToF32(x.data(), want.data(), n);
                            float peak = start;
                            for (int32_t i = 0; i < n; ++i) {
                                float& f = want[static_cast<size_t>(i)];
                                if (bound == 1) f = f > 0.01f ? f : 0.01f;
                                if (bound == 2) f = f < 1.0f ? f : 1.0f;
                                peak = f > peak ? f : peak;
                            }
                            const float largest =
                                builds[b]->expBlockToBoundedFloats(x.data(), got.data(), n, bound, 0.01f, start);
                            EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float)))
                                << builds[b]->name << " n " << n << " outside " << outside << " bound " << bound;
                            EXPECT_EQ(std::bit_cast<uint32_t>(largest), std::bit_cast<uint32_t>(peak))
                                << builds[b]->name << " n " << n << " outside " << outside << " bound " << bound;
                            std::vector<float> alone(x.size() + 1, 7.0f);
                            const float handedBack =
                                builds[b]->expBlockToBoundedFloatsAlone(x.data(), alone.data(), n, bound, 0.01f, start);
                            EXPECT_EQ(0, std::memcmp(want.data(), alone.data(), want.size() * sizeof(float)))
                                << builds[b]->name << " alone, n " << n << " outside " << outside << " bound " << bound;
                            EXPECT_EQ(std::bit_cast<uint32_t>(handedBack), std::bit_cast<uint32_t>(start));
                        }
                    }
                }
            }
        }
    }
}

// The float result's exponent is the converted whole number k; it must be
// what the bits of t less those of the shift give, for every value of the
// polynomial's range (t and the shift share the binade whose step is 1).
TEST(BlockMath, DoubleToFloatExpExponentIsTheBitsOfTheShiftedValue) {
    constexpr double kLog2e = 1.4426950408889634;
    constexpr double kShift = 6755399441055744.0;
    std::vector<double> x = {-87.0, 87.0, -0.0, 0.0, 0.34657359027997264, -0.34657359027997264};
    for (double v = -87.0; v <= 87.0; v += 0.0003117) x.push_back(v);
    for (int k = -126; k <= 126; ++k) {  // beside every rounding point of k
        const double edge = (k + 0.5) / kLog2e;
        x.insert(x.end(), {std::nextafter(edge, -1e9), edge, std::nextafter(edge, 1e9)});
    }
    for (const double v : x) {
        if (std::fabs(v) > 87.0) continue;
        const double t = v * kLog2e + kShift;
        const double k = t - kShift;
        ASSERT_EQ(static_cast<int32_t>(k),
                  static_cast<int32_t>(std::bit_cast<int64_t>(t) - std::bit_cast<int64_t>(kShift)))
            << v;
    }
}

}  // namespace
