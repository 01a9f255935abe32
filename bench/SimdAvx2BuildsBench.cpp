// Every kernel with an AVX2 build of its own (the table reads, phase
// accumulators and phase warps on a sine table among them), timed in that
// build beside its base build in the same run, on blocks of 64 and 1024
// elements; at the end a table of the times per element and their ratios to
// the base build. The AVX2 builds run only where the processor has AVX2 and
// FMA. Kernels marked so (the table reads, accumulators and phase warps, the
// vector, curve-segment, cubic-read, slope and IIR kernels) are timed in
// their AVX-512 build too, where the processor has it (a third column):
// levels 7, 8 and 9 side by side. The families built whole per instruction
// set (the block math, the detector's log-release loop) are timed in each of
// their builds too. (The product's cost
// at processor levels 7, 8 and 9 is scripts/bench_levels.sh: the level is
// chosen once per process.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/dynamics/detector/LevelRunBuilds.h"
#include "dsp/simd/dispatch/SimdKernelBuilds.h"
#include "dsp/simd/dispatch/SimdLevel.h"
#include "dsp/simd/filters/KBiquadFilter.h"
#include "dsp/simd/math/BlockMathBuilds.h"
#include "platform/cpu/FloatingPointMode.h"

namespace {

using namespace SimdKernels;

constexpr int kMax = 1024;

// One of the four float blocks the kernels read and write, inside one arena.
struct Block {
    float* p = nullptr;
    size_t n = 0;
    float* data() const { return p; }
    size_t size() const { return n; }
    float& operator[](size_t i) const { return p[i]; }
};

struct Buffers {
    Buffers() : da(2 * kMax), db(2 * kMax) {
        // The four blocks start 32-byte aligned, as the product's pooled
        // buffers do, and a quarter of 4 KiB apart modulo 4 KiB. Allocated
        // one after another they lay 48 bytes apart modulo 4 KiB, and a
        // two-in, two-out kernel's loads then matched the low address bits
        // of its last stores, so that the processor held each load until
        // those stores were done: the rows timed that layout, not the
        // kernels.
        constexpr size_t kFloats = 4 * kMax + 8, kStride = (kFloats + 1023) / 1024 * 1024 + 256;
        arena.resize(4 * kStride + 8);
        float* base = arena.data();
        while (reinterpret_cast<uintptr_t>(base) % 32 != 0) ++base;
        Block* blocks[] = {&a, &b, &o1, &o2};
        for (size_t k = 0; k < 4; ++k) *blocks[k] = {base + k * kStride, kFloats};
        for (size_t i = 0; i < a.size(); ++i) {
            a[i] = static_cast<float>((i * 37) % 101) * 0.019f - 0.95f;
            b[i] = static_cast<float>((i * 53) % 97) * 0.02f - 0.97f;
        }
        for (size_t i = 0; i < da.size(); ++i) {
            da[i] = static_cast<double>((i * 41) % 103) * 0.018 - 0.9;
            db[i] = da[i] * 0.5;
        }
        sources = {a.data(), b.data(), o2.data()};
        // One cycle of a wave with its guards; phases and amounts in 0 ... 1.
        for (int k = 0; k < kWavetableSize; ++k)
            wave[static_cast<size_t>(k) + 1] = static_cast<float>(std::sin(6.283185307179586 * k / kWavetableSize));
        wave[0] = wave[kWavetableSize];
        wave[kWavetableSize + 1] = wave[1];
        wave[kWavetableSize + 2] = wave[2];
        table.samples = wave.data() + 1;
        for (int i = 0; i < kMax; ++i) {
            phase[static_cast<size_t>(i)] = (static_cast<float>(i) + 0.5f) / kMax;
            amount[static_cast<size_t>(i)] = static_cast<float>((i * 29) % 101) / 100.0f;
        }
    }
    std::vector<float> wave = std::vector<float>(kWavetableAllocation);
    WavetableReference table{};
    std::vector<float> phase = std::vector<float>(kMax);
    std::vector<float> amount = std::vector<float>(kMax);
    std::vector<float> arena;
    Block a, b, o1, o2;
    std::vector<double> da, db;
    std::vector<const float*> sources;
    uint8_t state = 0x3C;
    double record[13] = {0.3, -1.2, 2.5, 0.7, 1.5, 2.0, 0.25, 3.0, 0.5, -0.2, 0.1, 0.9, 0.4};
};

Buffers& B() {
    static Buffers buffers;
    return buffers;
}

// Runs build `build` (0 base, 1 AVX2, 2 AVX-512) of one kernel on n elements.
using Run = std::function<void(int build, int n)>;

struct Kernel {
    std::string name;
    Run run;
    bool avx512 = false;  // timed in its AVX-512 build as well
    // Whether level 8's slot runs the base build itself (asked after a call).
    bool (*baseAtLevel8)() = nullptr;
    // Whether level 9's slot runs the build of level 8.
    bool level9AsLevel8 = false;
    // Below this many elements level 8 runs the base build's own loop.
    int baseLoopBelow = 0;
};

template <typename Fn>
bool SlotHolds(int32_t slot, Fn build) {
    return SimdKernelTable::Get<Fn>(slot) == build;
}

// Build 1 is what the kernel's slot runs at level 8 (the bench forces that
// level): the AVX2 build, or the base build (or another body) where the
// AVX2 build cannot beat it. The base build is called through a pointer as
// well, so that both pay the same indirect call.
template <typename Fn>
Fn Opaque(Fn f) {
    Fn volatile held = f;
    return held;
}
#define PICK(Name) (build != 0 ? &Name : Opaque(&Name##_Sse))
#define PICK3(Name) (build == 2 ? &Name##_Avx512 : build == 1 ? &Name : Opaque(&Name##_Sse))
#define K(Name, ...)                                                                                   \
    {                                                                                                  \
#Name, [](int build, int n) { auto& w = B(); (void)w; PICK(Name)(__VA_ARGS__); }, false,             \
            [] { return SlotHolds(SimdSlot::Name, &Name##_Sse); } \
    }
#define K512(Name, ...)                                                                                \
    {                                                                                                  \
#Name, [](int build, int n) { auto& w = B(); (void)w; PICK3(Name)(__VA_ARGS__); }, true,             \
            [] { return SlotHolds(SimdSlot::Name, &Name##_Sse); }, LevelEightAboveIt(SimdSlot::Name) \
    }

// The sections of the IIR rows: five of an EQ-like cascade, and the
// oversampler's ten low-pass sections run in pairs.
struct IirSections {
    IirSections() {
        const int types[5] = {4, 0, 5, 2, 0};
        const double freqs[5] = {9000.0, 700.0, 60.0, 300.0, 2500.0};
        for (int k = 0; k < 5; ++k) mixed[k].Design(types[k], 3.0, freqs[k], 48000.0, 0.8);
        for (KBiquadFilter& f : lowPass) f.Design(4, 0.0, 20000.0, 96000.0, 0.7);
        lowPass[0].pairAllowed = 1;
        mixed[0].PrepareSectionPair(&mixed[1], nullptr, nullptr);
        for (int k = 0; k < 10; k += 2) lowPass[k].PrepareSectionPair(&lowPass[k + 1], nullptr, nullptr);
    }
    KBiquadFilter mixed[5];
    KBiquadFilter lowPass[10];
    double states[40] = {};
};

IirSections& Iir() {
    static IirSections sections;
    return sections;
}

// The block math's builds (0 base, 1 AVX2, 2 AVX-512) and the detector's
// log-release builds (no AVX-512 build: its AVX2 build at level 9).
const BlockMath::Build& MathBuild(int build) {
    static const BlockMath::Build* const builds[3] = {&BlockMath::base::kBuild, &BlockMath::avx2::kBuild,
                                                      &BlockMath::avx512::kBuild};
    return *builds[build];
}

// A detector channel and the rules of the default log release with the
// linear attack, restarted from the same state before every call.
struct LevelRunCase {
    LevelRunCase() {
        for (int i = 0; i < 2 * kMax; ++i)
            amplitudes[static_cast<size_t>(i)] =
                static_cast<float>(std::fabs(std::sin(i * 0.013)) * ((i / 300) % 2 ? 0.8 : 0.05));
        BlockMath::LnBlock(amplitudes.data(), static_cast<float>(LevelRuns::kLogOffset), logs.data(), 2 * kMax);
    }
    void Run(int build, int n) {
        const LevelRuns::Build& b = build == 0 ? LevelRuns::base::kBuild : LevelRuns::avx2::kBuild;
        for (KDetectorChannelState* c : {&first, &second}) {
            c->level = 0.02;
            c->attackCoefficient = std::exp(-1.0 / 48.0);
            c->releaseCoefficient = std::exp(-1.0 / 4800.0);
            c->stepCounter = 0;
        }
        const int count = n / 2;  // n amplitudes: n / 2 a channel, at most kPairCount
        b.processPair(first, second, rules, amplitudes.data(), count, logs.data(), out.data(), out.data() + count);
    }
    KLevelDetector::ReleaseTimeParameters times;
    LevelRuns::Rules rules{{false, false, 0.0}, nullptr, &times, StepLinearOnePole, false};
    KDetectorChannelState first, second;
    std::vector<float> amplitudes = std::vector<float>(2 * kMax), logs = std::vector<float>(2 * kMax),
                       out = std::vector<float>(2 * kMax);
};

LevelRunCase& Runs() {
    static LevelRunCase runs;
    return runs;
}

// clang-format off
std::vector<Kernel> Kernels() {
    std::vector<Kernel> k = {
        K512(PhaseWarp01, &w.table, w.o1.data(), w.phase.data(), n),
        K512(PhaseWarp02, &w.table, w.o1.data(), w.phase.data(), n),
        K512(PhaseWarp03, w.o1.data(), 0.1, 1e-3, n),
        K512(PhaseWarp04, &w.table, w.o1.data(), 0.1, 1e-3, n),
        K512(PhaseWarp05, &w.table, w.o1.data(), 0.1, 1e-3, n),
        K512(VectorF32_01, w.a.data(), n, 5.0f),
        K512(VectorF32_02, w.o1.data(), n),
        K512(VectorF32_03, w.o1.data(), n, 0.1, 1e-3),
        K512(VectorF32_04, w.o1.data(), w.a.data(), n),
        K512(VectorF32_05, w.o1.data(), w.a.data(), n, 0.5f),
        K512(VectorF32_06, w.o1.data(), w.a.data(), n, -0.5f, 0.5f),
        K512(VectorF32_07, w.o1.data(), w.o2.data(), w.a.data(), 2 * n),
        K512(VectorF32_08, w.o1.data(), w.a.data(), n, 2),
        K512(VectorF32_09, w.o1.data(), w.a.data(), n, 4),
        K512(VectorF32_10, w.o1.data(), w.a.data(), n, 0.1, 1e-3),
        K512(VectorF32_11, w.o1.data(), w.a.data(), n, 0.7f),
        K512(VectorF32_12, w.o1.data(), w.a.data(), n, 0.1, 1e-3),
        K512(VectorF32_13, w.o1.data(), w.a.data(), n, 0.1f, 1.3f),
        K512(VectorF32_14, w.o1.data(), w.a.data(), n, 0.1f, 1.3f, -0.5f, 0.5f),
        K512(VectorF32_15, w.o1.data(), w.a.data(), n, 1.3f, 0.1f),
        K512(VectorF32_16, w.o1.data(), w.o2.data(), w.a.data(), n, 0.6f),
        K512(VectorF32_17, w.o1.data(), w.o2.data(), w.a.data(), n, 1e-3f),
        K512(VectorF32_18, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n),
        K512(VectorF32_19, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n),
        K512(VectorF32_20, w.o1.data(), w.a.data(), w.b.data(), n, 0.8f),
        K512(VectorF32_21, w.o1.data(), w.a.data(), w.b.data(), n, 1e-3f),
        K512(VectorF32_22, w.o1.data(), w.a.data(), w.b.data(), n, 0.3f, 0.6f),
        K512(VectorF32_23, w.o1.data(), w.a.data(), n, 0.3f, 0.6f),
        K512(VectorF32_24, w.o1.data(), w.a.data(), w.b.data(), n, 0.2, 1e-3, 0.9, -1e-3),
        K512(VectorF32_25, w.o1.data(), w.a.data(), w.b.data(), n),
        K512(VectorF32_26, w.o1.data(), w.a.data(), n),
        K512(VectorF32_27, w.o1.data(), w.sources.data(), 2, n),
        K512(VectorF32_28, w.o1.data(), w.sources.data(), 2, n, 0.5f),
        K512(VectorF32_29, w.o1.data(), w.a.data(), n),
        K512(VectorF32_30, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n),
        K512(VectorF32_31, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n),
        K512(VectorF32_32, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n, 0.9f, 0.3f, 0, nullptr),
        K512(VectorF32_33, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n, 0.9f, 1e-4f, -0.2f, 1e-4f, 0, nullptr),
        K512(VectorF32_34, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n, 0.9f, 0.3f, 1.4f, 0, nullptr),
        K512(VectorF32_35, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n, 0.9f, 1e-4f, -0.2f, 1e-4f, 1.4f, 1e-4f, 0,
          nullptr),
        K512(VectorF32_36, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n, 0.9f, 0.3f, 0.7f, 0, nullptr),
        K512(VectorF32_37, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n, 0.7f, 1),
        K512(VectorF32_38, w.o1.data(), w.o2.data(), w.a.data(), w.b.data(), n, 0.7, 1e-4, 1),
        K512(VectorF32_39, w.o1.data(), w.o2.data(), n),
        K512(VectorF32_40, w.o1.data(), w.a.data(), n, 9, 1),
        K512(VectorF32_41, w.o1.data(), w.a.data(), n, 0.999),
        K512(VectorF32_42, w.o1.data(), n, 1e-3f, 0.5f),
        K512(VectorF32_43, w.o1.data(), n, 1e-3f, 0.5f),
        K512(VectorF32_44, w.o1.data(), n, 0.4f, 0.3f),
        K512(VectorF32_45, w.o1.data(), n, 0.4f, 0.3f),
        K512(VectorF32_46, w.o1.data(), w.a.data(), n, 0.3f),
        {"VectorF32_47", [](int build, int n) {
             auto& w = B();
             (build == 2 ? &VectorF32_11_Avx512 : build != 0 ? &VectorF32_47 : Opaque(&VectorF32_47_Sse))(
                 w.o1.data(), w.a.data(), n, 1e-3f);
         }, true},
        K512(VectorF32_48, w.o1.data(), w.a.data(), n, 1e-3f),
        K512(VectorF32_49, w.o1.data(), w.a.data(), n, 0.3f),
        K512(VectorF32_50, w.o1.data(), w.a.data(), n, 0.3f),
        K512(VectorF32_51, w.record, w.o1.data(), 0.1, 1e-3, n),
        K512(VectorF64_01, w.db.data(), n, 0.1, 1e-3),
        K512(VectorF64_02, w.db.data(), w.da.data(), n, -0.5, 0.5),
        K512(VectorF64_03, w.db.data(), w.da.data(), n, 0.1, 1.3),
        K512(VectorF64_04, w.db.data(), w.da.data(), n, 1.3, 0.1),
        K512(VectorF64_05, w.db.data(), w.da.data(), n / 2),
        K512(VectorF64_06, w.db.data(), w.da.data(), n / 2),
        K512(VectorF64_07, w.db.data(), w.da.data(), n),
        K512(VectorF64_08, w.db.data(), w.da.data(), n),
        K512(VariableRateCubicRead, w.o1.data(), n, w.a.data(), 4 * kMax - 2, 1.5, 0.97),
        K512(DbGainRamp, w.o1.data(), w.a.data(), n, 3.0, 48000.0),
        K(ByteScrambler, reinterpret_cast<uint8_t*>(w.o1.data()), 4 * n, &w.state),
        // IIR sections (slot 146 keeps the base build at every level)
        K512(IirSection01, &Iir().mixed[0], Iir().states, w.da.data(), w.db.data(), n),
        K512(IirSection03, &Iir().mixed[1], Iir().states, w.a.data(), w.o1.data(), n, 0.4),
        K512(IirSection04, w.o1.data(), w.a.data(), n, 0.1, 0.9, 0.0),
        K512(IirSection05, Iir().mixed[0].pairState.get(), Iir().states, w.db.data(), n),
        K512(IirSection09, Iir().mixed, Iir().states, 5, w.a.data(), w.o1.data(), n, 0),
        K512(IirSection09, Iir().lowPass, Iir().states, 10, w.a.data(), w.o1.data(), n, 1),
    };
    k[k.size() - 1].name = "IirSection09 10 paired";
    k[k.size() - 2].name = "IirSection09 5 sections";
#define MATH(Name, ...) \
    k.push_back({"BlockMath " #Name, [](int build, int n) { auto& w = B(); MathBuild(build).Name(__VA_ARGS__); }, true});
    MATH(lnBlock, Runs().amplitudes.data(), 1e-15f, w.o1.data(), n)
    MATH(expBlockF32, w.a.data(), w.o1.data(), n)
    MATH(sinBlock, w.o2.data(), n)
    MATH(expBlockF64, w.da.data(), w.db.data(), n)
    MATH(expBlockF64ToF32, w.da.data(), w.o1.data(), n)
    MATH(expBlockToBoundedFloats, w.da.data(), w.o1.data(), n, 0, 0.0f, -3.4e38f)
    k.back().baseLoopBelow = BlockMath::kBoundedExpLanesFrom;
    MATH(amplitudes, w.a.data(), w.o1.data(), n, 0.8f)
    MATH(stereoAmplitudes, w.a.data(), w.b.data(), w.o1.data(), w.o2.data(), n, 0.8f, 0.2f)
    MATH(sinCosBlock, w.a.data(), w.o1.data(), w.o2.data(), n)
#undef MATH
    k.push_back({"LevelRuns pair", [](int build, int n) { Runs().Run(build, n); }, false});
    // The warps with an amount per sample (shift 0) and, where the blocking
    // differs, one amount for the block (shift 30).
#define WARP(Name) k.push_back(K512(Name, &w.table, w.o1.data(), w.phase.data(), w.amount.data(), 0, n, 0));
#define WARP_ONE(Name) \
    k.push_back({#Name "/30", [](int build, int n) { auto& w = B(); PICK3(Name)(&w.table, w.o1.data(), w.phase.data(), w.amount.data(), 30, n, 0); }, true});
    WARP(PhaseWarp06) WARP(PhaseWarp07) WARP_ONE(PhaseWarp07) WARP(PhaseWarp08) WARP(PhaseWarp09) WARP(PhaseWarp10)
    WARP(PhaseWarp11) WARP(PhaseWarp12) WARP(PhaseWarp13) WARP(PhaseWarp14) WARP(PhaseWarp15) WARP(PhaseWarp16)
    WARP_ONE(PhaseWarp16) WARP(PhaseWarp17) WARP(PhaseWarp18) WARP(PhaseWarp19) WARP(PhaseWarp20) WARP(PhaseWarp21)
    WARP(PhaseWarp22) WARP(PhaseWarp23) WARP(PhaseWarp24) WARP(PhaseWarp25) WARP(PhaseWarp26) WARP(PhaseWarp27)
    WARP_ONE(PhaseWarp27) WARP(PhaseWarp28) WARP(PhaseWarp29) WARP(PhaseWarp30) WARP(PhaseWarp31) WARP(PhaseWarp32)
    WARP(PhaseWarp33) WARP(PhaseWarp34)
#undef WARP
#undef WARP_ONE
#define SEGMENT_RAMP(Name, Out, Member) \
    k.push_back(K512(Name, w.record, reinterpret_cast<Out*>(w.Member.data()), -0.5, 1.0 / n, n));
#define SEGMENT_AT(Name, Out, In, Member) \
    k.push_back(K512(Name, w.record, reinterpret_cast<Out*>(w.Member.data()), w.In.data(), n));
#define SEGMENT_F32_RAMP(X, Name, Out) SEGMENT_RAMP(Name, float, o1)
#define SEGMENT_F32_AT(X, Name, Out) SEGMENT_AT(Name, float, a, o1)
#define SEGMENT_F64_RAMP(X, Name, Out) SEGMENT_RAMP(Name, double, db)
#define SEGMENT_F64_AT(X, Name, Out) SEGMENT_AT(Name, double, da, db)
#define SEGMENT_F32(X, Shape, Kind, NameF32, NameF64) \
    if (std::string(#NameF32) != "VectorF32_51") SEGMENT_F32_##Shape(X, NameF32, float)
#define SEGMENT_F64(X, Shape, Kind, NameF32, NameF64) SEGMENT_F64_##Shape(X, NameF64, double)
    VEXHOLT_CURVE_SEGMENT_KINDS(SEGMENT_F32, )
    VEXHOLT_CURVE_SEGMENT_KINDS(SEGMENT_F64, )
    return k;
}
// clang-format on

// Nanoseconds per element of one build of a kernel over reps calls.
double TimeBuild(const Kernel& k, int build, int n, int reps) {
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) {
        k.run(build, n);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / (static_cast<double>(reps) * n);
}

struct Ratios {
    double logSum = 0.0;
    int count = 0;
    double worst = 1e300;
    std::string worstName;
    void Add(double ratio, const std::string& name) {
        logSum += std::log(ratio);
        ++count;
        if (ratio < worst) {
            worst = ratio;
            worstName = name;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The AVX-512 column runs where the processor has its instruction groups;
    // the slots run the builds of level 8 (a forced level only lowers).
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl") && GetCPUFeatureLevel() > kSimdLevelAvx2;
    setenv("VEXHOLT_CPU_LEVEL", "8", 1);
    SimdKernelTable::ResetForTesting();
    // As on the audio thread, where the process entry sets both: a target
    // that the repeated calls decay to subnormal numbers would time the
    // processor's slow road for them, not the kernel.
    platform::EnableFlushToZeroAndDenormalsAreZero();
    const bool avx2 = GetCPUFeatureLevel() >= kSimdLevelAvx2;
    const std::vector<Kernel> kernels = Kernels();
    static const char* const kBuildNames[3] = {"/base", "/avx2", "/avx512"};
    for (const Kernel& k : kernels)
        for (int build = 0; build < (avx2 ? (avx512 && k.avx512 ? 3 : 2) : 1); ++build) {
            const std::string name = k.name + kBuildNames[build];
            benchmark::RegisterBenchmark(name.c_str(),
                                         [&k, build](benchmark::State& state) {
                                             const int n = static_cast<int>(state.range(0));
                                             for (auto _ : state) {
                                                 k.run(build, n);
                                                 benchmark::ClobberMemory();
                                             }
                                             state.counters["elements"] = n;
                                         })
                ->Arg(64)
                ->Arg(1024)
                ->Unit(benchmark::kNanosecond);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The table: each build of a kernel timed in turn with its base build,
    // the fastest of kRounds such turns each (a loaded machine slows single
    // turns, never speeds them up), so that a passing load does not make
    // one build look slower than the other.
    constexpr int kRounds = 15;
    std::printf("\n%-28s %6s %12s %12s %8s %12s %8s\n", "kernel", "n", "base ns/el", "level 8", "ratio", "level 9",
                "ratio");
    Ratios level8, level9;
    for (const Kernel& k : kernels)
        for (int n : {64, 1024}) {
            const int builds = avx2 ? (avx512 && k.avx512 ? 3 : 2) : 1;
            const int reps = std::max(8, 200000 / n);
            double best[3] = {1e300, 1e300, 1e300};
            for (int b = 0; b < builds; ++b) k.run(b, n);  // warm
            // Where level 8 runs the base build itself, its ratio is 1 by
            // construction: the two columns would time one function.
            const bool same = (k.baseAtLevel8 != nullptr && k.baseAtLevel8()) || n < k.baseLoopBelow;
            // Likewise where level 9 runs the build of level 8.
            const bool nineAsEight = builds == 3 && k.level9AsLevel8;
            for (int round = 0; round < kRounds; ++round)
                for (int b = 0; b < builds; ++b)
                    if (!(same && b == 1) && !(nineAsEight && b == 2))
                        best[b] = std::min(best[b], TimeBuild(k, b, n, reps));
            if (same) best[1] = best[0];
            if (nineAsEight) best[2] = best[1];
            const std::string row = k.name + " at " + std::to_string(n);
            if (builds == 1) {
                std::printf("%-28s %6d %12.3f %12s %8s\n", k.name.c_str(), n, best[0], "-", "-");
                continue;
            }
            level8.Add(best[0] / best[1], row);
            if (builds == 3) {
                level9.Add(best[0] / best[2], row);
                std::printf("%-28s %6d %12.3f %12.3f %8.2f %12.3f %8.2f%s\n", k.name.c_str(), n, best[0], best[1],
                            best[0] / best[1], best[2], best[0] / best[2],
                            nineAsEight ? "  (level 9 runs the build of level 8)"
                            : same      ? "  (level 8 runs the base build)"
                                        : "");
            } else {
                std::printf("%-28s %6d %12.3f %12.3f %8.2f%s\n", k.name.c_str(), n, best[0], best[1], best[0] / best[1],
                            same ? "  (level 8 runs the base build)" : "");
            }
        }
    if (!avx2) {
        std::printf("(no AVX2 with FMA on this processor: base builds only)\n");
        return 0;
    }
    if (level9.count > 0)
        std::printf("level 9 over level 7: geometric mean %.3f, worst %.3f (%s)\n",
                    std::exp(level9.logSum / level9.count), level9.worst, level9.worstName.c_str());
    std::printf("level 8 over level 7: geometric mean %.3f, worst %.3f (%s)\n", std::exp(level8.logSum / level8.count),
                level8.worst, level8.worstName.c_str());
    return 0;
}
