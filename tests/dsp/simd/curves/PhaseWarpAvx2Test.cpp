// The AVX2 build of the table reads, phase accumulators and phase warps,
// called by name where the processor has AVX2 and FMA: the examples of its
// power and S-curve warps, every warp against the base build over amounts
// 0, 0.5 and 1 and the counts that cross its block sizes, one amount for the
// block against the same amount per sample, the reads in place, and no
// table touched at a count of 0 in any build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/simd/dispatch/SimdKernelBuilds.h"
#include "dsp/simd/dispatch/SimdLevel.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

using simdtest::HasAvx2;
using simdtest::Wavetable;

const Wavetable& Wave() {
    static const Wavetable table([](int k) {
        const double p = 2.0 * std::numbers::pi * k / kWavetableSize;
        return static_cast<float>(std::sin(p) + 0.3 * std::sin(3.0 * p));
    });
    return table;
}

#define SKIP_WITHOUT_AVX2() \
    if (!HasAvx2()) GTEST_SKIP() << "no AVX2 with FMA on this processor"

struct Builds {
    const char* name;
    PhaseWarpKernel_Fn base;
    PhaseWarpKernel_Fn avx2;
    PhaseWarpKernel_Fn avx512;
    // How far the AVX2 build may be from the base build (fused steps and
    // approximations, amplified by the table's slope and by the reads of the
    // table through itself).
    double tolerance;
    // The power and S-curve warps compute up to 7 elements of a block with one
    // amount in the scalar form, and the same elements with an amount per
    // sample in vector blocks: the two agree within the tolerance only.
    bool blockingFollowsShift;
};

// 1 - s of the split-point warps keeps few bits as s nears 1, where the
// fused s moves the bent phase by some 1e-6 of a cycle.
constexpr double kWarp = 5e-5;
constexpr double kSelfRead = 2e-4;

#define WARP_BUILDS(Number, Tolerance, Blocking)                                                               \
    {                                                                                                          \
        "PhaseWarp" #Number, &PhaseWarp##Number##_Sse, &PhaseWarp##Number##_Avx2, &PhaseWarp##Number##_Avx512, \
            Tolerance, Blocking                                                                                \
    }

const std::vector<Builds>& Warps() {
    static const std::vector<Builds> warps = {
        WARP_BUILDS(06, kWarp, false),     WARP_BUILDS(07, kWarp, true),      WARP_BUILDS(08, kWarp, false),
        WARP_BUILDS(09, kWarp, false),     WARP_BUILDS(10, kWarp, false),     WARP_BUILDS(11, kWarp, false),
        WARP_BUILDS(12, kWarp, false),     WARP_BUILDS(13, kWarp, false),     WARP_BUILDS(14, kWarp, false),
        WARP_BUILDS(15, kWarp, false),     WARP_BUILDS(16, kWarp, true),      WARP_BUILDS(17, kWarp, false),
        WARP_BUILDS(18, kWarp, false),     WARP_BUILDS(19, kWarp, false),     WARP_BUILDS(20, kWarp, false),
        WARP_BUILDS(21, kWarp, false),     WARP_BUILDS(22, kWarp, false),     WARP_BUILDS(23, kWarp, false),
        WARP_BUILDS(24, kWarp, false),     WARP_BUILDS(25, kWarp, false),     WARP_BUILDS(26, kWarp, false),
        WARP_BUILDS(27, kWarp, false),     WARP_BUILDS(28, kWarp, false),     WARP_BUILDS(29, kWarp, false),
        WARP_BUILDS(30, kWarp, false),     WARP_BUILDS(31, kWarp, false),     WARP_BUILDS(32, kWarp, false),
        WARP_BUILDS(33, kSelfRead, false), WARP_BUILDS(34, kSelfRead, false),
    };
    return warps;
}

#undef WARP_BUILDS

constexpr int32_t kWarpCounts[] = {11, 12, 13, 15, 300};
constexpr float kAmounts[] = {0.0f, 0.5f, 1.0f};

// Phases off every split point: (i + 0.37) / count.
std::vector<float> Phases(int32_t count) {
    std::vector<float> phase(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) phase[i] = (static_cast<float>(i) + 0.37f) / static_cast<float>(count);
    return phase;
}

