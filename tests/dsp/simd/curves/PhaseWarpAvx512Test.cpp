// The AVX-512 build of the table reads, phase accumulators and phase warps,
// called by name where the processor has AVX-512: the fixed-point phase,
// window, quantiser, power and product examples; the one-at-a-time reads of
// short blocks against the vector steps, with phases that would address
// outside the table; the amount index across blocks and sub-blocks; every
// warp against the base build over counts that cross each step and
// sub-block, per-sample and held amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/simd/dispatch/SimdKernelBuilds.h"
#include "dsp/simd/dispatch/SimdLevel.h"
#include "support/SimdTestSupport.h"

// Named (not anonymous) so that its helpers keep apart from those of the
// other phase-warp tests in the same unity batch.
namespace phase_warp_avx512_test {

using namespace SimdKernels;

using simdtest::RampTable;
using simdtest::Wavetable;

#define SKIP_WITHOUT_AVX512() \
    if (simdtest::MachineLevel() < kSimdLevelAvx512) GTEST_SKIP() << "no AVX-512 here: its build is not run"

const Wavetable& Wave() {
    static const Wavetable table([](int k) {
        const double p = 2.0 * std::numbers::pi * k / kWavetableSize;
        return static_cast<float>(std::sin(p) + 0.3 * std::sin(3.0 * p));
    });
    return table;
}

constexpr double kCycleStep = 2.3283064370807974e-10;  // 1 / (2^32 - 1)

std::vector<float> Render(PhaseWarpKernel_Fn kernel, const Wavetable& table, const std::vector<float>& phase,
                          const std::vector<float>& amount, int32_t shift, uint8_t cubic) {
    std::vector<float> out(phase.size(), 99.0f);
    kernel(table.Ref(), out.data(), phase.data(), amount.data(), shift, static_cast<int32_t>(phase.size()), cubic);
    return out;
}

// The first element further than tolerance apart (NaN matching NaN), or -1.
int32_t FirstApart(const std::vector<float>& a, const std::vector<float>& b, double tolerance) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]) && std::isnan(b[i])) continue;
        if (!(std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i])) <= tolerance))
            return static_cast<int32_t>(i);
    }
    return -1;
}

TEST(PhaseWarpAvx512, FixedPointPhaseExamples) {
    SKIP_WITHOUT_AVX512();
    // Half a cycle is 2147483647 steps of 2^32 - 1 a cycle; the fourth
    // phase wraps to 2147483645.
    float out[4];
    PhaseWarp03_Avx512(out, 0.0, 0.5, 4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.5f);
    EXPECT_EQ(out[2], 1.0f);
    EXPECT_EQ(out[3], 0.5f);
    const double after[] = {2147483647.0, 4294967294.0, 2147483645.0};
    for (int32_t n = 1; n <= 3; ++n) {
        float values[4];
        EXPECT_EQ(PhaseWarp04_Avx512(RampTable().Ref(), values, 0.0, 0.5, n), after[n - 1] * kCycleStep) << n;
    }
    EXPECT_NEAR(PhaseWarp03_Avx512(out, 0.25, 0.125, 4), 0.75, 1e-7);
    const float quarterSteps[] = {0.25f, 0.375f, 0.5f, 0.625f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], quarterSteps[i], 0x1p-32) << i;

    // Across the 64-sample iterations of the ramp and the 16-lane steps of
    // the oscillators, sample i has the accumulator a + i d modulo 2^32.
    const uint32_t a = static_cast<uint32_t>(static_cast<int64_t>(0.71 * 4294967295.0));
    const uint32_t d = static_cast<uint32_t>(static_cast<int64_t>(0.0137 * 4294967295.0));
    for (int32_t count : {15, 16, 17, 31, 64, 65, 127, 128}) {
        std::vector<float> ramp(static_cast<size_t>(count)), read(ramp.size());
        PhaseWarp03_Avx512(ramp.data(), 0.71, 0.0137, count);
        PhaseWarp04_Avx512(RampTable().Ref(), read.data(), 0.71, 0.0137, count);
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t q = a + static_cast<uint32_t>(i) * d;
            ASSERT_EQ(ramp[i], static_cast<float>(static_cast<double>(q) * kCycleStep)) << count << ", " << i;
            ASSERT_NEAR(read[i], static_cast<double>(q) * 0x1p-32, 1e-7) << count << ", " << i;
        }
    }
}

