#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "dsp/simd/vector/VectorF32Kernels.h"

namespace {

using namespace SimdKernels;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(VectorF32, CountsOfZeroOrLessTouchNothing) {
    for (int32_t count : {0, -5}) {
        std::vector<float> out(4, 7.0f), in(4, 1.0f);
        EXPECT_EQ(VectorF32_03(out.data(), count, 2.5, 1.0), 2.5);
        EXPECT_EQ(VectorF32_10(out.data(), in.data(), count, -1.5, 1.0), -1.5);
        VectorF32_06(out.data(), in.data(), count, -1.0f, 0.0f);
        VectorF32_11(out.data(), in.data(), count, 1.0f);
        VectorF32_40(out.data(), in.data(), count, 3, 1);
        VectorF32_37(out.data(), out.data() + 2, in.data(), in.data() + 2, count, 0.0f, 1);
        EXPECT_EQ(VectorF32_01(in.data(), count, 0.0f), 0);
        for (float v : out) EXPECT_EQ(v, 7.0f);
    }
}

TEST(VectorF32, SignalTestCountsMagnitudesAtTheThresholdAndIgnoresNaN) {
    const float zeros[9] = {};
    EXPECT_EQ(VectorF32_01(zeros, 9, 0.0f), 1);
    const float nans[9] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    EXPECT_EQ(VectorF32_01(nans, 9, 0.0f), 0);
    std::vector<float> quiet(11, 5e-9f);
    quiet[10] = -5e-9f;
    EXPECT_EQ(VectorF32_01(quiet.data(), 11, 1e-8f), 0);
    quiet[10] = -1e-8f;  // the last element, past the blocks of eight
    EXPECT_EQ(VectorF32_01(quiet.data(), 11, 1e-8f), 1);
}

TEST(VectorF32, SignFlipIsExactAndUndoesItself) {
    std::vector<float> v = {0.0f, 1.5f, std::bit_cast<float>(0x7fc01234u), -2.0f, 1, 2, 3, 4, 5};
    const std::vector<float> original = v;
    VectorF32_02(v.data(), 9);
    EXPECT_EQ(std::bit_cast<uint32_t>(v[0]), 0x80000000u);
    EXPECT_EQ(v[1], -1.5f);
    EXPECT_EQ(std::bit_cast<uint32_t>(v[2]), 0xffc01234u);
    VectorF32_02(v.data(), 9);
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(v[i]), std::bit_cast<uint32_t>(original[i]));
}

TEST(VectorF32, RampFillsRoundedValuesAndReturnsTheNext) {
    float v[10];
    const double next = VectorF32_03(v, 10, 0.0, 0.1);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(v[i], static_cast<float>(i * 0.1)) << i;
    EXPECT_NEAR(next, 1.0, 1e-15);
    // A long ramp and the same ramp in two calls agree up to the last bits.
    std::vector<float> in(37, 2.0f), whole(37), parts(37);
    const double endWhole = VectorF32_10(whole.data(), in.data(), 37, 0.5, 0.01);
    const double middle = VectorF32_10(parts.data(), in.data(), 13, 0.5, 0.01);
    const double endParts = VectorF32_10(parts.data() + 13, in.data() + 13, 24, middle, 0.01);
    EXPECT_NEAR(endWhole, endParts, 1e-12);
    for (int i = 0; i < 37; ++i) EXPECT_FLOAT_EQ(whole[i], parts[i]);
    EXPECT_FLOAT_EQ(whole[36], 2.0f * 0.86f);
}

TEST(VectorF32, ClampTakesTheMinimumFirst) {
    const float in[5] = {2.0f, kNaN, -3.0f, 0.5f, -0.25f};
    float out[5];
    VectorF32_06(out, in, 5, -1.0f, 1.0f);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[2], -1.0f);
    EXPECT_EQ(out[3], 0.5f);
    EXPECT_EQ(out[4], -0.25f);
    VectorF32_06(out, in, 5, 1.0f, -1.0f);  // swapped limits
    for (float v : out) EXPECT_EQ(v, 1.0f);
    VectorF32_14(out, in, 5, 1.0f, 0.5f, 0.0f, 1.0f);  // (x + 1) * 0.5 into 0 .. 1
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[3], 0.75f);
}