std::vector<float> Render(PhaseWarpKernel_Fn kernel, const Wavetable& table, const std::vector<float>& phase,
                          const std::vector<float>& amount, int32_t shift, uint8_t cubic) {
    std::vector<float> out(phase.size(), 99.0f);
    kernel(table.Ref(), out.data(), phase.data(), amount.data(), shift, static_cast<int32_t>(phase.size()), cubic);
    return out;
}

// The first element further than tolerance apart, or -1.
int32_t FirstApart(const std::vector<float>& a, const std::vector<float>& b, double tolerance) {
    for (size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i])) <= tolerance))
            return static_cast<int32_t>(i);
    return -1;
}

TEST(PhaseWarpAvx2, PowerBendExamples) {
    SKIP_WITHOUT_AVX2();
    // x = 0.5 in the vector blocks (elements 0 to 7 and 8 to 11) and in the
    // scalar form (element 12; with one amount, elements 8 to 12).
    const std::vector<float> phase(13, 0.5f);
    for (int32_t shift : {0, 30}) {
        const std::vector<float> one(13, 1.0f), zero(13, 0.0f), half(13, 0.5f);
        const std::vector<float> eighth = Render(&PhaseWarp07_Avx2, simdtest::RampTable(), phase, one, shift, 0);
        const std::vector<float> complement = Render(&PhaseWarp07_Avx2, simdtest::RampTable(), phase, zero, shift, 0);
        const std::vector<float> identity = Render(&PhaseWarp07_Avx2, simdtest::RampTable(), phase, half, shift, 0);
        for (size_t i = 0; i < phase.size(); ++i) {
            EXPECT_NEAR(eighth[i], 0.00390625f, 1e-6) << "shift " << shift << ", element " << i;
            EXPECT_NEAR(complement[i], 0.99609375f, 1e-6) << "shift " << shift << ", element " << i;
            EXPECT_NEAR(identity[i], 0.5f, 1e-6) << "shift " << shift << ", element " << i;
        }
    }
    // x = 0 stays 0 for any amount.
    const std::vector<float> ends = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (float a : kAmounts) {
        const std::vector<float> out =
            Render(&PhaseWarp07_Avx2, simdtest::RampTable(), ends, std::vector<float>(11, a), 0, 0);
        for (float v : out) EXPECT_EQ(v, 0.0f) << a;
    }
}

TEST(PhaseWarpAvx2, SCurveAndFoldedPowerExamples) {
    SKIP_WITHOUT_AVX2();
    const std::vector<float> middle(13, 0.5f), quarter(13, 0.25f);
    for (float a : kAmounts) {
        const std::vector<float> amount(13, a);
        const std::vector<float> s = Render(&PhaseWarp16_Avx2, simdtest::RampTable(), middle, amount, 0, 0);
        // The folded power bends |2x - 1|: 0 at x = 0.5 for every amount.
        const std::vector<float> folded = Render(&PhaseWarp20_Avx2, simdtest::RampTable(), middle, amount, 0, 0);
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_NEAR(s[i], 0.5f, 1e-6) << a;
            EXPECT_EQ(folded[i], 0.0f) << a;
        }
    }
    const std::vector<float> s =
        Render(&PhaseWarp16_Avx2, simdtest::RampTable(), quarter, std::vector<float>(13, 1.0f), 0, 0);
    const double expected = 0.5 * std::pow(0.5, std::exp(4.0));
    for (float v : s) EXPECT_NEAR(v, expected, 1e-6);
}

TEST(PhaseWarpAvx2, SignedPowerAndQuantiserExamples) {
    SKIP_WITHOUT_AVX2();
    // A table of one value v: the shaper sees v at every phase.
    const Wavetable negative([](int) { return -0.5f; });
    const Wavetable quarter([](int) { return 0.25f; });
    const std::vector<float> phase = Phases(13);
    for (int32_t shift : {0, 30}) {
        const std::vector<float> high =
            Render(&PhaseWarp27_Avx2, negative, phase, std::vector<float>(13, 1.0f), shift, 0);
        const std::vector<float> low =
            Render(&PhaseWarp27_Avx2, quarter, phase, std::vector<float>(13, 0.0f), shift, 0);
        for (size_t i = 0; i < phase.size(); ++i) {
            EXPECT_NEAR(high[i] / -std::pow(0.5, 20.0), 1.0, 2e-5) << i;
            EXPECT_NEAR(low[i], std::pow(0.25, 1.0 / 20.0), 2e-6) << i;
        }
    }
    // Amount 0: two steps, phases below 0.5 read 0 and the rest 0.5.
    const std::vector<float> steps =
        Render(&PhaseWarp28_Avx2, simdtest::RampTable(), phase, std::vector<float>(13, 0.0f), 0, 0);
    for (size_t i = 0; i < phase.size(); ++i) EXPECT_NEAR(steps[i], phase[i] < 0.5f ? 0.0f : 0.5f, 1e-7) << i;
}