TEST(PhaseWarpAvx512, WindowExamples) {
    SKIP_WITHOUT_AVX512();
    // On a table of ones with no warp (amount 0) the output is the window:
    // 16 lanes, then one 4-lane step, then two elements one at a time.
    const Wavetable ones([](int) { return 1.0f; });
    const float x[] = {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 0.875f};
    const float fade[] = {0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f};
    std::vector<float> phase(22);
    for (size_t i = 0; i < phase.size(); ++i) phase[i] = x[i % 6];
    for (const auto kernel : {&PhaseWarp10_Avx512, &PhaseWarp14_Avx512}) {
        const std::vector<float> out = Render(kernel, ones, phase, std::vector<float>(22, 0.0f), 0, 0);
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], fade[i % 6], 2e-7) << i;
    }
    const float hann[] = {0.0f, 0.14644661f, 0.5f, 1.0f, 0.5f, 0.14644661f};
    for (const auto kernel : {&PhaseWarp11_Avx512, &PhaseWarp15_Avx512}) {
        const std::vector<float> out = Render(kernel, ones, phase, std::vector<float>(22, 0.0f), 30, 1);
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], hann[i % 6], 2e-7) << i;
    }
}

// One bent phase or shaped value per case, at 19 equal phases (a 16-lane
// step and three elements one at a time) and at 12 (an 8- and a 4-lane
// step): on the ramp table the output is the bent phase, on a table of one
// value v the shapers see v.
TEST(PhaseWarpAvx512, WarpAndShaperExamples) {
    SKIP_WITHOUT_AVX512();
    struct Case {
        PhaseWarpKernel_Fn kernel;
        float value;  // the table's value, or NAN for the ramp table
        float phase, amount;
        double expected, tolerance;
    };
    const Case cases[] = {
        // 102 steps at amount 1; 2 steps at amount 0, the boundary just below 0.5.
        {&PhaseWarp28_Avx512, NAN, 0.5f, 1.0f, 0.5, 1e-7},
        {&PhaseWarp28_Avx512, NAN, 0.999f, 1.0f, 101.0 / 102.0, 2e-7},
        {&PhaseWarp28_Avx512, NAN, 0.49999997f, 0.0f, 0.0, 0.0},
        {&PhaseWarp28_Avx512, NAN, 0.5f, 0.0f, 0.5, 1e-7},
        // The signed power: exponent 20 at amount 1, 1/20 at amount 0.
        {&PhaseWarp27_Avx512, 0.5f, 0.3f, 1.0f, std::pow(0.5, 20.0), 2e-11},
        {&PhaseWarp27_Avx512, -0.5f, 0.3f, 1.0f, -std::pow(0.5, 20.0), 2e-11},
        {&PhaseWarp27_Avx512, 0.5f, 0.3f, 0.0f, 0.96593632892, 2e-6},
        {&PhaseWarp27_Avx512, 0.0f, 0.3f, 0.7f, 0.0, 0.0},
        // Mirrored power at a = 0.5: k = 2^1.5; S-curve at k = e^-4.
        {&PhaseWarp20_Avx512, NAN, 0.25f, 0.75f, std::pow(0.5, std::pow(2.0, 1.5)), 2e-6},
        {&PhaseWarp20_Avx512, NAN, 0.25f, 1.0f, 0.00390625, 1e-6},
        {&PhaseWarp16_Avx512, NAN, 0.25f, 0.0f, 0.5 * std::pow(0.5, std::exp(-4.0)), 2e-6},
        {&PhaseWarp16_Avx512, NAN, 0.75f, 0.0f, 1.0 - 0.5 * std::pow(0.5, std::exp(-4.0)), 2e-6},
        {&PhaseWarp07_Avx512, NAN, 0.5f, 1.0f, 0.00390625, 1e-6},
        {&PhaseWarp07_Avx512, NAN, 0.5f, 0.0f, 0.99609375, 1e-6},
        // Skew, squeeze, split and reflection points.
        {&PhaseWarp06_Avx512, NAN, 0.005f, 0.0f, 0.25, 1e-6},
        {&PhaseWarp06_Avx512, NAN, 0.505f, 0.0f, 0.75, 1e-6},
        {&PhaseWarp08_Avx512, NAN, 0.005f, 0.0f, 0.5, 1e-6},
        {&PhaseWarp18_Avx512, NAN, 0.75f, 0.5f, 0.5, 1e-6},
        {&PhaseWarp19_Avx512, NAN, 0.25f, 0.5f, 0.5, 1e-6},
        {&PhaseWarp21_Avx512, NAN, 0.75f, 0.5f, 0.25, 1e-7},
        {&PhaseWarp17_Avx512, NAN, 0.75f, 0.5f, 0.25, 1e-7},
        // Sync and quadratic repeats, read modulo one cycle.
        {&PhaseWarp09_Avx512, NAN, 0.96875f, 1.0f, 0.5, 1e-6},
        {&PhaseWarp13_Avx512, NAN, 0.5f, 1.0f, 0.25, 1e-6},
        // Value passes: fold, floor, gate, sign flip.
        {&PhaseWarp24_Avx512, 0.25f, 0.3f, 0.5f, 0.75, 1e-7},
        {&PhaseWarp25_Avx512, -0.3f, 0.3f, 0.5f, 0.0, 0.0},
        {&PhaseWarp26_Avx512, -0.4f, 0.3f, 0.5f, 0.0, 0.0},
        {&PhaseWarp26_Avx512, 0.5f, 0.3f, 0.5f, 0.5, 0.0},
        {&PhaseWarp23_Avx512, 0.4f, 0.6f, 0.5f, -0.4, 0.0},
        {&PhaseWarp23_Avx512, 0.4f, 0.5f, 0.5f, 0.4, 0.0},
        // The sine product at amount 0 and phase 0.25 multiplies by 1.
        {&PhaseWarp12_Avx512, 0.7f, 0.25f, 0.0f, 0.7, 1e-6},
    };
    for (const Case& c : cases) {
        const float v = c.value;
        const Wavetable constant([v](int) { return v; });
        const Wavetable& table = std::isnan(v) ? RampTable() : constant;
        for (size_t count : {19u, 12u})
            for (int32_t shift : {0, 30}) {
                const std::vector<float> out = Render(c.kernel, table, std::vector<float>(count, c.phase),
                                                      std::vector<float>(count, c.amount), shift, 0);
                for (size_t i = 0; i < out.size(); ++i)
                    EXPECT_NEAR(out[i], static_cast<float>(c.expected), c.tolerance)
                        << "case " << (&c - cases) << ", count " << count << ", shift " << shift << ", element " << i;
            }
    }
}

