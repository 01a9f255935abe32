#pragma once
// The process-wide kernel table: one slot per kernel, holding the kernel's
// dispatcher until its first call and the build chosen for this processor
// from then on. Callers never name a build; they call the kernel's inline
// caller (by its name, e.g. MultiplyAddConstant, or by its slot identifier,
// VectorF32_11), which loads the slot and calls through it.
//
// A kernel family is three kinds of file (see the vector/VectorF32 files):
//  - the public header (VectorF32Kernels.h): every kernel once in slot order
//    as X(Name, Ret, (params...), (args...)), expanded with
//    VEXHOLT_SIMD_DECLARE_CALLER (pointer type Name_Fn and the caller Name),
//    and a named alias per kernel that says what it computes;
//  - the private builds header (VectorF32Builds.h), included only by the
//    build files, the kernel table and the tests of the builds: the builds
//    Name_Sse, Name_Avx2, Name_Avx512 (VEXHOLT_SIMD_DECLARE_BUILDS) and each
//    dispatcher, VEXHOLT_SIMD_DISPATCHER(Name, base, avx2, avx512), naming
//    the build each level uses (a slot without a build of its own names
//    another kernel's or the base build);
//  - one build file per instruction set, compiled with that set's flags
//    (VectorF32Kernels.cpp for the base build, VectorF32Avx2.cpp,
//    VectorF32Avx512.cpp). Until a family's wide builds are written, its wide
//    files define them with VEXHOLT_SIMD_STAND_IN_AVX2 / _AVX512: distinct
//    entry points that run the base build. A wide build file must odr-use no
//    inline function or template of a shared header, so that no code
//    compiled for a wide instruction set can stand in for the base build's
//    copy at link time.
// Then put VEXHOLT_SIMD_ENTRY(Name) on the kernel's line in SimdKernelTable.cpp.
#include <atomic>
#include <cstdint>

#include "dsp/simd/dispatch/SimdLevel.h"
#include "dsp/simd/dispatch/SimdSlots.h"

namespace SimdKernels {

// A slot's pointer, stored type-erased. Slot s only ever holds a pointer of
// kernel s's own signature; SimdKernelTable::Get casts it back.
using SimdEntry = void (*)();

template <typename Fn>
inline SimdEntry SimdEntryOf(Fn function) noexcept {
    return reinterpret_cast<SimdEntry>(function);
}

class SimdKernelTable {
public:
    // The slot's pointer now: the dispatcher before the first call through it,
    // the chosen build after. nullptr for a slot whose family is not built yet.
    static SimdEntry Load(int32_t slot) noexcept {
        return std::atomic_ref<SimdEntry>(entries_[slot]).load(std::memory_order_acquire);
    }

    template <typename Fn>
    static Fn Get(int32_t slot) noexcept {
        return reinterpret_cast<Fn>(Load(slot));
    }

    // Written only by dispatchers (and the test reset).
    static void Store(int32_t slot, SimdEntry entry) noexcept {
        std::atomic_ref<SimdEntry>(entries_[slot]).store(entry, std::memory_order_release);
    }

    // The pointer the slot holds at load time: the kernel's dispatcher.
    static SimdEntry Initial(int32_t slot) noexcept;

    // Test-only: every slot back to its dispatcher and the processor level
    // forgotten, so the next calls dispatch again (from injected registers).
    // Not safe while other threads call kernels.
    static void ResetForTesting() noexcept;

private:
    // A plain array so that it is filled at load time (constant
    // initialisation); every access goes through std::atomic_ref, so each slot
    // behaves as an atomic pointer when first calls race.
    alignas(std::atomic_ref<SimdEntry>::required_alignment) static SimdEntry entries_[SimdSlot::Count];
};

// The dispatcher rule: the build for the processor level (above 8 the
// AVX-512 build, 8 the AVX2 build, below 8 the base build), installed in the
// slot for good.
template <typename Fn>
Fn SimdInstall(int32_t slot, Fn base, Fn avx2, Fn avx512) noexcept {
    const SimdLevel level = GetCPUFeatureLevel();
    const Fn chosen = level > kSimdLevelAvx2 ? avx512 : (level < kSimdLevelAvx2 ? base : avx2);
    SimdKernelTable::Store(slot, SimdEntryOf(chosen));
    return chosen;
}

template <typename Fn>
struct SimdDispatcher;

template <typename R, typename... A>
struct SimdDispatcher<R (*)(A...)> {
    template <int32_t Slot, R (*Base)(A...), R (*Avx2)(A...), R (*Avx512)(A...)>
    static R Run(A... args) {
        return SimdInstall<R (*)(A...)>(Slot, Base, Avx2, Avx512)(args...);
    }
};

}  // namespace SimdKernels

// Declares kernel Name's pointer type Name_Fn and its caller Name, which
// calls through the slot (inside namespace SimdKernels).
#define VEXHOLT_SIMD_DECLARE_CALLER(Name, Ret, Params, Args)                                       \
    using Name##_Fn = Ret(*) Params;                                                               \
    inline Ret Name Params {                                                                       \
        return ::SimdKernels::SimdKernelTable::Get<Name##_Fn>(::SimdKernels::SimdSlot::Name) Args; \
    }

// Declares the three builds of kernel Name: Name_Sse, Name_Avx2, Name_Avx512.
#define VEXHOLT_SIMD_DECLARE_BUILDS(Name, Ret, Params, Args) \
    Ret Name##_Sse Params;                                   \
    Ret Name##_Avx2 Params;                                  \
    Ret Name##_Avx512 Params;

