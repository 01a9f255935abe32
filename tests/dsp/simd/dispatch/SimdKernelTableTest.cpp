#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "dsp/simd/dispatch/SimdKernelBuilds.h"
#include "dsp/simd/dispatch/SimdKernels.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;
using simdtest::FreshTable;

class SimdTable : public FreshTable {};

#define EXPECT_SLOT_HOLDS_DISPATCHER(Name, Ret, Params, Args)                                \
    EXPECT_EQ(SimdKernelTable::Load(SimdSlot::Name), SimdEntryOf(Name##_Dispatch)) << #Name; \
    EXPECT_EQ(SimdKernelTable::Initial(SimdSlot::Name), SimdEntryOf(Name##_Dispatch)) << #Name;

TEST_F(SimdTable, EverySlotStartsWithItsDispatcher) {
    VEXHOLT_KERNELS_VECTOR_F32(EXPECT_SLOT_HOLDS_DISPATCHER)
    VEXHOLT_KERNELS_VECTOR_F64(EXPECT_SLOT_HOLDS_DISPATCHER)
    EXPECT_SLOT_HOLDS_DISPATCHER(VectorF32_47, , , )
    EXPECT_SLOT_HOLDS_DISPATCHER(Misc01, , , )
    EXPECT_SLOT_HOLDS_DISPATCHER(VariableRateCubicRead, , , )
    EXPECT_SLOT_HOLDS_DISPATCHER(DbGainRamp, , , )
    EXPECT_SLOT_HOLDS_DISPATCHER(ByteScrambler, , , )
    // The dispatchers are distinct functions, so each slot is its own.
    EXPECT_NE(SimdKernelTable::Load(SimdSlot::VectorF32_11), SimdKernelTable::Load(SimdSlot::VectorF32_47));
    EXPECT_EQ(SimdSlot::VectorF32_01, 34);
    EXPECT_EQ(SimdSlot::VectorF32_51, 84);
    EXPECT_EQ(SimdSlot::VectorF64_01, 108);
    EXPECT_EQ(SimdSlot::Misc01, 140);
    EXPECT_EQ(SimdSlot::IirSection10, 154);
}

TEST_F(SimdTable, FirstCallInstallsTheBuildOfTheLevel) {
    struct Row {
        int level;
        SimdEntry expected;
    };
    const Row rows[] = {{0, SimdEntryOf(&VectorF32_11_Sse)},
                        {7, SimdEntryOf(&VectorF32_11_Sse)},
                        {8, SimdEntryOf(&VectorF32_11_Avx2)},
                        {9, SimdEntryOf(&VectorF32_11_Avx512)}};
    const SimdLevel machine = simdtest::MachineLevel();
    for (const Row& row : rows) {
        if (row.level > machine) continue;  // that build would fault here
        UseLevel(row.level);
        float out[3] = {1, 1, 1};
        const float in[3] = {1, 2, 3};
        VectorF32_11(out, in, 3, 2.0f);
        EXPECT_EQ(out[2], 7.0f);
        EXPECT_EQ(SimdKernelTable::Load(SimdSlot::VectorF32_11), row.expected) << "level " << row.level;
        // Slots not called yet keep their dispatchers.
        EXPECT_EQ(SimdKernelTable::Load(SimdSlot::VectorF32_12), SimdEntryOf(VectorF32_12_Dispatch));
    }
}

TEST_F(SimdTable, DispatcherReturnsWhatTheBuildReturns) {
    UseLevel(8);
    float a[5], b[5];
    const double viaDispatch = VectorF32_03(a, 5, 0.25, 0.5);
    EXPECT_EQ(SimdKernelTable::Load(SimdSlot::VectorF32_03), SimdEntryOf(&VectorF32_03_Avx2));
    const double direct = VectorF32_03_Sse(b, 5, 0.25, 0.5);
    EXPECT_EQ(viaDispatch, direct);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], b[i]);
    // A pointer copied before the first dispatch stays a valid entry point.
    const VectorF64_01_Fn early = SimdKernelTable::Get<VectorF64_01_Fn>(SimdSlot::VectorF64_01);
    double x[2];
    EXPECT_EQ(VectorF64_01(x, 2, 0.0, 1.0), 2.0);
    EXPECT_EQ(early(x, 2, 1.0, 1.0), 3.0);
    EXPECT_EQ(SimdKernelTable::Load(SimdSlot::VectorF64_01), SimdEntryOf(&VectorF64_01_Avx2));
}

TEST_F(SimdTable, SlotsWithoutBuildsOfTheirOwn) {
    uint8_t bytes[4] = {1, 2, 3, 4};
    uint8_t state = 7;
    int64_t positions[2];
    int32_t counted = 0;
    float target[2] = {0, 0};
    const float source[2] = {1, 2};
    for (int level : {7, 8, 9}) {
        UseLevel(level);
        ByteScrambler(bytes, 4, &state);
        Misc01(positions, 2, 0, 1, 10, &counted);
        VectorF32_47(target, source, 2, 1.0f);
        VectorF32_11(target, source, 2, 1.0f);
        EXPECT_EQ(SimdKernelTable::Load(SimdSlot::Misc01), SimdEntryOf(&Misc01_Sse)) << level;
        const SimdEntry scrambler = SimdKernelTable::Load(SimdSlot::ByteScrambler);
        if (level == 8) {
            EXPECT_EQ(scrambler, SimdEntryOf(&ByteScrambler_Sse));  // its AVX2 build is the slower
            EXPECT_EQ(SimdKernelTable::Load(SimdSlot::VectorF32_47), SimdKernelTable::Load(SimdSlot::VectorF32_11));
        } else if (level == 9) {
            EXPECT_EQ(scrambler, SimdEntryOf(&ByteScrambler_Sse));  // the base build, not the AVX2 one
            EXPECT_EQ(SimdKernelTable::Load(SimdSlot::VectorF32_47), SimdKernelTable::Load(SimdSlot::VectorF32_11));
            EXPECT_EQ(SimdKernelTable::Load(SimdSlot::VectorF32_47), SimdEntryOf(&VectorF32_11_Avx512));
        } else {
            EXPECT_EQ(scrambler, SimdEntryOf(&ByteScrambler_Sse));
            EXPECT_EQ(SimdKernelTable::Load(SimdSlot::VectorF32_47), SimdEntryOf(&VectorF32_47_Sse));
        }
    }
    EXPECT_EQ(target[0], 6.0f);  // three levels, two additions each
}

// The build each level installs in the slots whose choice is not simply
// "base below 8, AVX2 at 8, AVX-512 above": the frame's exceptions, beside
// ordinary slots of each family for contrast.
TEST_F(SimdTable, ForcedLevelsPickTheBuildsOfTheFrame) {
    struct Row {
        const char* name;
        int32_t slot;
        std::function<void()> call;  // one call with count 0 installs the build
        SimdEntry base, avx2, above;
    };
    int32_t counted = 0;
    uint8_t state = 0;
    const double record[13] = {};
    const Row rows[] = {
        {"VectorF32_47", SimdSlot::VectorF32_47, [] { VectorF32_47(nullptr, nullptr, 0, 1.0f); },
         SimdEntryOf(&VectorF32_47_Sse), SimdEntryOf(&VectorF32_11_Avx2), SimdEntryOf(&VectorF32_11_Avx512)},
        // The base build at level 8 and above: its AVX2 build is the slower
        // and it has no AVX-512 build.
        {"CurveSegmentF32_01", SimdSlot::CurveSegmentF32_01, [&] { CurveSegmentF32_01(record, nullptr, nullptr, 0); },
         SimdEntryOf(&CurveSegmentF32_01_Sse), SimdEntryOf(&CurveSegmentF32_01_Sse),
         SimdEntryOf(&CurveSegmentF32_01_Sse)},
        {"CurveSegmentF64_02", SimdSlot::CurveSegmentF64_02, [&] { CurveSegmentF64_02(record, nullptr, nullptr, 0); },
         SimdEntryOf(&CurveSegmentF64_02_Sse), SimdEntryOf(&CurveSegmentF64_02_Sse),
         SimdEntryOf(&CurveSegmentF64_02_Sse)},
        // The base build at level 8 only (BaseAtLevelEight).
        {"VectorF32_09", SimdSlot::VectorF32_09, [] { VectorF32_09(nullptr, nullptr, 0, 4); },
         SimdEntryOf(&VectorF32_09_Sse), SimdEntryOf(&VectorF32_09_Sse), SimdEntryOf(&VectorF32_09_Avx512)},
        {"Misc01", SimdSlot::Misc01, [&] { Misc01(nullptr, 0, 0, 1, 0, &counted); }, SimdEntryOf(&Misc01_Sse),
         SimdEntryOf(&Misc01_Sse), SimdEntryOf(&Misc01_Sse)},
        {"ByteScrambler", SimdSlot::ByteScrambler, [&] { ByteScrambler(nullptr, 0, &state); },
         SimdEntryOf(&ByteScrambler_Sse), SimdEntryOf(&ByteScrambler_Sse), SimdEntryOf(&ByteScrambler_Sse)},
        {"VectorF32_32", SimdSlot::VectorF32_32,
         [] { VectorF32_32(nullptr, nullptr, nullptr, nullptr, 0, 1.0f, 0.0f, 0, nullptr); },
         SimdEntryOf(&VectorF32_32_Sse), SimdEntryOf(&VectorF32_32_Avx2), SimdEntryOf(&VectorF32_32_Avx512)},
        {"CurveSegmentF32_22", SimdSlot::CurveSegmentF32_22, [&] { CurveSegmentF32_22(record, nullptr, 0.0, 1.0, 0); },
         SimdEntryOf(&CurveSegmentF32_22_Sse), SimdEntryOf(&CurveSegmentF32_22_Avx2),
         SimdEntryOf(&CurveSegmentF32_22_Avx512)},
        {"VectorF64_05", SimdSlot::VectorF64_05, [] { VectorF64_05(nullptr, nullptr, 0); },
         SimdEntryOf(&VectorF64_05_Sse), SimdEntryOf(&VectorF64_05_Sse), SimdEntryOf(&VectorF64_05_Avx512)},
        // The build of level 8 at level 9 too (LevelEightAboveIt).
        {"VectorF32_44", SimdSlot::VectorF32_44, [] { VectorF32_44(nullptr, 0, 0.0f, 0.0f); },
         SimdEntryOf(&VectorF32_44_Sse), SimdEntryOf(&VectorF32_44_Avx2), SimdEntryOf(&VectorF32_44_Avx2)},
        {"VectorF32_01", SimdSlot::VectorF32_01, [] { VectorF32_01(nullptr, 0, 1.0f); }, SimdEntryOf(&VectorF32_01_Sse),
         SimdEntryOf(&VectorF32_01_Sse), SimdEntryOf(&VectorF32_01_Sse)},
        {"VariableRateCubicRead", SimdSlot::VariableRateCubicRead,
         [] { VariableRateCubicRead(nullptr, 0, nullptr, 0, 0.0, 1.0); }, SimdEntryOf(&VariableRateCubicRead_Sse),
         SimdEntryOf(&VariableRateCubicRead_Avx2), SimdEntryOf(&VariableRateCubicRead_Avx512)},
        {"DbGainRamp", SimdSlot::DbGainRamp, [] { DbGainRamp(nullptr, nullptr, 0, 3.0, 48000.0); },
         SimdEntryOf(&DbGainRamp_Sse), SimdEntryOf(&DbGainRamp_Avx2), SimdEntryOf(&DbGainRamp_Avx512)},
    };
    // Even a call with a count of 0 enters the build, and a build compiled
    // for AVX-512 may use its instructions before it looks at the count.
    AtEveryLevel([&](int level) {
        for (const Row& row : rows) {
            row.call();
            const SimdEntry expected = level < 8 ? row.base : (level == 8 ? row.avx2 : row.above);
            EXPECT_EQ(SimdKernelTable::Load(row.slot), expected) << row.name << " at level " << level;
        }
    });
}

TEST_F(SimdTable, RacingFirstCallsFromEightThreadsAreAllCorrect) {
    AtEveryLevel([&](int level) {
        constexpr int kThreads = 8;
        constexpr int kCount = 1000;
        std::atomic<int> waiting{kThreads};
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                std::vector<float> out(kCount, 1.0f), in(kCount, static_cast<float>(t));
                std::vector<double> ramp(kCount);
                waiting.fetch_sub(1);
                while (waiting.load() > 0) {}
                // Both the level and the slots are resolved by these first calls.
                VectorF32_11(out.data(), in.data(), kCount, 2.0f);
                const double next = VectorF64_01(ramp.data(), kCount, 0.0, 1.0);
                for (int i = 0; i < kCount; ++i)
                    if (out[i] != 1.0f + 2.0f * static_cast<float>(t) || ramp[i] != i) wrong.fetch_add(1);
                if (next != kCount) wrong.fetch_add(1);
            });
        }
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(wrong.load(), 0);
        const SimdEntry expected = level == 9   ? SimdEntryOf(&VectorF32_11_Avx512)
                                   : level == 8 ? SimdEntryOf(&VectorF32_11_Avx2)
                                                : SimdEntryOf(&VectorF32_11_Sse);
        EXPECT_EQ(SimdKernelTable::Load(SimdSlot::VectorF32_11), expected) << level;
        EXPECT_EQ(GetCPUFeatureLevel(), level);
    });
}

TEST_F(SimdTable, HardwareDispatchMatchesTheBaseBuild) {
    float a[9], b[9];
    const double x = VectorF32_03(a, 9, 1.0, 0.125);
    EXPECT_EQ(x, VectorF32_03_Sse(b, 9, 1.0, 0.125));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a[i], b[i]);
    EXPECT_NE(SimdKernelTable::Load(SimdSlot::VectorF32_03), SimdEntryOf(VectorF32_03_Dispatch));
}

}  // namespace