TEST(VectorF32, DeinterleaveAndStridedPaths) {
    const float in[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    float first[3] = {-1, -1, -1}, second[3] = {-1, -1, -1};
    VectorF32_07(first, second, in, 5);
    EXPECT_EQ(first[1], 2.0f);
    EXPECT_EQ(second[1], 3.0f);
    EXPECT_EQ(first[2], -1.0f);  // the fifth float is ignored
    VectorF32_07(first, second, in, 1);
    EXPECT_EQ(first[0], 0.0f);
    EXPECT_EQ(second[0], 1.0f);
    float acc[3] = {1, 1, 1};
    VectorF32_09(acc, in, 3, 1);
    EXPECT_EQ(acc[2], 3.0f);
    VectorF32_09(acc, in, 3, 3);  // adds 0, 3, 6
    EXPECT_EQ(acc[1], 5.0f);
    EXPECT_EQ(acc[2], 9.0f);
    float gathered[3];
    VectorF32_08(gathered, in, 3, 4);
    EXPECT_EQ(gathered[2], 8.0f);
    VectorF32_08(gathered, in, 3, 1);
    EXPECT_EQ(gathered[2], 2.0f);
}

TEST(VectorF32, ComplexProductWithItselfGivesSquaredMagnitude) {
    float v[4] = {3.0f, 4.0f, -1.0f, 2.0f};
    VectorF32_25(v, v, v, 2);
    EXPECT_EQ(v[0], 25.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 5.0f);
    EXPECT_EQ(v[3], 0.0f);
    const float a[2] = {1.0f, 2.0f}, b[2] = {3.0f, -1.0f};  // (1+2i)(3+i)
    float out[2];
    VectorF32_25(out, a, b, 1);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 7.0f);
}

TEST(VectorF32, ChannelPowerSums) {
    std::vector<float> c1(9, 1.0f), c2(9, 2.0f), c3(9, 3.0f), out(9);
    const float* three[3] = {c1.data(), c2.data(), c3.data()};
    VectorF32_27(out.data(), three, 3, 9);
    for (float v : out) EXPECT_EQ(v, 14.0f);
    VectorF32_27(out.data(), three + 1, 2, 9);
    EXPECT_EQ(out[8], 13.0f);
    VectorF32_28(out.data(), three, 3, 9, 0.5f);
    EXPECT_EQ(out[0], 7.0f);
    VectorF32_28(out.data(), three + 2, 1, 9, 2.0f);
    EXPECT_EQ(out[4], 18.0f);
    // In place over the first channel, and the gain-0 rule of the in-place
    // multiply (zeros even over infinities).
    std::vector<float> big(5, std::numeric_limits<float>::infinity()), two(5, 1.0f);
    const float* pair[3] = {big.data(), two.data(), two.data()};
    VectorF32_28(big.data(), pair, 3, 5, 0.0f);
    for (float v : big) EXPECT_EQ(std::bit_cast<uint32_t>(v), 0u);
    std::vector<float> self(5, 2.0f);
    const float* selfSet[3] = {self.data(), c1.data(), c1.data()};
    VectorF32_27(self.data(), selfSet, 3, 5);
    EXPECT_EQ(self[4], 6.0f);
    VectorF32_28(self.data(), selfSet, 0, 5, 1.0f);  // no channels: a power of 0
    EXPECT_EQ(self[4], 0.0f);
}

struct Stereo {
    explicit Stereo(int n, float l, float r) : inL(n, l), inR(n, r), outL(n, -9.0f), outR(n, -9.0f) {}
    std::vector<float> inL, inR, outL, outR;
};

TEST(VectorF32, ConstantPanoramaMovesTheFarChannelIntoTheNearOne) {
    struct Row {
        float pan, left, right;
    };
    for (const Row& row : {Row{1.0f, 0.0f, 5.0f}, Row{-1.0f, 5.0f, 0.0f}, Row{0.0f, 2.0f, 3.0f}, Row{-0.0f, 2.0f, 3.0f},
                           Row{0.5f, 1.0f, 4.0f}}) {
        Stereo s(6, 2.0f, 3.0f);
        VectorF32_32(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), 6, 1.0f, row.pan, 0, nullptr);
        EXPECT_EQ(s.outL[5], row.left) << row.pan;
        EXPECT_EQ(s.outR[5], row.right) << row.pan;
    }
    // Accumulation and the per-sample gain array.
    Stereo s(5, 2.0f, 3.0f);
    const std::vector<float> gains = {0, 1, 2, 3, 4};
    VectorF32_32(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), 5, 1.0f, 0.0f, 1, gains.data());
    EXPECT_EQ(s.outL[4], -9.0f + 8.0f);
    EXPECT_EQ(s.outR[2], -9.0f + 6.0f);
}