TEST(PhaseWarpAvx512, RingWithTheReversedCopyAtFullAmountIsTheProduct) {
    SKIP_WITHOUT_AVX512();
    const int32_t count = 300;
    std::vector<float> phase(count), mirrored(count);
    for (int32_t i = 0; i < count; ++i) {
        phase[i] = (static_cast<float>(i) + 0.37f) / count;
        mirrored[i] = 1.0f - phase[i];
    }
    std::vector<float> a(count), b(count);
    for (uint8_t cubic : {0, 1}) {
        const auto read = cubic ? &PhaseWarp02_Avx512 : &PhaseWarp01_Avx512;
        read(Wave().Ref(), a.data(), phase.data(), count);
        read(Wave().Ref(), b.data(), mirrored.data(), count);
        const std::vector<float> out =
            Render(&PhaseWarp30_Avx512, Wave(), phase, std::vector<float>(1, 1.0f), 30, cubic);
        for (int32_t i = 0; i < count; ++i) EXPECT_NEAR(out[i], a[i] * b[i], 1e-6) << i;
    }
}

// A table whose allocation holds a loud value around the table and its
// guards: a read outside them shows in the output.
class FencedTable {
public:
    FencedTable() : storage_(kWavetableAllocation + 2 * kFence, 1e30f) {
        float* t = storage_.data() + kFence + 1;
        for (int k = 0; k < kWavetableSize; ++k) t[k] = static_cast<float>(std::sin(6.283185307179586 * k / 8192.0));
        t[-1] = t[kWavetableSize - 1];
        t[kWavetableSize] = t[0];
        t[kWavetableSize + 1] = t[1];
        ref_.samples = t;
    }
    const WavetableReference* Ref() const { return &ref_; }

private:
    static constexpr int kFence = 64;
    std::vector<float> storage_;
    WavetableReference ref_{};
};

