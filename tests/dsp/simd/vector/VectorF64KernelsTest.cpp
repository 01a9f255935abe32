#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "dsp/simd/dispatch/SimdLevel.h"
#include "dsp/simd/vector/VectorF64Kernels.h"

namespace {

using namespace SimdKernels;

TEST(VectorF64, RampFillsAndReturnsTheNextValue) {
    double v[4];
    EXPECT_EQ(VectorF64_01(v, 4, 1.0, -0.5), -1.0);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(v[1], 0.5);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(v[3], -0.5);
    std::vector<double> w(7, -9.0);
    EXPECT_EQ(VectorF64_01(w.data(), 6, 0.0, 0.25), 1.5);  // a block and a tail of two
    EXPECT_EQ(w[5], 1.25);
    EXPECT_EQ(w[6], -9.0);
    EXPECT_EQ(VectorF64_01(w.data(), 0, 3.0, 1.0), 3.0);
    EXPECT_EQ(w[0], 0.0);
}

TEST(VectorF64, ClampAndAffineMaps) {
    const double in[5] = {1.5, -2.0, std::nan(""), 0.25, 1.0};
    double out[5];
    // A NaN element gives upper, at every level (SimdExamples).
    VectorF64_02(out, in, 5, 0.0, 1.0);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 1.0);
    EXPECT_EQ(out[3], 0.25);
    VectorF64_02(out, in, 5, 1.0, 0.0);  // swapped limits give the lower one
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], 1.0);
    const double corners[2] = {-1.0, 1.0};
    VectorF64_03(out, corners, 2, 1.0, 0.5);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 1.0);
    VectorF64_04(out, corners, 2, 10.0, 5.0);
    EXPECT_EQ(out[0], -5.0);
    EXPECT_EQ(out[1], 15.0);
}

TEST(VectorF64, NormaliseKeepsZeroVectorsAndShrinksTinyOnes) {
    std::vector<double> v = {3.0, 4.0, 0.0, 0.0, 1e-6, 0.0};
    VectorF64_05(v.data(), v.data(), 3);  // in place
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[1], 0.8);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_EQ(v[3], 0.0);
    EXPECT_NEAR(v[4], 0.1, 1e-12);  // length 1e-6 divided by 1e-5
}

TEST(VectorF64, QuarterTurnFlipsTheSignBit) {
    std::vector<double> v = {1.0, 0.0, 0.0, 1.0, 2.5, -3.0};
    const std::vector<double> original = v;
    VectorF64_06(v.data(), v.data(), 3);
    EXPECT_EQ(std::bit_cast<uint64_t>(v[0]), std::bit_cast<uint64_t>(-0.0));
    EXPECT_EQ(v[1], 1.0);
    EXPECT_EQ(v[2], -1.0);
    EXPECT_EQ(v[3], 0.0);
    for (int turn = 0; turn < 3; ++turn) VectorF64_06(v.data(), v.data(), 3);
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint64_t>(v[i]), std::bit_cast<uint64_t>(original[i]));
}

TEST(VectorF64, PowersKeepTheirSigns) {
    const double in[5] = {-2.0, 3.0, 0.5, -1.0, 2.0};
    double cube[5], fourth[5];
    VectorF64_07(cube, in, 5);
    VectorF64_08(fourth, in, 5);
    EXPECT_EQ(cube[0], -8.0);
    EXPECT_EQ(fourth[0], 16.0);
    EXPECT_EQ(cube[4], 8.0);  // past the block of four
    EXPECT_EQ(fourth[2], 0.0625);
}

}  // namespace