TEST(VectorF32, PanoramaLawAppliesInFullOnlyAtTheSides) {
    Stereo s(7, 2.0f, 3.0f);
    VectorF32_34(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), 7, 1.0f, 1.0f, 0.5f, 0, nullptr);
    EXPECT_EQ(s.outL[6], 0.0f);
    EXPECT_EQ(s.outR[6], 2.5f);
    VectorF32_34(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), 7, 1.0f, 0.0f, 0.5f, 0, nullptr);
    EXPECT_EQ(s.outL[0], 2.0f);
    EXPECT_EQ(s.outR[0], 3.0f);
}

TEST(VectorF32, RampedPanoramaWithZeroStepsMatchesTheConstantOne) {
    Stereo a(11, 0.7f, -0.3f), b(11, 0.7f, -0.3f);
    VectorF32_34(a.outL.data(), a.outR.data(), a.inL.data(), a.inR.data(), 11, 0.8f, -0.4f, 0.7f, 0, nullptr);
    VectorF32_35(b.outL.data(), b.outR.data(), b.inL.data(), b.inR.data(), 11, 0.8f, 0.0f, -0.4f, 0.0f, 0.7f, 0.0f, 0,
                 nullptr);
    EXPECT_EQ(a.outL, b.outL);
    EXPECT_EQ(a.outR, b.outR);
    // A pan ramp from -1 to +1 crosses the centre.
    Stereo c(5, 1.0f, 1.0f);
    VectorF32_33(c.outL.data(), c.outR.data(), c.inL.data(), c.inR.data(), 5, 1.0f, 0.0f, -1.0f, 0.5f, 0, nullptr);
    EXPECT_EQ(c.outL[0], 2.0f);
    EXPECT_EQ(c.outR[0], 0.0f);
    EXPECT_EQ(c.outL[2], 1.0f);
    EXPECT_EQ(c.outL[4], 0.0f);
    EXPECT_EQ(c.outR[4], 2.0f);
}

TEST(VectorF32, LongRampsFollowTheRampAcrossStackChunks) {
    constexpr int kN = 1001;
    Stereo s(kN, 1.0f, 1.0f);
    VectorF32_33(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), kN, 2.0f, -0.001f, -1.0f, 0.002f, 0,
                 nullptr);
    std::vector<float> a(kN, 1.0f), b(kN, 3.0f), x(kN);
    VectorF32_24(x.data(), a.data(), b.data(), kN, 1.0, -0.001, 0.0, 0.001);
    for (int i = 0; i < kN; ++i) {
        const double g = 2.0 - 0.001 * i, p = -1.0 + 0.002 * i;
        const double left = p < 0 ? g * (1.0 - p) : (1.0 - p) * g, right = p < 0 ? (1.0 + p) * g : g * (1.0 + p);
        ASSERT_NEAR(s.outL[i], left, 1e-4) << i;
        ASSERT_NEAR(s.outR[i], right, 1e-4) << i;
        ASSERT_NEAR(x[i], 1.0 + 0.002 * i, 1e-5) << i;
    }
}

TEST(VectorF32, StereoWidth) {
    Stereo s(9, 2.0f, 6.0f);
    for (float width : {1.0f, kNaN}) {
        VectorF32_37(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), 9, width, 1);
        EXPECT_EQ(s.outL, s.inL);
        EXPECT_EQ(s.outR, s.inR);
    }
    VectorF32_37(s.inL.data(), s.inR.data(), s.inL.data(), s.inR.data(), 9, 1.0f, 0);  // in place: nothing to do
    EXPECT_EQ(s.inL[0], 2.0f);
    VectorF32_37(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), 9, 0.0f, 1);
    EXPECT_FLOAT_EQ(s.outL[8], 0.5f * std::sqrt(2.0f) * 8.0f);
    EXPECT_FLOAT_EQ(s.outR[8], 0.5f * std::sqrt(2.0f) * 8.0f);
    VectorF32_37(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), 9, 0.0f, 0);
    EXPECT_EQ(s.outL[8], 4.0f);
    // The compensated scale starts from the processor's reciprocal square
    // root estimate, whose bits differ from one processor to another: after
    // its refinement the swap is exact on some and a unit in the last place
    // off on others.
    VectorF32_37(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), 9, -1.0f, 1);
    EXPECT_FLOAT_EQ(s.outL[8], 6.0f);
    EXPECT_FLOAT_EQ(s.outR[8], 2.0f);
    // The ramped width with a zero step, and the width-then-pan matrix at the
    // centre, agree with the constant width.
    Stereo r(9, 2.0f, 6.0f);
    VectorF32_38(r.outL.data(), r.outR.data(), r.inL.data(), r.inR.data(), 9, 0.3, 0.0, 1);
    VectorF32_37(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), 9, 0.3f, 1);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r.outL[i], s.outL[i], 1e-5f);
    VectorF32_36(r.outL.data(), r.outR.data(), r.inL.data(), r.inR.data(), 9, 1.0f, 0.0f, 0.3f, 0, nullptr);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(r.outR[i], s.outR[i], 1e-5f);
}