// Single cases of the warps and shapers, each at 13 equal phases (two vector
// blocks and the scalar form): on the ramp table the output is the bent
// phase, on a table of one value v the shapers see v.
TEST(PhaseWarpAvx2, WarpAndShaperCases) {
    SKIP_WITHOUT_AVX2();
    struct Case {
        PhaseWarpKernel_Fn kernel;
        float value;  // the table's value, or NAN for the ramp table
        float phase, amount, expected;
    };
    const Case cases[] = {
        {&PhaseWarp06_Avx2, NAN, 0.3f, 0.5f, 0.3f},       {&PhaseWarp06_Avx2, NAN, 0.01f, 0.0f, 0.5f},
        {&PhaseWarp08_Avx2, NAN, 0.3f, 1.0f, 0.3f},       {&PhaseWarp09_Avx2, NAN, 0.0625f, 1.0f, 0.0f},
        {&PhaseWarp13_Avx2, NAN, 0.5f, 1.0f, 0.25f},      {&PhaseWarp17_Avx2, NAN, 0.5f, 0.25f, 0.75f},
        {&PhaseWarp18_Avx2, NAN, 0.75f, 0.5f, 0.5f},      {&PhaseWarp19_Avx2, NAN, 0.5f, 0.3f, 0.0f},
        {&PhaseWarp21_Avx2, NAN, 0.2f, 0.25f, 0.2f},      {&PhaseWarp21_Avx2, NAN, 0.25f, 0.25f, 0.75f},
        {&PhaseWarp21_Avx2, NAN, 0.9f, 0.25f, 0.1f},      {&PhaseWarp28_Avx2, NAN, 0.5f, 1.0f, 0.5f},
        {&PhaseWarp10_Avx2, 1.0f, 0.125f, 0.0f, 0.5f},    {&PhaseWarp10_Avx2, 1.0f, 0.25f, 0.0f, 1.0f},
        {&PhaseWarp10_Avx2, 1.0f, 0.875f, 0.0f, 0.5f},    {&PhaseWarp11_Avx2, 1.0f, 0.25f, 0.0f, 0.5f},
        {&PhaseWarp11_Avx2, 1.0f, 0.5f, 0.0f, 1.0f},      {&PhaseWarp12_Avx2, 1.0f, 1.0f / 64, 1.0f, 1.0f},
        {&PhaseWarp24_Avx2, 0.5f, 0.3f, 0.75f, 1.0f},     {&PhaseWarp24_Avx2, 1.0f, 0.3f, 0.75f, 0.5f},
        {&PhaseWarp24_Avx2, 0.49f, 0.3f, 0.75f, 0.49f},   {&PhaseWarp25_Avx2, 0.3f, 0.3f, 1.0f, 1.0f},
        {&PhaseWarp26_Avx2, -0.2f, 0.3f, 0.25f, 0.0f},    {&PhaseWarp26_Avx2, -0.25f, 0.3f, 0.25f, -0.25f},
        {&PhaseWarp26_Avx2, 0.25f, 0.3f, 0.25f, 0.25f},   {&PhaseWarp23_Avx2, 0.4f, 0.5f, 0.5f, 0.4f},
        {&PhaseWarp23_Avx2, 0.4f, 0.50001f, 0.5f, -0.4f}, {&PhaseWarp31_Avx2, 0.4f, 0.3f, 0.0f, 0.4f},
    };
    for (const Case& c : cases) {
        const float v = c.value;
        const Wavetable constant([v](int) { return v; });
        const Wavetable& table = std::isnan(v) ? simdtest::RampTable() : constant;
        for (int32_t shift : {0, 30}) {
            const std::vector<float> out =
                Render(c.kernel, table, std::vector<float>(13, c.phase), std::vector<float>(13, c.amount), shift, 0);
            for (size_t i = 0; i < out.size(); ++i)
                EXPECT_NEAR(out[i], c.expected, 2e-6)
                    << "case " << (&c - cases) << ", shift " << shift << ", element " << i;
        }
    }
}

