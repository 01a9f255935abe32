// The base build of the detector's log-release loop and the calls that pick a
// build.
#define LEVEL_RUNS_BUILD base
#include "dsp/dynamics/detector/LevelRunLoops.h"
#undef LEVEL_RUNS_BUILD

#include "dsp/simd/dispatch/SimdBuildSets.h"

namespace LevelRuns {
namespace {
// No AVX-512 build: level 9 runs the AVX2 build.
const Build* const kFamily[2] = {&base::kBuild, &avx2::kBuild};
}  // namespace

int32_t RunnableBuilds(const Build** builds, int32_t capacity) {
    return SimdKernels::RunnableBuilds(kFamily, builds, capacity);
}
const Build& CurrentBuild() { return SimdKernels::ChosenBuild<kFamily>(); }

}  // namespace LevelRuns
