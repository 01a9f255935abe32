#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "dsp/simd/filters/KBiquadFilter.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

KBiquadFilter Section(double c0, double c1, double c2, double c3, double c4) {
    KBiquadFilter f;
    f.c[0] = c0;
    f.c[1] = c1;
    f.c[2] = c2;
    f.c[3] = c3;
    f.c[4] = c4;
    f.changed = 1;
    return f;
}

std::vector<float> Ramp(int n) {
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) v[i] = std::sin(0.37f * static_cast<float>(i)) + 0.25f;
    return v;
}

TEST(IirSection, DivergingSectionIsHeldAtTheLimitAtEveryPosition) {
    for (int count : {1, 2, 7, 10, 600}) {
        KBiquadFilter f = Section(1.0, 2.0, 0.0, 0.0, 0.0);  // doubles every sample
        double st[4] = {};
        std::vector<float> buf(count, 0.0f);
        buf[0] = 1.0f;
        for (int rep = 0; rep < 30; ++rep) IirSection02(&f, st, buf.data(), buf.data(), count);
        for (int i = 0; i < count; ++i) ASSERT_EQ(buf[i], 100000.0f) << count << " at " << i;
        EXPECT_EQ(st[0], 100000.0);

        KBiquadFilter g = Section(-1e9, 0.0, 0.0, 0.0, 0.0);
        double sg[4] = {};
        std::vector<float> in(count, 1.0f), out(count);
        IirSection09(&g, sg, 1, in.data(), out.data(), count, 0);
        for (int i = 0; i < count; ++i) ASSERT_EQ(out[i], -100000.0f);
    }
}

TEST(IirSection, FourthOrderStagesAreLimitedInEveryPath) {
    // Two diverging sections run as a pair: without the limit the output and
    // the state would reach infinity within a few hundred samples.
    for (int count : {7, 10, 600, 1000}) {
        KBiquadFilter s[2] = {Section(1.0, 1.5, 0.0, 0.0, 0.0), Section(1.0, 1.5, 0.0, 0.0, 0.0)};
        s[0].pairAllowed = 1;
        double st[8] = {};
        std::vector<float> buf(count, 1.0f);
        for (int rep = 0; rep < 20; ++rep) IirSection09(s, st, 2, buf.data(), buf.data(), count, 1);
        ASSERT_NE(s[0].pairState, nullptr);
        for (int i = 0; i < count; ++i) { ASSERT_TRUE(std::fabs(buf[i]) <= 100000.0f) << count << " at " << i; }
        EXPECT_GT(std::fabs(buf[count - 1]), 1000.0f);
        for (double v : st) EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 100000.0);
    }
    KBiquadPairState pair{};
    pair.b[0] = 1.0;
    pair.f[0] = 3.0;
    double g[8] = {};
    std::vector<double> buf(50, 1.0);
    IirSection05(&pair, g, buf.data(), 50);
    EXPECT_EQ(buf[49], 100000.0);
    EXPECT_EQ(g[4], 100000.0);
}

TEST(IirSection, DoubleAndFloatKernelsAgree) {
    KBiquadFilter f = Section(0.2, 1.1, 0.3, -0.4, 0.1);
    const std::vector<float> in = Ramp(101);
    std::vector<double> din(in.begin(), in.end()), dout(in.size());
    std::vector<float> fout(in.size());
    double s1[4] = {}, s2[4] = {};
    // Split at a multiple of four, so that both runs take the same block and
    // single-sample steps.
    IirSection01(&f, s1, din.data(), dout.data(), 52);
    IirSection01(&f, s1, din.data() + 52, dout.data() + 52, 49);
    IirSection02(&f, s2, in.data(), fout.data(), 101);
    // The double kernel's wide builds take block steps, the float kernel's
    // run sample by sample: the same values to rounding.
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(fout[i], dout[i], 1e-6);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(s1[k], s2[k], 1e-12);
    // State order: y[n-1], x[n-1], y[n-2], x[n-2].
    EXPECT_EQ(s2[1], din[100]);
    EXPECT_EQ(s2[3], din[99]);
    EXPECT_EQ(s1[0], dout[100]);
    EXPECT_EQ(s1[2], dout[99]);
}

TEST(IirSection, SaturatedFeedback) {
    KBiquadFilter f = Section(0.3, 1.2, 0.2, -0.5, 0.1);
    const std::vector<float> in = Ramp(77);
    std::vector<float> plain(in.size()), sat(in.size());
    double s2[4] = {}, s3[4] = {};
    IirSection02(&f, s2, in.data(), plain.data(), 77);
    IirSection03(&f, s3, in.data(), sat.data(), 77, 0.0);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(sat[i], plain[i]);

    // One loud sample: the output is not saturated, the fed-back value is.
    KBiquadFilter g = Section(1.0, 0.5, 0.0, 0.0, 0.0);
    const float pulse[2] = {10.0f, 0.0f};
    for (double amount : {1.0, 0.5}) {
        double st[4] = {};
        float out[2];
        IirSection03(&g, st, pulse, out, 2, amount);
        const double r = 0.016643047382363805 * 10.0 + 0.9461024711289657;
        EXPECT_EQ(out[0], 10.0f);
        EXPECT_FLOAT_EQ(out[1], static_cast<float>(0.5 * (10.0 + amount * (r - 10.0))));
    }
    // The tanh approximation is odd and continuous at 2.65.
    for (double x : {-2.65, 2.65, -0.5}) {
        double st[4] = {};
        const float one[2] = {static_cast<float>(x), 0.0f};
        float out[2];
        KBiquadFilter h = Section(1.0, 1.0, 0.0, 0.0, 0.0);
        IirSection03(&h, st, one, out, 2, 1.0);
        EXPECT_NEAR(out[1], std::tanh(static_cast<float>(x)), 2e-3) << x;
    }
}

