#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dsp/simd/dispatch/SimdLevel.h"
#include "support/SimdTestSupport.h"

namespace {

using simdtest::FakeCpu;
using simdtest::FreshTable;
using simdtest::MakeLevel;

class SimdLevelTable : public FreshTable {
protected:
    int LevelOf(const FakeCpu& cpu) {
        KCpu::SetIdentificationForTesting(&cpu);
        SimdKernels::SimdKernelTable::ResetForTesting();
        return SimdKernels::GetCPUFeatureLevel();
    }
};

TEST_F(SimdLevelTable, EachLevelNeedsItsOwnFeatures) {
    for (int level = 0; level <= 9; ++level) {
        FakeCpu cpu;
        MakeLevel(cpu, level);
        EXPECT_EQ(LevelOf(cpu), level);
    }
}

struct Case {
    std::string name;
    int start;                           // processor built by MakeLevel
    std::function<void(FakeCpu&)> edit;  // then changed like this
    int expected;
};

TEST_F(SimdLevelTable, MissingFeaturesAndStateStopAtTheRightLevel) {
    const std::vector<Case> cases = {
        {"no standard leaves", 9, [](FakeCpu& c) { c.Leaf(0).eax = 0; }, 0},
        {"no MMX", 9, [](FakeCpu& c) { c.Leaf(1).edx &= ~(1u << 23); }, 0},
        {"no SSE2", 9, [](FakeCpu& c) { c.Leaf(1).edx &= ~(1u << 26); }, 1},
        {"POPCNT without SSE4.2", 9, [](FakeCpu& c) { c.Leaf(1).ecx &= ~(1u << 20); }, 5},
        {"OS without AVX state", 9, [](FakeCpu& c) { c.xcr0 &= ~0x4ull; }, 6},
        {"OS without SSE state", 9, [](FakeCpu& c) { c.xcr0 &= ~0x2ull; }, 6},
        {"no OSXSAVE", 9, [](FakeCpu& c) { c.Leaf(1).ecx &= ~(1u << 27); }, 6},
        {"no AVX", 9, [](FakeCpu& c) { c.Leaf(1).ecx &= ~(1u << 28); }, 6},
        {"highest leaf 6", 9, [](FakeCpu& c) { c.Leaf(0).eax = 6; }, 7},
        {"AVX2 without FMA", 9, [](FakeCpu& c) { c.Leaf(1).ecx &= ~(1u << 12); }, 7},
        {"no AVX2", 9, [](FakeCpu& c) { c.Leaf(7).ebx &= ~(1u << 5); }, 7},
        {"OS without AVX-512 state", 9, [](FakeCpu& c) { c.xcr0 &= ~0xE0ull; }, 8},
        {"OS without opmask state", 9, [](FakeCpu& c) { c.xcr0 &= ~0x20ull; }, 8},
        {"processor without upper-ZMM state", 9, [](FakeCpu& c) { c.Leaf(0xD).eax &= ~0x40u; }, 8},
        {"state bits without AVX512F", 9, [](FakeCpu& c) { c.Leaf(7).ebx &= ~(1u << 16); }, 8},
        {"AVX512F without BW", 9, [](FakeCpu& c) { c.Leaf(7).ebx &= ~(1u << 30); }, 8},
        {"AVX512F without VL", 9, [](FakeCpu& c) { c.Leaf(7).ebx &= ~(1u << 31); }, 8},
        {"highest leaf 7", 9, [](FakeCpu& c) { c.Leaf(0).eax = 7; }, 8},
        {"AVX-512 state alone", 8,
         [](FakeCpu& c) {
             c.Leaf(0xD).eax |= 0xE0u;
             c.xcr0 |= 0xE0u;
         },
         8},
    };
    for (const Case& c : cases) {
        FakeCpu cpu;
        MakeLevel(cpu, c.start);
        c.edit(cpu);
        EXPECT_EQ(LevelOf(cpu), c.expected) << c.name;
    }
}

TEST_F(SimdLevelTable, LaterCallsReadTheCache) {
    MakeLevel(cpu_, 8);
    KCpu::SetIdentificationForTesting(&cpu_);
    ASSERT_EQ(SimdKernels::GetCPUFeatureLevel(), 8);
    const int queries = cpu_.queries.load();
    MakeLevel(cpu_, 3);
    EXPECT_EQ(SimdKernels::GetCPUFeatureLevel(), 8);
    EXPECT_EQ(cpu_.queries.load(), queries);
}

TEST_F(SimdLevelTable, HardwareLevelRunsTheBaseBuildAtLeast) {
    const int level = SimdKernels::GetCPUFeatureLevel();
    EXPECT_GE(level, 2);  // every x86-64 processor has SSE2
    EXPECT_LE(level, 9);
}

// The environment's forced level lowers the processor's level, never raises
// it, and anything but one digit is ignored.
TEST_F(SimdLevelTable, ForcedLevelOnlyLowers) {
    struct Row {
        const char* forced;
        int processor;
        int expected;
    };
    const Row rows[] = {{"7", 9, 7}, {"8", 9, 8},  {"0", 8, 0}, {"9", 8, 8}, {"7", 7, 7},
                        {"x", 9, 9}, {"77", 9, 9}, {"", 9, 9},  {"-1", 8, 8}};
    for (const Row& row : rows) {
        setenv("VEXHOLT_CPU_LEVEL", row.forced, 1);
        FakeCpu cpu;
        MakeLevel(cpu, row.processor);
        EXPECT_EQ(LevelOf(cpu), row.expected) << "forced \"" << row.forced << "\" on level " << row.processor;
    }
    unsetenv("VEXHOLT_CPU_LEVEL");
    FakeCpu cpu;
    MakeLevel(cpu, 9);
    EXPECT_EQ(LevelOf(cpu), 9);
}

}  // namespace
