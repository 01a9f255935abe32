#include "gui/editors/generator/PhaseWarpDispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t kCount = 37;

// A sine period with its guard samples, and phases that fall between the
// table's samples so that linear and cubic reads differ.
struct Fixture {
    std::vector<float> storage = std::vector<float>(SimdKernels::kWavetableAllocation);
    SimdKernels::WavetableReference table{storage.data() + 1};
    std::vector<float> phases = std::vector<float>(kCount);
    std::vector<float> amounts = std::vector<float>(kCount);

    Fixture() {
        for (int32_t k = 0; k < SimdKernels::kWavetableSize; ++k)
            storage[static_cast<size_t>(k + 1)] =
                static_cast<float>(std::sin(2.0 * std::numbers::pi * k / SimdKernels::kWavetableSize));
        storage[0] = storage[SimdKernels::kWavetableSize];
        storage[SimdKernels::kWavetableSize + 1] = storage[1];
        storage[SimdKernels::kWavetableSize + 2] = storage[2];
        for (int32_t i = 0; i < kCount; ++i) {
            phases[static_cast<size_t>(i)] = (static_cast<float>(i) * 221.37f + 0.43f) / SimdKernels::kWavetableSize;
            amounts[static_cast<size_t>(i)] = static_cast<float>(i) / kCount;
        }
    }
};

TEST(PhaseWarpDispatch, ModeZeroReadsLinearOrCubic) {
    Fixture f;
    std::vector<float> linear(kCount), cubic(kCount), expectLinear(kCount), expectCubic(kCount);
    DispatchPhaseWarp(&f.table, 0, linear.data(), f.phases.data(), f.amounts.data(), 0, kCount, 0);
    DispatchPhaseWarp(&f.table, 0, cubic.data(), f.phases.data(), f.amounts.data(), 0, kCount, 1);
    SimdKernels::PhaseWarp01(&f.table, expectLinear.data(), f.phases.data(), kCount);
    SimdKernels::PhaseWarp02(&f.table, expectCubic.data(), f.phases.data(), kCount);
    EXPECT_EQ(linear, expectLinear);
    EXPECT_EQ(cubic, expectCubic);
    EXPECT_NE(linear, cubic);
}

TEST(PhaseWarpDispatch, WarpModesReachKernelFivePlaces) {
    Fixture f;
    struct Case {
        uint32_t mode;
        SimdKernels::PhaseWarpKernel_Fn kernel;
        int32_t shift;
    };
    const Case cases[] = {
        {1, SimdKernels::PhaseWarp06, 0},  {4, SimdKernels::PhaseWarp09, 30}, {12, SimdKernels::PhaseWarp17, 0},
        {28, SimdKernels::PhaseWarp33, 0}, {29, SimdKernels::PhaseWarp34, 0}, {29, SimdKernels::PhaseWarp34, 30},
    };
    for (const Case& c : cases) {
        for (uint8_t cubic : {uint8_t{0}, uint8_t{1}}) {
            std::vector<float> out(kCount), expect(kCount);
            DispatchPhaseWarp(&f.table, c.mode, out.data(), f.phases.data(), f.amounts.data(), c.shift, kCount, cubic);
            c.kernel(&f.table, expect.data(), f.phases.data(), f.amounts.data(), c.shift, kCount, cubic);
            EXPECT_EQ(out, expect) << "mode " << c.mode << " cubic " << int(cubic);
        }
    }
}

TEST(PhaseWarpDispatch, ModesPastTheLastKernelWriteNothing) {
    Fixture f;
    for (uint32_t mode : {30u, 31u, 1000u, 0xFFFFFFFFu}) {
        std::vector<float> out(kCount, 7.5f);
        DispatchPhaseWarp(&f.table, mode, out.data(), f.phases.data(), f.amounts.data(), 0, kCount, 1);
        EXPECT_EQ(out, std::vector<float>(kCount, 7.5f)) << mode;
    }
}

}  // namespace
