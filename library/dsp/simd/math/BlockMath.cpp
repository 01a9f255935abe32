// The base build of the BlockMath loops and the calls that pick a build.
#define BLOCK_MATH_BUILD base
#include "dsp/simd/math/BlockMathLoops.h"
#undef BLOCK_MATH_BUILD

#include "dsp/simd/dispatch/SimdBuildSets.h"
#include "dsp/simd/math/BlockMath.h"

namespace BlockMath {
namespace {
const Build* const kFamily[3] = {&base::kBuild, &avx2::kBuild, &avx512::kBuild};
}  // namespace

int32_t RunnableBuilds(const Build** builds, int32_t capacity) {
    return SimdKernels::RunnableBuilds(kFamily, builds, capacity);
}
const Build& CurrentBuild() { return SimdKernels::ChosenBuild<kFamily>(); }

void LnBlock(const float* x, float offset, float* y, int32_t n) { CurrentBuild().lnBlock(x, offset, y, n); }
void RootsAndLogs(float* x, float offset, float* y, int32_t n) { CurrentBuild().rootsAndLogs(x, offset, y, n); }
void PowerRootsAndLogs(const float* a, const float* b, float* roots, float* logs, int32_t n, float gain, float offset) {
    CurrentBuild().powerRootsAndLogs(a, b, roots, logs, n, gain, offset);
}
void ExpBlock(const float* x, float* y, int32_t n) { CurrentBuild().expBlockF32(x, y, n); }
void ExpBlock(const double* x, double* y, int32_t n) { CurrentBuild().expBlockF64(x, y, n); }
void ExpBlockToFloat(const double* x, float* y, int32_t n) { CurrentBuild().expBlockF64ToF32(x, y, n); }
float ExpBlockToBoundedFloats(const double* x, float* y, int32_t n, int32_t bound, float floor, float peak) {
    return CurrentBuild().expBlockToBoundedFloats(x, y, n, bound, floor, peak);
}
bool CurveExpGains(const float* x, float* levels, int32_t n, const LinearCurve& curve, float w, float dry) {
    return CurrentBuild().curveExpGains(x, levels, n, curve, w, dry);
}
void Amplitudes(const float* a, float* out, int32_t n, float gain) { CurrentBuild().amplitudes(a, out, n, gain); }
void StereoAmplitudes(const float* a, const float* b, float* outA, float* outB, int32_t n, float own, float other) {
    CurrentBuild().stereoAmplitudes(a, b, outA, outB, n, own, other);
}
void SinBlock(float* x, int32_t n) { CurrentBuild().sinBlock(x, n); }
void SinCosBlock(const float* angle, float* sine, float* cosine, int32_t n) {
    CurrentBuild().sinCosBlock(angle, sine, cosine, n);
}

}  // namespace BlockMath
