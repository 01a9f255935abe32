#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/errors/KException.h"
#include "dsp/simd/curves/PhaseWarpRenderer.h"
#include "dsp/simd/dispatch/SimdKernelBuilds.h"
#include "dsp/simd/dispatch/SimdKernels.h"
#include "support/AllocationCounter.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

using simdtest::Wavetable;

Wavetable& Sine() {
    static Wavetable table(
        [](int k) { return static_cast<float>(std::sin(2.0 * std::numbers::pi * k / kWavetableSize)); });
    return table;
}

std::vector<float> RunType(int type, const Wavetable& table, const std::vector<float>& phase, float amount,
                           bool cubic) {
    std::vector<float> out(phase.size(), 99.0f);
    PhaseWarpKernelForType(type)(table.Ref(), out.data(), phase.data(), &amount, 30, static_cast<int32_t>(phase.size()),
                                 cubic ? 1 : 0);
    return out;
}

TEST(PhaseWarpTable, SlotsStartWithDispatchersAndMapWarpTypes) {
#define EXPECT_PHASE_WARP_DISPATCHER(Name, Ret, Params, Args) \
    EXPECT_EQ(SimdKernelTable::Initial(SimdSlot::Name), SimdEntryOf(Name##_Dispatch)) << #Name;
    VEXHOLT_KERNELS_PHASE_WARP(EXPECT_PHASE_WARP_DISPATCHER)
#undef EXPECT_PHASE_WARP_DISPATCHER
    EXPECT_EQ(SimdSlot::PhaseWarp34, 33);
    EXPECT_EQ(PhaseWarpSlotForType(0, false), 0);
    EXPECT_EQ(PhaseWarpSlotForType(0, true), 1);
    EXPECT_EQ(PhaseWarpSlotForType(1, false), SimdSlot::PhaseWarp06);
    EXPECT_EQ(PhaseWarpSlotForType(29, true), SimdSlot::PhaseWarp34);
    EXPECT_EQ(PhaseWarpSlotForType(30, false), -1);
    EXPECT_EQ(PhaseWarpSlotForType(-1, false), -1);
    EXPECT_EQ(PhaseWarpKernelForType(0), nullptr);
    EXPECT_EQ(PhaseWarpKernelForType(30), nullptr);
}

class PhaseWarpDispatch : public simdtest::FreshTable {};

TEST_F(PhaseWarpDispatch, FirstCallInstallsTheBuildOfTheLevel) {
    UseLevel(8);
    const float phase[2] = {0.25f, 0.5f};
    float out[2];
    PhaseWarp01(simdtest::RampTable().Ref(), out, phase, 2);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_EQ(SimdKernelTable::Load(SimdSlot::PhaseWarp01), SimdEntryOf(&PhaseWarp01_Avx2));
    EXPECT_EQ(SimdKernelTable::Load(SimdSlot::PhaseWarp02), SimdEntryOf(PhaseWarp02_Dispatch));
}

TEST(PhaseWarpReads, PhaseOfOneReadsElementZero) {
    const Wavetable& table = Sine();
    for (int count : {1, 4}) {
        std::vector<float> phase(count, 1.0f), out(count, 5.0f);
        PhaseWarp01(table.Ref(), out.data(), phase.data(), count);
        EXPECT_EQ(out[0], table.At(0));
        PhaseWarp02(table.Ref(), out.data(), phase.data(), count);
        EXPECT_EQ(out[count - 1], table.At(0));
    }
}

TEST(PhaseWarpReads, NegativeAndNonFinitePhasesStayInsideTheTable) {
    // The index modulo 8192 is never negative: these read within the table
    // (ASan would catch a read before the guard).
    const std::vector<float> phase = {-0.25f, -3.0f, -1e-7f, NAN, INFINITY, -1e30f, 1e30f};
    std::vector<float> out(phase.size());
    for (uint8_t cubic : {0, 1}) {
        for (int type = 1; type <= 29; ++type) {
            const float amount = 0.5f;
            PhaseWarpKernelForType(type)(Sine().Ref(), out.data(), phase.data(), &amount, 30,
                                         static_cast<int32_t>(phase.size()), cubic);
        }
        PhaseWarp01(Sine().Ref(), out.data(), phase.data(), static_cast<int32_t>(phase.size()));
        PhaseWarp02(Sine().Ref(), out.data(), phase.data(), static_cast<int32_t>(phase.size()));
    }
    // -0.25 truncates to index -2048, which wraps to 6144 (phase 0.75).
    PhaseWarp01(Sine().Ref(), out.data(), phase.data(), 1);
    EXPECT_NEAR(out[0], Sine().At(6144), 1e-6);
}

TEST(PhaseWarpGenerators, RampWrapsAndReturnsThePhaseAfter) {
    float out[3];
    const double after = PhaseWarp03(out, 0.25, 0.5, 3);
    EXPECT_NEAR(out[0], 0.25f, 1e-7);
    EXPECT_NEAR(out[1], 0.75f, 1e-7);
    EXPECT_NEAR(out[2], 0.25f, 1e-7);
    EXPECT_NEAR(after, 0.75, 1e-7);
    PhaseWarp03(out, -0.25, 0.5, 1);
    EXPECT_NEAR(out[0], 0.75f, 1e-7);
    EXPECT_NEAR(PhaseWarp03(out, 0.25, 0.5, 0), 0.25, 1e-7);
    // A non-finite start counts as phase 0 instead of an undefined conversion.
    PhaseWarp03(out, NAN, 0.5, 1);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(PhaseWarpGenerators, ZeroIncrementRepeatsTheStartRead) {
    for (bool cubic : {false, true}) {
        float out[5];
        const double after =
            cubic ? PhaseWarp05(Sine().Ref(), out, 0.3, 0.0, 5) : PhaseWarp04(Sine().Ref(), out, 0.3, 0.0, 5);
        EXPECT_NEAR(after, 0.3, 0x1p-32);
        const float phase = 0.3f;
        float expected;
        if (cubic) {
            PhaseWarp02(Sine().Ref(), &expected, &phase, 1);
        } else {
            PhaseWarp01(Sine().Ref(), &expected, &phase, 1);
        }
        for (float v : out) {
            EXPECT_EQ(v, out[0]);
            EXPECT_NEAR(v, expected, 1e-5);
        }
    }
}

TEST(PhaseWarpGenerators, AccumulatingReadFollowsTheTable) {
    float out[8];
    PhaseWarp04(simdtest::RampTable().Ref(), out, 0.0, 0.125, 8);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], 0.125f * i, 1e-6) << i;
}

struct WarpCase {
    int type;
    float amount;
    float phase;
    float expected;
};

// Hand-computed outputs on the ramp table, where a read at w in [0, 1) gives w.
const WarpCase kWarpCases[] = {
    {1, 0.0f, 0.005f, 0.25f},     {1, 0.0f, 0.505f, 0.75f},       {2, 1.0f, 0.5f, 0.00390625f},
    {2, 0.0f, 0.5f, 0.99609375f}, {3, 0.0f, 0.5f, 0.0f},          {4, 0.0f, 0.3f, 0.3f},
    {4, 1.0f, 0.5f, 0.0f},        {5, 0.0f, 0.125f, 0.0625f},     {5, 0.0f, 0.25f, 0.25f},
    {6, 0.0f, 0.5f, 0.5f},        {7, 0.0f, 0.25f, 0.25f},        {8, 0.0f, 0.4f, 0.4f},
    {9, 0.0f, 0.75f, 0.75f},      {10, 0.0f, 0.25f, 0.125f},      {11, 0.5f, 0.3f, 0.3f},
    {12, 0.5f, 0.25f, 0.75f},     {13, 0.5f, 0.25f, 0.5f},        {13, 0.5f, 0.75f, 0.5f},
    {14, 0.5f, 0.125f, 0.75f},    {15, 0.0f, 0.25f, 0.99609375f}, {16, 0.5f, 0.25f, 0.25f},
    {16, 0.5f, 0.75f, 0.25f},     {17, 1.0f, 0.25f, 0.75f},       {18, 0.5f, 0.25f, 0.25f},
    {18, 0.5f, 0.75f, -0.75f},    {19, 0.75f, 0.25f, 0.25f},      {19, 0.75f, 0.75f, 0.75f},
    {20, 0.75f, 0.25f, 0.5f},     {20, 0.75f, 0.75f, 0.75f},      {21, 0.5f, 0.25f, 0.0f},
    {21, 0.5f, 0.75f, 0.75f},     {22, 0.5f, 0.3f, 0.3f},         {22, 1.0f, 0.5f, 9.5367e-7f},
    {23, 0.0f, 0.7f, 0.5f},       {24, 0.25f, 0.25f, 0.125f},     {25, 1.0f, 0.25f, 0.1875f},
    {26, 1.0f, 0.5f, 0.75f},      {27, 1.0f, 0.5f, 0.875f},       {28, 0.0f, 0.5f, 0.75f},
    {29, 0.0f, 0.5f, 0.875f},
};

TEST(PhaseWarpKernels, WarpsFollowTheirFormulasInBothPaths) {
    for (const WarpCase& c : kWarpCases) {
        for (int count : {1, 4, 5}) {
            const std::vector<float> phase(count, c.phase);
            const std::vector<float> out = RunType(c.type, simdtest::RampTable(), phase, c.amount, false);
            for (int i = 0; i < count; ++i) {
                EXPECT_NEAR(out[i], c.expected, 2e-5)
                    << "type " << c.type << " a " << c.amount << " phi " << c.phase << " count " << count << " i " << i;
            }
        }
    }
}

TEST(PhaseWarpKernels, ShortCountsMatchTheFourLanePath) {
    const std::vector<float> phase = {0.1f, 0.37f, 0.62f, 0.83f};
    for (bool cubic : {false, true}) {
        for (int type = 1; type <= 29; ++type) {
            const std::vector<float> lanes = RunType(type, Sine(), phase, 0.3f, cubic);
            for (int count = 1; count <= 3; ++count) {
                const std::vector<float> scalar =
                    RunType(type, Sine(), std::vector<float>(phase.begin(), phase.begin() + count), 0.3f, cubic);
                for (int i = 0; i < count; ++i) EXPECT_NEAR(scalar[i], lanes[i], 1e-4) << "type " << type << " i " << i;
            }
        }
    }
}

TEST(PhaseWarpKernels, SqueezeWithNoAmountHoldsElementZero) {
    std::vector<float> phase;
    for (int i = 2; i < 40; ++i) phase.push_back(0.025f * i);
    const std::vector<float> out = RunType(3, Sine(), phase, 0.0f, false);
    for (float v : out) EXPECT_EQ(v, Sine().At(0));
}

TEST(PhaseWarpKernels, SignFlipAndGateLimits) {
    std::vector<float> phase;
    for (int i = 0; i < 23; ++i) phase.push_back(i / 23.0f);
    std::vector<float> plain(phase.size());
    PhaseWarp01(Sine().Ref(), plain.data(), phase.data(), static_cast<int32_t>(phase.size()));

    const std::vector<float> keep = RunType(18, Sine(), phase, 1.0f, false);
    const std::vector<float> flip = RunType(18, Sine(), phase, 0.0f, false);
    const std::vector<float> pass = RunType(21, Sine(), phase, 0.0f, false);
    const std::vector<float> gate = RunType(21, Sine(), phase, 1.0f, false);
    for (std::size_t i = 0; i < phase.size(); ++i) {
        EXPECT_NEAR(keep[i], plain[i], 1e-6);
        EXPECT_NEAR(pass[i], plain[i], 1e-6);
        if (i > 0) { EXPECT_NEAR(flip[i], -plain[i], 1e-6); }
        EXPECT_EQ(gate[i], std::fabs(plain[i]) >= 1.0f ? plain[i] : 0.0f);
    }
    EXPECT_NEAR(flip[0], plain[0], 1e-6);
}

TEST(PhaseWarpKernels, ShiftSelectsOneOrEveryAmount) {
    const std::vector<float> phase(6, 0.25f);
    const float amounts[6] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    float perSample[6], single[6];
    PhaseWarp17(simdtest::RampTable().Ref(), perSample, phase.data(), amounts, 0, 6, 0);
    PhaseWarp17(simdtest::RampTable().Ref(), single, phase.data(), amounts + 4, 30, 6, 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(perSample[i], 0.25f + amounts[i], 1e-5) << i;
        EXPECT_NEAR(single[i], 0.65f, 1e-5) << i;
    }
}

TEST(PhaseWarpRendererTest, StillAndMovingAmountsAreBothClamped) {
    constexpr int kCount = 64;
    const double increment = 1.0 / kCount;
    for (int type = 1; type <= 29; ++type) {
        std::vector<float> clamped(kCount), below(kCount), above(kCount), one(kCount), ramped(kCount);
        RenderPhaseWarp(Sine().Ref(), type, clamped.data(), 0.0, increment, 0.0, 0.0, kCount, false);
        RenderPhaseWarp(Sine().Ref(), type, below.data(), 0.0, increment, -0.75, 0.0, kCount, false);
        RenderPhaseWarp(Sine().Ref(), type, one.data(), 0.0, increment, 1.0, 0.0, kCount, false);
        RenderPhaseWarp(Sine().Ref(), type, above.data(), 0.0, increment, 3.0, 0.0, kCount, false);
        // A moving amount that stays below 0 throughout.
        RenderPhaseWarp(Sine().Ref(), type, ramped.data(), 0.0, increment, -2.0, 0.01, kCount, false);
        for (int i = 0; i < kCount; ++i) {
            EXPECT_EQ(below[i], clamped[i]) << "type " << type << " i " << i;
            EXPECT_EQ(ramped[i], clamped[i]) << "type " << type << " i " << i;
            EXPECT_EQ(above[i], one[i]) << "type " << type << " i " << i;
        }
    }
}

TEST(PhaseWarpRendererTest, TypeZeroReadsAlongThePhase) {
    float out[4];
    const double after = RenderPhaseWarp(simdtest::RampTable().Ref(), 0, out, 0.0, 0.25, 0.5, 0.0, 4, false);
    EXPECT_NEAR(after, 1.0, 1e-8);  // a cycle is 2^32 - 1 steps: four quarters end just short of 1
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], 0.25f * i, 1e-6);
    EXPECT_THROW(RenderPhaseWarp(simdtest::RampTable().Ref(), 30, out, 0.0, 0.25, 0.5, 0.0, 4, false), KException);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(PhaseWarpRendererTest, LongBlocksUsePooledScratchAndMatchShortOnes) {
    constexpr int kCount = 3000;
    std::vector<float> longBlock(kCount), warm(kCount);
    RenderPhaseWarp(Sine().Ref(), 4, warm.data(), 0.0, 1.0 / kCount, 0.1, 0.0002, kCount, true);
    {
        testsupport::AllocationCounter counter;
        RenderPhaseWarp(Sine().Ref(), 4, longBlock.data(), 0.0, 1.0 / kCount, 0.1, 0.0002, kCount, true);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    std::vector<float> head(100);
    RenderPhaseWarp(Sine().Ref(), 4, head.data(), 0.0, 1.0 / kCount, 0.1, 0.0002, 100, true);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(head[i], longBlock[i]) << i;
}

}  // namespace
