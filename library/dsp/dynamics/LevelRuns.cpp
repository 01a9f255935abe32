// The base build of the detector's log-release loop and the calls that pick a
// build.
#define LEVEL_RUNS_BUILD base
#include "dsp/dynamics/LevelRunLoops.h"
#undef LEVEL_RUNS_BUILD

#include "dsp/simd/dispatch/SimdLevel.h"

namespace LevelRuns {

int32_t RunnableBuilds(const Build** builds, int32_t capacity) {
    const Build* all[2] = {&base::kBuild, &avx2::kBuild};
    const int32_t count = SimdKernels::GetCPUFeatureLevel() >= SimdKernels::kSimdLevelAvx2 ? 2 : 1;
    for (int32_t i = 0; i < count && i < capacity; ++i) builds[i] = all[i];
    return count;
}

const Build& CurrentBuild() {
    static const Build* chosen = [] {
        const Build* builds[2] = {};
        return builds[RunnableBuilds(builds, 2) - 1];
    }();
    return *chosen;
}

}  // namespace LevelRuns