// Blocks of 1 to 3 elements are read one at a time; the same phases at the
// start of a 16-element block take the 16-lane step. Negative phases, whose
// whole part is negative, must wrap into the table like the vector steps.
TEST(PhaseWarpAvx512, ShortBlocksReadInsideTheTableAsTheVectorStepsDo) {
    SKIP_WITHOUT_AVX512();
    const FencedTable table;
    const float phases[] = {-0.3f, -2.75f, -1e-7f, -0.00006f, 0.0f, 0.99999f, 1.0f, 3.25f, 0.5f / 8192.0f, NAN};
    for (uint8_t cubic : {0, 1}) {
        const auto read = cubic ? &PhaseWarp02_Avx512 : &PhaseWarp01_Avx512;
        for (float x : phases)
            for (int32_t count = 1; count <= 3; ++count) {
                const std::vector<float> block(16, x);
                std::vector<float> wide(16), narrow(static_cast<size_t>(count), 5.0f), warped(narrow.size());
                read(table.Ref(), wide.data(), block.data(), 16);
                read(table.Ref(), narrow.data(), block.data(), count);
                // Through a warp's read pass too (offset by 0: the phase itself).
                const std::vector<float> none(16, 0.0f);
                PhaseWarp17_Avx512(table.Ref(), warped.data(), block.data(), none.data(), 0, count, cubic);
                for (int32_t i = 0; i < count; ++i) {
                    const std::string where = "phase " + std::to_string(x) + ", count " + std::to_string(count) +
                                              ", cubic " + std::to_string(cubic);
                    if (std::isnan(x)) {
                        EXPECT_TRUE(std::isnan(narrow[i]) && std::isnan(warped[i]) && std::isnan(wide[0])) << where;
                        continue;
                    }
                    EXPECT_LE(std::fabs(narrow[i]), 1.5f) << where;
                    EXPECT_NEAR(narrow[i], wide[0], 2e-6) << where;
                    EXPECT_EQ(warped[i], narrow[i]) << where;
                }
            }
    }
    // The oscillators' per-sample part at entry 8191 uses the guards, the
    // vector part wraps to entries 0 and 1: the same value.
    const double start = 8191.5 / 8192.0;
    for (uint8_t cubic : {0, 1}) {
        const auto oscillator = cubic ? &PhaseWarp05_Avx512 : &PhaseWarp04_Avx512;
        float one[1], sixteen[16];
        oscillator(table.Ref(), one, start, 0.0, 1);
        oscillator(table.Ref(), sixteen, start, 0.0, 16);
        EXPECT_NEAR(one[0], sixteen[0], 1e-6) << "cubic " << cubic;
    }
}