TEST(IirSection, OnePoleSmoother) {
    const std::vector<float> in = Ramp(33);
    std::vector<float> out(in.size());
    const double g = 0.1, a = 0.9;
    const double last = IirSection04(out.data(), in.data(), 33, g, a, 0.5);
    double y = 0.5;
    for (size_t i = 0; i < in.size(); ++i) {
        y = g * in[i] + a * y;
        ASSERT_NEAR(out[i], y, 1e-6);
    }
    EXPECT_NEAR(last, y, 1e-12);
    EXPECT_EQ(IirSection04(out.data(), in.data(), 0, g, a, 0.25), 0.25);
}

TEST(IirSection, PairCoefficientsAreTheProductOfTheSections) {
    KBiquadFilter a = Section(0.5, 1.2, 0.25, -0.5, 0.125), b = Section(0.7, -0.3, 0.1, -0.2, 0.05);
    KBiquadPairState p{};
    IirSection06(&p, &a, &b);
    EXPECT_EQ(p.changed, 1);
    // Numerator and denominator polynomials in z^-1.
    const double na[3] = {a.c[0], a.c[2], a.c[4]}, nb[3] = {b.c[0], b.c[2], b.c[4]};
    const double da[3] = {1.0, -a.c[1], -a.c[3]}, db[3] = {1.0, -b.c[1], -b.c[3]};
    double num[5] = {}, den[5] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            num[i + j] += na[i] * nb[j];
            den[i + j] += da[i] * db[j];
        }
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(p.b[k], num[k], 1e-15) << k;
    for (int k = 1; k < 5; ++k) EXPECT_NEAR(p.f[k - 1], -den[k], 1e-15) << k;
}

TEST(IirSection, BlockMatricesGiveFourSamplesOfTheRecursion) {
    KBiquadFilter f = Section(0.5, 1.2, 0.25, -0.5, 0.125);
    IirSection07(&f);
    ASSERT_EQ(f.blockMatrix, f.BlockMatrixStorage());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f.blockMatrix) % 32, 0u);
    EXPECT_EQ(f.changed, 0);
    // From y[n-1], y[n-2] and the feed-forward values v[n..n+3].
    const double y1 = 0.3, y2 = -0.7, v[4] = {1.0, -2.0, 0.5, 0.25};
    double p1 = y1, p2 = y2;
    for (int k = 0; k < 4; ++k) {
        const double y = v[k] + f.c[1] * p1 + f.c[3] * p2;
        const double* m = f.blockMatrix;
        double viaMatrix = m[0 + k] * y2 + m[4 + k] * y1;
        for (int j = 0; j < 4; ++j) viaMatrix += m[8 + 4 * j + k] * v[j];
        EXPECT_NEAR(viaMatrix, y, 1e-12) << k;
        p2 = p1;
        p1 = y;
    }

    KBiquadFilter g = Section(0.7, -0.3, 0.1, -0.2, 0.05);
    KBiquadPairState p{};
    IirSection06(&p, &f, &g);
    IirSection08(&p);
    EXPECT_EQ(p.changed, 0);
    ASSERT_EQ(p.blockMatrix, p.blockMatrixArea);
    EXPECT_EQ(p.blockMatrix[0], p.b[1]);                            // x[n-1] row
    EXPECT_EQ(p.blockMatrix[16], p.b[0]);                           // x[n] row
    EXPECT_EQ(p.blockMatrix[32], p.f[0]);                           // y[n-1] row
    double state[8] = {0.1, -0.2, 0.3, 0.05, 0.4, -0.1, 0.2, 0.0};  // x1..x4, y1..y4
    const double x[4] = {1.0, 0.5, -0.25, 2.0};
    double values[12];
    for (int i = 0; i < 4; ++i) values[i] = state[i];
    for (int i = 0; i < 4; ++i) values[4 + i] = x[i];
    for (int i = 0; i < 4; ++i) values[8 + i] = state[4 + i];
    std::vector<double> buf(x, x + 4);
    IirSection05(&p, state, buf.data(), 4);
    for (int k = 0; k < 4; ++k) {
        double viaMatrix = 0.0;
        for (int r = 0; r < 12; ++r) viaMatrix += p.blockMatrix[4 * r + k] * values[r];
        EXPECT_NEAR(viaMatrix, buf[k], 1e-12) << k;
    }
}