// Defines Name_Dispatch, the slot's initial pointer, choosing among the
// three given builds.
#define VEXHOLT_SIMD_DISPATCHER(Name, Base, Avx2, Avx512) \
    inline constexpr Name##_Fn Name##_Dispatch =          \
        &::SimdKernels::SimdDispatcher<Name##_Fn>::template Run<::SimdKernels::SimdSlot::Name, &Base, &Avx2, &Avx512>;

namespace SimdKernels {
// The kernels whose AVX2 build does not beat the base build at 64 and at
// 1024 elements on the AVX2 processors measured (bench_SimdAvx2BuildsBench:
// the base loops are already vectorised or bound by memory, or the AVX2
// build's set-up costs more than it saves): level 8 runs their base build,
// so that no kernel is slower there than at level 7. Their AVX2 builds stay
// for the tests and the bench.
constexpr bool BaseAtLevelEight(int32_t slot) noexcept {
    switch (slot) {
    case SimdSlot::VectorF32_01:
    case SimdSlot::VectorF32_07:
    case SimdSlot::VectorF32_09:
    case SimdSlot::VectorF32_25:
    case SimdSlot::VectorF32_41:
    case SimdSlot::PhaseWarp23:
    case SimdSlot::CurveSegmentF32_01:
    case SimdSlot::CurveSegmentF32_13:
    case SimdSlot::CurveSegmentF32_16:
    case SimdSlot::CurveSegmentF32_17:
    case SimdSlot::CurveSegmentF64_02:
    case SimdSlot::CurveSegmentF64_14:
    case SimdSlot::CurveSegmentF64_17:
    // Measured on an AVX-512 processor whose AVX2 units are as wide as the
    // base loops' vectorised code.
    case SimdSlot::VectorF64_05:
    case SimdSlot::CurveSegmentF64_01:
    case SimdSlot::CurveSegmentF64_18: return true;
    default: return false;
    }
}

// The kernels whose AVX-512 build does not beat the build of level 8 on the
// AVX-512 processor measured (its 512-bit operations run as two 256-bit
// halves): the in-place updates at 64 elements, where a call's loads wait
// on the wide stores of the call before, and the kernels whose base loops
// are already as fast. Level 9 runs the build of level 8 for them; their
// AVX-512 builds stay for the tests and the bench.
constexpr bool LevelEightAboveIt(int32_t slot) noexcept {
    switch (slot) {
    // The linear segments at given x only call the scale and offset through
    // its slot: they have no AVX-512 build of their own.
    case SimdSlot::CurveSegmentF32_01:
    case SimdSlot::CurveSegmentF64_02:
    // Measured (bench_SimdAvx2BuildsBench).
    case SimdSlot::VectorF32_01:
    case SimdSlot::VectorF32_17:
    case SimdSlot::VectorF32_19:
    case SimdSlot::VectorF32_29:
    case SimdSlot::VectorF32_39:
    case SimdSlot::VectorF32_40:
    case SimdSlot::VectorF32_41:
    case SimdSlot::VectorF32_44:
    case SimdSlot::VectorF32_45:
    case SimdSlot::CurveSegmentF32_13:
    case SimdSlot::CurveSegmentF64_14:
    // Measured on an Intel AVX-512 processor with 512-bit operations at full
    // width, once the AVX2 table reads stopped gathering (0.67 to 0.85 of the
    // AVX2 build's speed); the two builds give the same bits.
    case SimdSlot::PhaseWarp04:
    // The same processor, the pairs' quarter turn: the AVX2 build's one
    // permute a step beat the AVX-512 build's splits by 26 % at 1024 pairs
    // and 43 % at 64; both only move sign bits and lanes.
    case SimdSlot::VectorF64_06: return true;
    default: return false;
    }
}
}  // namespace SimdKernels

// The usual dispatcher: the kernel's own three builds (the base build at
// level 8 where BaseAtLevelEight says so, the build of level 8 at level 9
// where LevelEightAboveIt says so).
#define VEXHOLT_SIMD_LEVEL_EIGHT(Name) \
    (::SimdKernels::BaseAtLevelEight(::SimdKernels::SimdSlot::Name) ? &Name##_Sse : &Name##_Avx2)
#define VEXHOLT_SIMD_OWN_DISPATCHER(Name, Ret, Params, Args)                                     \
    inline constexpr Name##_Fn Name##_Dispatch =                                                 \
        &::SimdKernels::SimdDispatcher<Name##_Fn>::template Run < ::SimdKernels::SimdSlot::Name, \
                               &Name##_Sse, VEXHOLT_SIMD_LEVEL_EIGHT(Name),                      \
                               ::SimdKernels::LevelEightAboveIt(::SimdKernels::SimdSlot::Name)   \
                                   ? VEXHOLT_SIMD_LEVEL_EIGHT(Name)                              \
                                   : &Name##_Avx512 > ;

// Wide builds that run the base build, for families whose wide builds are
// not written yet: distinct entry points, so dispatch is observable.
#define VEXHOLT_SIMD_STAND_IN_AVX2(Name, Ret, Params, Args) \
    Ret Name##_Avx2 Params { return Name##_Sse Args; }
#define VEXHOLT_SIMD_STAND_IN_AVX512(Name, Ret, Params, Args) \
    Ret Name##_Avx512 Params { return Name##_Sse Args; }

// A slot's initial value in SimdKernelTable.cpp.
#define VEXHOLT_SIMD_ENTRY(Name) reinterpret_cast<::SimdKernels::SimdEntry>(::SimdKernels::Name##_Dispatch)