TEST(PhaseWarpAvx2, EveryWarpMatchesTheBaseBuild) {
    SKIP_WITHOUT_AVX2();
    for (const Builds& b : Warps())
        for (int32_t count : kWarpCounts) {
            const std::vector<float> phase = Phases(count);
            // Per-sample amounts over the whole range as well as fixed ones.
            std::vector<float> moving(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) moving[i] = static_cast<float>(i) / static_cast<float>(count - 1);
            for (uint8_t cubic : {0, 1}) {
                const std::string where =
                    std::string(b.name) + ", count " + std::to_string(count) + (cubic ? ", cubic" : ", linear");
                const std::vector<float> base = Render(b.base, Wave(), phase, moving, 0, cubic);
                const std::vector<float> wide = Render(b.avx2, Wave(), phase, moving, 0, cubic);
                EXPECT_EQ(FirstApart(base, wide, b.tolerance), -1) << where << ", moving amount";
                for (float a : kAmounts) {
                    const std::vector<float> single(1, a), each(static_cast<size_t>(count), a);
                    const std::vector<float> baseOne = Render(b.base, Wave(), phase, single, 30, cubic);
                    const std::vector<float> wideOne = Render(b.avx2, Wave(), phase, single, 30, cubic);
                    const std::vector<float> wideEach = Render(b.avx2, Wave(), phase, each, 0, cubic);
                    EXPECT_EQ(FirstApart(baseOne, wideOne, b.tolerance), -1) << where << ", amount " << a;
                    // One amount for the block is that amount for every sample.
                    EXPECT_EQ(FirstApart(wideOne, wideEach, b.blockingFollowsShift ? b.tolerance : 0.0), -1)
                        << where << ", amount " << a << ", shift 30 against shift 0";
                    EXPECT_EQ(Render(b.base, Wave(), phase, each, 0, cubic), baseOne) << where << ", base build";
                }
            }
        }
}

TEST(PhaseWarpAvx2, ReadsMatchTheBaseBuildApartAndInPlace) {
    SKIP_WITHOUT_AVX2();
    using Read = void (*)(const WavetableReference*, float*, const float*, int32_t);
    const Read builds[2][2] = {{&PhaseWarp01_Sse, &PhaseWarp01_Avx2}, {&PhaseWarp02_Sse, &PhaseWarp02_Avx2}};
    for (int32_t count : kWarpCounts) {
        // Phases over several cycles, negative ones and the wrap included.
        std::vector<float> phase(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) phase[i] = -2.5f + 5.0f * (static_cast<float>(i) + 0.37f) / count;
        phase[1] = 1.0f - 0x1p-20f;
        phase[2] = 1.0f;
        for (int cubic = 0; cubic < 2; ++cubic) {
            std::vector<float> base(phase.size()), wide(phase.size()), inPlace = phase;
            builds[cubic][0](Wave().Ref(), base.data(), phase.data(), count);
            builds[cubic][1](Wave().Ref(), wide.data(), phase.data(), count);
            builds[cubic][1](Wave().Ref(), inPlace.data(), inPlace.data(), count);
            EXPECT_EQ(FirstApart(base, wide, 4e-6), -1) << "count " << count << ", cubic " << cubic;
            EXPECT_EQ(inPlace, wide) << "count " << count << ", cubic " << cubic;
            EXPECT_EQ(wide[2], Wave().At(0));
        }
    }
    // Half way between entries 0 and 1, in a vector block and in the tail.
    const std::vector<float> between(13, 0.5f / kWavetableSize);
    std::vector<float> out(13);
    PhaseWarp01_Avx2(Wave().Ref(), out.data(), between.data(), 13);
    for (float v : out) EXPECT_NEAR(v, 0.5f * (Wave().At(0) + Wave().At(1)), 1e-7);
}