TEST(IirSection, CascadeWithoutSectionsCopies) {
    const std::vector<float> in = Ramp(20);
    std::vector<float> out(20, 9.0f);
    IirSection09(nullptr, nullptr, 0, in.data(), out.data(), 20, 0);
    EXPECT_EQ(out, in);
    std::vector<float> same = in;
    IirSection10(nullptr, nullptr, 0, same.data(), same.data(), 20, 1);
    EXPECT_EQ(same, in);
    std::vector<float> untouched(4, 3.0f);
    IirSection09(nullptr, nullptr, 0, in.data(), untouched.data(), 0, 0);
    EXPECT_EQ(untouched[0], 3.0f);
}

TEST(PrepareSectionPair, CreatesOnceZeroingTheStatesThenOnlyRefreshes) {
    KBiquadFilter a = Section(0.5, 1.2, 0.25, -0.5, 0.125), b = Section(0.7, -0.3, 0.1, -0.2, 0.05);
    double sa[4] = {1, 2, 3, 4}, sb[4] = {5, 6, 7, 8};
    KBiquadPairState* p = a.PrepareSectionPair(&b, sa, sb);
    ASSERT_NE(p, nullptr);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sa[k] + sb[k], 0.0);
    EXPECT_EQ(a.changed, 0);
    EXPECT_EQ(b.changed, 0);
    EXPECT_NE(b.blockMatrix, nullptr);
    EXPECT_EQ(p->changed, 1);
    EXPECT_EQ(p->b[0], 0.35);

    // Unchanged: the same block, nothing recomputed.
    p->changed = 0;
    sa[0] = 1.0;
    EXPECT_EQ(a.PrepareSectionPair(&b, sa, sb), p);
    EXPECT_EQ(p->changed, 0);

    // Only the second changed: its table and the pair are recomputed, the
    // caller's states kept.
    b.c[0] = 2.0;
    b.changed = 1;
    EXPECT_EQ(a.PrepareSectionPair(&b, sa, sb), p);
    EXPECT_EQ(p->changed, 1);
    EXPECT_EQ(p->b[0], 1.0);
    EXPECT_EQ(b.changed, 0);
    EXPECT_EQ(sa[0], 1.0);
    EXPECT_EQ(a.PrepareSectionPair(&b, nullptr, nullptr), p);
}

}  // namespace

namespace {

class IirSlots : public simdtest::FreshTable {};

TEST_F(IirSlots, EachLevelInstallsItsBuildAndSlot151HasNoAvx512Build) {
    using SimdKernels::SimdEntryOf;
    using SimdKernels::SimdKernelTable;
    namespace Slot = SimdKernels::SimdSlot;
    // A slot is installed by its first call, which runs the build chosen:
    // a level above the processor's would fault, so it is left out.
    const SimdKernels::SimdLevel machine = simdtest::MachineLevel();
    for (int level : {6, 8, 9}) {
        if (level > machine) {
            std::printf("level %d: this processor does not run its builds; not checked\n", level);
            continue;
        }
        UseLevel(level);
        EXPECT_EQ(SimdKernelTable::Load(Slot::IirSection07), SimdEntryOf(SimdKernels::IirSection07_Dispatch));
        KBiquadFilter f = Section(1.0, 0.5, 0.0, 0.0, 0.0);
        SimdKernels::IirSection07(&f);
        double st[4] = {};
        float x[4] = {1, 0, 0, 0};
        SimdKernels::IirSection09(&f, st, 1, x, x, 4, 0);
        EXPECT_EQ(x[3], 0.125f);
        double* states[1] = {st};
        const float* in[1] = {x};
        float* out[1] = {x};
        SimdKernels::IirSectionChannels(&f, states, in, out, 1, 0);
        const auto s07 = SimdKernelTable::Load(Slot::IirSection07);
        const auto s09 = SimdKernelTable::Load(Slot::IirSection09);
        const auto channels = SimdKernelTable::Load(Slot::IirSectionChannels);
        if (level < 8) {
            EXPECT_EQ(s07, SimdEntryOf(&SimdKernels::IirSection07_Sse));
            EXPECT_EQ(s09, SimdEntryOf(&SimdKernels::IirSection09_Sse));
            EXPECT_EQ(channels, SimdEntryOf(&SimdKernels::IirSectionChannels_Sse));
        } else if (level == 8) {
            EXPECT_EQ(s07, SimdEntryOf(&SimdKernels::IirSection07_Avx2));
            EXPECT_EQ(s09, SimdEntryOf(&SimdKernels::IirSection09_Avx2));
            EXPECT_EQ(channels, SimdEntryOf(&SimdKernels::IirSectionChannels_Avx2));
        } else {
            EXPECT_EQ(s07, SimdEntryOf(&SimdKernels::IirSection07_Avx2));
            EXPECT_EQ(s09, SimdEntryOf(&SimdKernels::IirSection09_Avx512));
            EXPECT_EQ(channels, SimdEntryOf(&SimdKernels::IirSectionChannels_Avx512));
        }
    }
}

}  // namespace