// Sample i takes amount element i >> shift across every step and every
// sub-block: with phase 0 the offset warp on the ramp table reads the amount
// itself; the kernels that work in 256-sample sub-blocks follow the base
// build, which has none.
TEST(PhaseWarpAvx512, TheAmountIndexRunsAcrossStepsAndSubBlocks) {
    SKIP_WITHOUT_AVX512();
    for (int32_t count : {255, 256, 257, 600})
        for (int32_t shift : {0, 4}) {
            std::vector<float> amount(static_cast<size_t>(count));
            for (int32_t k = 0; k < count; ++k) amount[k] = static_cast<float>(k % 1000) / 1024.0f;
            const std::vector<float> zero(static_cast<size_t>(count), 0.0f);
            const std::vector<float> out = Render(&PhaseWarp17_Avx512, RampTable(), zero, amount, shift, 0);
            for (int32_t i = 0; i < count; ++i)
                ASSERT_EQ(out[i], amount[static_cast<size_t>(i >> shift)]) << count << ", shift " << shift << ", " << i;
            if (count > 300 && shift == 4) { EXPECT_EQ(out[300], amount[18]); }
            std::vector<float> phase(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i) phase[i] = (static_cast<float>(i) + 0.37f) / count;
            for (const auto& [fast, base] :
                 {std::pair{&PhaseWarp22_Avx512, &PhaseWarp22_Sse}, std::pair{&PhaseWarp29_Avx512, &PhaseWarp29_Sse},
                  std::pair{&PhaseWarp30_Avx512, &PhaseWarp30_Sse}, std::pair{&PhaseWarp31_Avx512, &PhaseWarp31_Sse},
                  std::pair{&PhaseWarp32_Avx512, &PhaseWarp32_Sse}}) {
                EXPECT_EQ(FirstApart(Render(fast, Wave(), phase, amount, shift, 1),
                                     Render(base, Wave(), phase, amount, shift, 1), 5e-5),
                          -1)
                    << count << ", shift " << shift;
            }
        }
}

struct Builds {
    const char* name;
    PhaseWarpKernel_Fn base;
    PhaseWarpKernel_Fn avx512;
    double tolerance;
};

// Fused steps and approximations, amplified by the table's slope (and by the
// reads of the table through itself).
constexpr double kWarp = 5e-5;
constexpr double kSelfRead = 2e-4;

