#pragma once
// The instruction-set builds of the BlockMath loops and the choice between
// them. Every build computes bit for bit the same results (the same
// operations, no contraction); the wider ones only take more elements at once.
// The one exception is PowerRootsAndLogs's power, which each build forms as
// the vector kernels' build of its level forms ScaledSumOfSquares (the wide
// ones fuse a multiply into the sum), so that it stays the bits of that pass.
#include <cstdint>

#include "dsp/simd/math/BlockMath.h"

namespace BlockMath {

// Below this many elements the wide builds' bounded exponential runs the base
// build's loop. The lanes now take a short block in one group or a few and
// beat the base loop from a whole group on: on the level 9 machine 2.3 times
// its speed at 32 and 64 elements, 1.8 at 8; below 8 the two are level.
inline constexpr int32_t kBoundedExpLanesFrom = 8;

struct Build {
    const char* name;
    void (*lnBlock)(const float* x, float offset, float* y, int32_t n);
    void (*rootsAndLogs)(float* x, float offset, float* y, int32_t n);
    void (*powerRootsAndLogs)(const float* a, const float* b, float* roots, float* logs, int32_t n, float gain,
                              float offset);
    void (*expBlockF32)(const float* x, float* y, int32_t n);
    void (*expBlockF64)(const double* x, double* y, int32_t n);
    void (*expBlockF64ToF32)(const double* x, float* y, int32_t n);
    float (*expBlockToBoundedFloats)(const double* x, float* y, int32_t n, int32_t bound, float floor, float peak);
    // The same floats without the largest, for a caller that reads none:
    // returns peak as it came.
    float (*expBlockToBoundedFloatsAlone)(const double* x, float* y, int32_t n, int32_t bound, float floor, float peak);
    bool (*curveExpGains)(const float* x, float* levels, int32_t n, const LinearCurve& curve, float w, float dry);
    void (*amplitudes)(const float* a, float* out, int32_t n, float gain);
    void (*stereoAmplitudes)(const float* a, const float* b, float* outA, float* outB, int32_t n, float own,
                             float other);
    void (*sinBlock)(float* x, int32_t n);
    void (*sinCosBlock)(const float* angle, float* sine, float* cosine, int32_t n);
};

#define VEXHOLT_BLOCK_MATH_DECLARE(build)                                                                             \
    namespace build {                                                                                                 \
    void LnBlock(const float* x, float offset, float* y, int32_t n);                                                  \
    void RootsAndLogs(float* x, float offset, float* y, int32_t n);                                                   \
    void PowerRootsAndLogs(const float* a, const float* b, float* roots, float* logs, int32_t n, float gain,          \
                           float offset);                                                                             \
    void ExpBlock(const float* x, float* y, int32_t n);                                                               \
    void ExpBlock(const double* x, double* y, int32_t n);                                                             \
    void ExpBlockToFloat(const double* x, float* y, int32_t n);                                                       \
    float ExpBlockToBoundedFloats(const double* x, float* y, int32_t n, int32_t bound, float floor, float peak);      \
    float ExpBlockToBoundedFloatsAlone(const double* x, float* y, int32_t n, int32_t bound, float floor, float peak); \
    bool CurveExpGains(const float* x, float* levels, int32_t n, const LinearCurve& curve, float w, float dry);       \
    void Amplitudes(const float* a, float* out, int32_t n, float gain);                                               \
    void StereoAmplitudes(const float* a, const float* b, float* outA, float* outB, int32_t n, float own,             \
                          float other);                                                                               \
    void SinBlock(float* x, int32_t n);                                                                               \
    void SinCosBlock(const float* angle, float* sine, float* cosine, int32_t n);                                      \
    inline constexpr Build kBuild = {#build,                                                                          \
                                     LnBlock,                                                                         \
                                     RootsAndLogs,                                                                    \
                                     PowerRootsAndLogs,                                                               \
                                     ExpBlock,                                                                        \
                                     ExpBlock,                                                                        \
                                     ExpBlockToFloat,                                                                 \
                                     ExpBlockToBoundedFloats,                                                         \
                                     ExpBlockToBoundedFloatsAlone,                                                    \
                                     CurveExpGains,                                                                   \
                                     Amplitudes,                                                                      \
                                     StereoAmplitudes,                                                                \
                                     SinBlock,                                                                        \
                                     SinCosBlock};                                                                    \
    }
VEXHOLT_BLOCK_MATH_DECLARE(base)
VEXHOLT_BLOCK_MATH_DECLARE(avx2)
VEXHOLT_BLOCK_MATH_DECLARE(avx512)
#undef VEXHOLT_BLOCK_MATH_DECLARE

// The widest build this processor runs (decided once, on the first call).
const Build& CurrentBuild();
// The builds this processor runs, base first; returns how many (1 to 3).
int32_t RunnableBuilds(const Build** builds, int32_t capacity);

}  // namespace BlockMath