TEST(VectorF32, MovingAverage) {
    const float in[4] = {1, 2, 3, 4};
    float out[4];
    VectorF32_40(out, in, 4, 3, 0);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    EXPECT_FLOAT_EQ(out[2], 3.0f);
    EXPECT_FLOAT_EQ(out[3], 7.0f / 3.0f);
    VectorF32_40(out, in, 2, 5, 0);  // window longer than the block
    EXPECT_FLOAT_EQ(out[0], 0.6f);
    EXPECT_FLOAT_EQ(out[1], 0.6f);
    const float mixed[3] = {-3, -3, 3};
    VectorF32_40(out, mixed, 3, 2, 1);  // averages -3, -3, 0 before the clamp
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    VectorF32_40(out, mixed, 3, 1, 0);  // length 1 copies
    EXPECT_EQ(out[1], -3.0f);
}

TEST(VectorF32, ExponentialDecayAndMixes) {
    const float ones[4] = {1, 1, 1, 1};
    float out[4];
    VectorF32_41(out, ones, 4, 0.5);
    EXPECT_EQ(out[3], 0.125f);
    EXPECT_EQ(out[0], 1.0f);
    float m[2] = {0, 0}, side[2] = {0, 0};
    const float a[2] = {3, 5}, b[2] = {1, 1};
    VectorF32_30(m, side, a, b, 2);
    EXPECT_EQ(m[1], 3.0f);
    EXPECT_EQ(side[1], 2.0f);
    float l[2] = {3, 5}, r[2] = {1, 1};
    VectorF32_30(l, r, l, r, 2);  // in place, then back
    VectorF32_31(l, r, l, r, 2);
    EXPECT_EQ(l[1], 5.0f);
    EXPECT_EQ(r[1], 1.0f);
    float x[9];
    VectorF32_24(x, a, b, 2, 1.0, -1.0, 0.0, 1.0);  // crossfade from a to b
    EXPECT_EQ(x[0], 3.0f);
    EXPECT_EQ(x[1], 1.0f);
}

TEST(VectorF32, ModulationCombines) {
    float p[3] = {0.2f, 0.5f, 0.9f};
    VectorF32_44(p, 3, 0.5f, 0.5f);  // towards max(0.5, p)
    EXPECT_FLOAT_EQ(p[0], 0.35f);
    EXPECT_FLOAT_EQ(p[1], 0.5f);
    EXPECT_FLOAT_EQ(p[2], 0.9f);
    VectorF32_45(p, 3, 0.5f, 1.0f);  // min(0.5, p)
    EXPECT_FLOAT_EQ(p[2], 0.5f);
    const float src[3] = {0.0f, 2.0f, 1.0f};
    float q[3] = {1.0f, 1.0f, 1.0f};
    VectorF32_46(q, src, 3, 0.5f);  // p + (s*p - p) * amount
    EXPECT_EQ(q[0], 0.5f);
    EXPECT_EQ(q[1], 1.5f);
    VectorF32_48(q, src, 3, 1.0f);
    EXPECT_EQ(q[1], -0.5f);
    EXPECT_EQ(q[2], 0.0f);
    VectorF32_42(q, 3, 2.0f, 0.25f);
    EXPECT_EQ(q[2], 0.5f);
    VectorF32_43(q, 3, 2.0f, 0.25f);
    EXPECT_EQ(q[2], 0.0f);
    float r[3] = {0.0f, 3.0f, kNaN};
    VectorF32_49(r, src, 3, 1.0f);
    EXPECT_EQ(r[1], 3.0f);
    EXPECT_TRUE(std::isnan(r[2]));
    VectorF32_50(r, src, 2, 1.0f);
    EXPECT_EQ(r[1], 2.0f);
}

}  // namespace