#define WARP_BUILDS(Number, Tolerance) \
    { "PhaseWarp" #Number, &PhaseWarp##Number##_Sse, &PhaseWarp##Number##_Avx512, Tolerance }

const std::vector<Builds>& Warps() {
    static const std::vector<Builds> warps = {
        WARP_BUILDS(06, kWarp),     WARP_BUILDS(07, kWarp), WARP_BUILDS(08, kWarp), WARP_BUILDS(09, kWarp),
        WARP_BUILDS(10, kWarp),     WARP_BUILDS(11, kWarp), WARP_BUILDS(12, kWarp), WARP_BUILDS(13, kWarp),
        WARP_BUILDS(14, kWarp),     WARP_BUILDS(15, kWarp), WARP_BUILDS(16, kWarp), WARP_BUILDS(17, kWarp),
        WARP_BUILDS(18, kWarp),     WARP_BUILDS(19, kWarp), WARP_BUILDS(20, kWarp), WARP_BUILDS(21, kWarp),
        WARP_BUILDS(22, kWarp),     WARP_BUILDS(23, kWarp), WARP_BUILDS(24, kWarp), WARP_BUILDS(25, kWarp),
        WARP_BUILDS(26, kWarp),     WARP_BUILDS(27, kWarp), WARP_BUILDS(28, kWarp), WARP_BUILDS(29, kWarp),
        WARP_BUILDS(30, kWarp),     WARP_BUILDS(31, kWarp), WARP_BUILDS(32, kWarp), WARP_BUILDS(33, kSelfRead),
        WARP_BUILDS(34, kSelfRead),
    };
    return warps;
}

#undef WARP_BUILDS

// Every combination of 16-, 8- and 4-lane steps and single elements, the
// sub-block edges and a block of several sub-blocks.
constexpr int32_t kCounts[] = {1, 2, 3, 4, 7, 8, 12, 15, 16, 17, 19, 24, 28, 31, 32, 33, 47, 255, 256, 257, 600};

TEST(PhaseWarpAvx512, EveryWarpMatchesTheBaseBuild) {
    SKIP_WITHOUT_AVX512();
    for (const Builds& b : Warps())
        for (int32_t count : kCounts) {
            std::vector<float> phase(static_cast<size_t>(count)), moving(phase.size());
            for (int32_t i = 0; i < count; ++i) {
                phase[i] = (static_cast<float>(i) + 0.37f) / static_cast<float>(count);
                moving[i] = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.3f;
            }
            for (uint8_t cubic : {0, 1}) {
                const std::string where =
                    std::string(b.name) + ", count " + std::to_string(count) + (cubic ? ", cubic" : ", linear");
                for (int32_t shift : {0, 2}) {
                    EXPECT_EQ(FirstApart(Render(b.base, Wave(), phase, moving, shift, cubic),
                                         Render(b.avx512, Wave(), phase, moving, shift, cubic), b.tolerance),
                              -1)
                        << where << ", moving amount, shift " << shift;
                }
                for (float a : {0.0f, 0.5f, 1.0f}) {
                    const std::vector<float> single(1, a), each(static_cast<size_t>(count), a);
                    const std::vector<float> held = Render(b.avx512, Wave(), phase, single, 30, cubic);
                    EXPECT_EQ(FirstApart(Render(b.base, Wave(), phase, single, 30, cubic), held, b.tolerance), -1)
                        << where << ", amount " << a;
                    // A held amount takes other steps than one per sample.
                    EXPECT_EQ(FirstApart(Render(b.avx512, Wave(), phase, each, 0, cubic), held, b.tolerance), -1)
                        << where << ", amount " << a << ", shift 30 against shift 0";
                }
            }
        }
}

TEST(PhaseWarpAvx512, ReadsAndOscillatorsMatchTheBaseBuild) {
    SKIP_WITHOUT_AVX512();
    using Read = void (*)(const WavetableReference*, float*, const float*, int32_t);
    const Read builds[2][2] = {{&PhaseWarp01_Sse, &PhaseWarp01_Avx512}, {&PhaseWarp02_Sse, &PhaseWarp02_Avx512}};
    for (int32_t count : kCounts) {
        // Phases over several cycles, negative ones included.
        std::vector<float> phase(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) phase[i] = -2.5f + 5.0f * (static_cast<float>(i) + 0.37f) / count;
        for (int cubic = 0; cubic < 2; ++cubic) {
            std::vector<float> base(phase.size()), wide(phase.size()), inPlace = phase;
            builds[cubic][0](Wave().Ref(), base.data(), phase.data(), count);
            builds[cubic][1](Wave().Ref(), wide.data(), phase.data(), count);
            builds[cubic][1](Wave().Ref(), inPlace.data(), inPlace.data(), count);
            EXPECT_EQ(FirstApart(base, wide, 4e-6), -1) << "count " << count << ", cubic " << cubic;
            EXPECT_EQ(inPlace, wide) << "count " << count << ", cubic " << cubic;
        }
        std::vector<float> base(static_cast<size_t>(count) + 1, 7.0f), wide = base;
        EXPECT_EQ(PhaseWarp03_Avx512(wide.data(), 0.71, -1.0137, count),
                  PhaseWarp03_Sse(base.data(), 0.71, -1.0137, count));
        EXPECT_EQ(wide, base) << "ramp, count " << count;
        for (int cubic = 0; cubic < 2; ++cubic) {
            const auto build = cubic ? &PhaseWarp05_Avx512 : &PhaseWarp04_Avx512;
            const auto baseBuild = cubic ? &PhaseWarp05_Sse : &PhaseWarp04_Sse;
            EXPECT_EQ(build(Wave().Ref(), wide.data(), -0.2, 0.0137, count),
                      baseBuild(Wave().Ref(), base.data(), -0.2, 0.0137, count));
            EXPECT_EQ(FirstApart(base, wide, 4e-6), -1) << "count " << count << ", cubic " << cubic;
            EXPECT_EQ(wide[static_cast<size_t>(count)], 7.0f);
        }
    }
}

// Through the dispatch: at level 9 every slot of the family holds its AVX-512 build.
class PhaseWarpAvx512Dispatch : public simdtest::FreshTable {};

TEST_F(PhaseWarpAvx512Dispatch, LevelNineInstallsTheAvx512Builds) {
    SKIP_WITHOUT_AVX512();
    UseLevel(9);
    const std::vector<float> phase(12, 0.3f), amount(12, 0.3f);
    std::vector<float> out(12);
    for (int32_t type = 1; type <= 29; ++type) {
        PhaseWarpKernelForType(type)(Wave().Ref(), out.data(), phase.data(), amount.data(), 0, 12, 0);
        EXPECT_EQ(SimdKernelTable::Load(type + 4), SimdEntryOf(Warps()[static_cast<size_t>(type - 1)].avx512)) << type;
    }
}

}  // namespace phase_warp_avx512_test