TEST(PhaseWarpAvx2, AccumulatorsMatchTheBaseBuild) {
    SKIP_WITHOUT_AVX2();
    for (int32_t count : {0, 4, 11, 15, 31, 32, 33, 300}) {
        std::vector<float> base(static_cast<size_t>(count) + 1, 7.0f), wide = base;
        EXPECT_EQ(PhaseWarp03_Avx2(wide.data(), 0.71, -1.0137, count),
                  PhaseWarp03_Sse(base.data(), 0.71, -1.0137, count));
        EXPECT_EQ(wide, base) << "ramp, count " << count;
        for (int cubic = 0; cubic < 2; ++cubic) {
            const auto build = cubic ? &PhaseWarp05_Avx2 : &PhaseWarp04_Avx2;
            const auto baseBuild = cubic ? &PhaseWarp05_Sse : &PhaseWarp04_Sse;
            const double after = build(Wave().Ref(), wide.data(), -0.2, 0.0137, count);
            EXPECT_NEAR(after, baseBuild(Wave().Ref(), base.data(), -0.2, 0.0137, count), 1e-15);
            EXPECT_EQ(FirstApart(base, wide, 4e-6), -1) << "count " << count << ", cubic " << cubic;
            EXPECT_EQ(wide[static_cast<size_t>(count)], 7.0f);
        }
    }
    float out[4];
    EXPECT_EQ(PhaseWarp03_Avx2(out, 0.0, 0.25, 4), 1.0);
    EXPECT_EQ(out[1], 0.25f);
    float none = 5.0f;
    EXPECT_EQ(PhaseWarp04_Avx2(Wave().Ref(), &none, 0.25, 0.01, 0), 0.24999999982537702);
    EXPECT_EQ(PhaseWarp03_Avx2(&none, 0.25, 0.01, 0), 0.25);
    EXPECT_EQ(none, 5.0f);
}

// A count of 0 or less reads neither the table reference nor the arrays, in
// every build (a caller with nothing to render may not have a table yet).
TEST(PhaseWarpAvx2, NothingToRenderTouchesNoTable) {
    const bool wide = HasAvx2();
    const bool widest = GetCPUFeatureLevel() > kSimdLevelAvx2;
    for (int32_t count : {0, -1}) {
        float out = 3.0f;
        EXPECT_EQ(PhaseWarp04_Sse(nullptr, &out, 0.25, 0.1, count), 0.24999999982537702);
        EXPECT_EQ(PhaseWarp05_Sse(nullptr, &out, 0.25, 0.1, count), 0.24999999982537702);
        PhaseWarp01_Sse(nullptr, &out, nullptr, count);
        PhaseWarp02_Sse(nullptr, &out, nullptr, count);
        if (wide) {
            EXPECT_EQ(PhaseWarp04_Avx2(nullptr, &out, 0.25, 0.1, count), 0.24999999982537702);
            EXPECT_EQ(PhaseWarp05_Avx2(nullptr, &out, 0.25, 0.1, count), 0.24999999982537702);
            PhaseWarp01_Avx2(nullptr, &out, nullptr, count);
            PhaseWarp02_Avx2(nullptr, &out, nullptr, count);
        }
        if (widest) {
            EXPECT_EQ(PhaseWarp04_Avx512(nullptr, &out, 0.25, 0.1, count), 0.24999999982537702);
            PhaseWarp01_Avx512(nullptr, &out, nullptr, count);
        }
        for (const Builds& b : Warps()) {
            b.base(nullptr, &out, nullptr, nullptr, 0, count, 1);
            if (wide) b.avx2(nullptr, &out, nullptr, nullptr, 0, count, 1);
            if (widest) b.avx512(nullptr, &out, nullptr, nullptr, 0, count, 1);
        }
        EXPECT_EQ(out, 3.0f);
    }
}

// Through the dispatch: at level 8 every slot of the family holds its AVX2
// build, or the base build where that is the faster (BaseAtLevelEight).
class PhaseWarpAvx2Dispatch : public simdtest::FreshTable {};

TEST_F(PhaseWarpAvx2Dispatch, LevelEightInstallsTheAvx2Builds) {
    SKIP_WITHOUT_AVX2();
    UseLevel(8);
    const std::vector<float> phase = Phases(12), amount(12, 0.3f);
    std::vector<float> out(12);
    for (int32_t type = 1; type <= 29; ++type) {
        PhaseWarpKernelForType(type)(Wave().Ref(), out.data(), phase.data(), amount.data(), 0, 12, 0);
        const auto& warp = Warps()[static_cast<size_t>(type - 1)];
        EXPECT_EQ(SimdKernelTable::Load(type + 4), SimdEntryOf(BaseAtLevelEight(type + 4) ? warp.base : warp.avx2))
            << type;
    }
}

}  // namespace
