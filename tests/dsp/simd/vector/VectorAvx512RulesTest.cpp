// The rules the AVX-512 build states beyond "the base build's values to
// rounding": its ramp schedule (lanes seeded k*d + s, fused, and advanced by
// one rounded addition of 16*d per group of sixteen; the 8-lane steps and the
// tail restarting from a fused base) and its minimum and maximum, which keep
// the element when either side is NaN. Run at level 9 where the machine has
// it; skipped with a message elsewhere.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/simd/dispatch/SimdKernels.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

class Avx512Rules : public simdtest::FreshTable {
protected:
    void SetUp() override {
        simdtest::FreshTable::SetUp();
        if (simdtest::MachineLevel() < kSimdLevelAvx512) GTEST_SKIP() << "no AVX-512 here: its build is not run";
        UseLevel(kSimdLevelAvx512);
    }
};

// The ramp values the schedule gives, in double, and what the fill returns.
// Blocks of Block elements (with eights: then 8-lane steps), then the tail.
std::vector<double> Schedule(int n, double s, double d, int block, bool eights, double* next) {
    std::vector<double> v(static_cast<size_t>(n));
    int i = 0;
    *next = s;
    if (n >= block) {
        double lanes[16];
        for (int k = 0; k < 16; ++k) lanes[k] = std::fma(static_cast<double>(k), d, s);
        for (; i + block <= n; i += block)
            for (int g = 0; g < block; g += 16)
                for (int k = 0; k < 16; ++k) {
                    v[static_cast<size_t>(i + g + k)] = lanes[k];
                    lanes[k] += 16.0 * d;
                }
        if (i == n) {
            *next = std::fma(static_cast<double>(n), d, s);
            return v;
        }
    }
    auto base = [&](int at) { return at == 0 ? s : std::fma(static_cast<double>(at), d, s); };
    if (eights && n - i >= 8) {
        double lanes[8];
        for (int k = 0; k < 8; ++k) lanes[k] = std::fma(static_cast<double>(k), d, base(i));
        for (; i + 8 <= n; i += 8)
            for (int k = 0; k < 8; ++k) {
                v[static_cast<size_t>(i + k)] = lanes[k];
                lanes[k] += 8.0 * d;
            }
    }
    double x = base(i);
    for (; i < n; ++i) {
        v[static_cast<size_t>(i)] = x;
        x += d;
    }
    *next = x;
    return v;
}

TEST_F(Avx512Rules, RampsFollowTheBlockSchedule) {
    const double s = -0.37, d = 0.0071;  // d is not exact in binary
    for (int n : {1, 7, 8, 63, 64, 65, 71, 72, 200, 1000}) {
        double next = 0.0;
        // The fill: 64-element blocks, then the tail (no 8-lane steps).
        const std::vector<double> want = Schedule(n, s, d, 64, false, &next);
        std::vector<float> out(static_cast<size_t>(n));
        EXPECT_EQ(FillRamp(out.data(), n, s, d), next) << n;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(out[static_cast<size_t>(i)], static_cast<float>(want[static_cast<size_t>(i)])) << n << ", " << i;
        // The ramped multiply-add: 64-element blocks, 8-lane steps, the tail.
        const std::vector<double> ramp = Schedule(n, s, d, 64, true, &next);
        std::vector<float> x(static_cast<size_t>(n), 1.0f), acc(static_cast<size_t>(n), 0.5f);
        MultiplyAddRamp(acc.data(), x.data(), n, s, d);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(acc[static_cast<size_t>(i)],
                      std::fma(static_cast<float>(ramp[static_cast<size_t>(i)]), 1.0f, 0.5f))
                << n << ", " << i;
    }
}

TEST_F(Avx512Rules, MinimumAndMaximumKeepANanElement) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int n : {5, 16, 71}) {
        std::vector<float> x(static_cast<size_t>(n), 2.0f), y(static_cast<size_t>(n), 0.25f),
            out(static_cast<size_t>(n));
        x[static_cast<size_t>(n - 1)] = nan;
        x[0] = nan;
        // The clamps give upper for NaN, at every level (SimdExamples).
        ClampBetween(out.data(), x.data(), n, -1.0f, 1.0f);
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(out[static_cast<size_t>(n - 1)], 1.0f);
        // A NaN element stays NaN in the pulls toward a level; a NaN level
        // leaves the element as it is.
        std::vector<float> t = x;
        ModulateMaxConstant(t.data(), n, 3.0f, 0.5f);
        EXPECT_TRUE(std::isnan(t[0]));
        EXPECT_EQ(t[1], 2.5f);
        t = x;
        ModulateMinConstant(t.data(), n, nan, 0.5f);
        EXPECT_EQ(t[1], 2.0f);
        // A NaN source of the per-sample pulls makes the element NaN.
        std::vector<float> target(static_cast<size_t>(n), 1.0f);
        y[2 % n] = nan;
        ModulateMax(target.data(), y.data(), n, 0.5f);
        EXPECT_TRUE(std::isnan(target[static_cast<size_t>(2 % n)])) << n;
        EXPECT_EQ(target[static_cast<size_t>((2 % n) + 1)], 1.0f);
    }
}

}  // namespace
