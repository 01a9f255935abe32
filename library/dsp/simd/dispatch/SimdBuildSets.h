#pragma once
// Kernel families built whole per instruction set: the block math and the
// level detector's log-release loop keep each build's entry points in one
// record (a Build struct of function pointers, base first) instead of a slot
// per kernel, as their callers run several of them per block through one
// choice. The choice follows the kernel table's rule (SimdInstall): above
// level 8 the AVX-512 build, 8 the AVX2 build, below 8 the base build; a
// family without an AVX-512 build runs its AVX2 build at level 9.
//
// The build files follow the kernel families' naming, so each is compiled
// with its instruction set's flags wherever it lives: "...Avx2.cpp" for AVX2
// with FMA, "...Avx512.cpp" for the AVX-512 groups of SimdLevel.h.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "dsp/simd/dispatch/SimdLevel.h"

namespace SimdKernels {

// How many of the builds base, AVX2 and AVX-512 this processor runs (1 to 3).
inline int32_t RunnableBuildCount() {
    const SimdLevel level = GetCPUFeatureLevel();
    return level > kSimdLevelAvx2 ? 3 : (level < kSimdLevelAvx2 ? 1 : 2);
}

// The builds of family (base first, one per instruction set it has) that
// this processor runs, copied to builds up to capacity; returns how many.
template <typename Build, int32_t N>
int32_t RunnableBuilds(const Build* const (&family)[N], const Build** builds, int32_t capacity) {
    static_assert(N >= 1 && N <= 3, "a family has a base build and at most two wider ones");
    const int32_t count = std::min(N, RunnableBuildCount());
    for (int32_t i = 0; i < count && i < capacity; ++i) builds[i] = family[i];
    return count;
}

// The widest of family's builds this processor runs.
template <typename Build, int32_t N>
const Build& WidestRunnableBuild(const Build* const (&family)[N]) {
    const Build* builds[N] = {};
    return *builds[RunnableBuilds(family, builds, N) - 1];
}

// The build ChosenBuild<family> keeps: none until its first call.
template <auto& family>
struct ChosenBuildOf {
    using Build = std::remove_cvref_t<decltype(*family[0])>;
    static inline constinit std::atomic<const Build*> chosen{nullptr};
};

// The first call's choice, out of line so that the callers' usual road is a
// pointer load with no stack frame. Racing first callers choose the same
// build.
template <auto& family>
[[gnu::noinline, gnu::cold]] const auto& ChooseBuild() {
    const auto& build = WidestRunnableBuild(family);
    ChosenBuildOf<family>::chosen.store(&build, std::memory_order_release);
    return build;
}

// The widest build of family, chosen on the first call and kept for the
// process (a family's CurrentBuild).
template <auto& family>
inline const auto& ChosenBuild() {
    const auto* build = ChosenBuildOf<family>::chosen.load(std::memory_order_acquire);
    if (build != nullptr) [[likely]]
        return *build;
    return ChooseBuild<family>();
}

}  // namespace SimdKernels
