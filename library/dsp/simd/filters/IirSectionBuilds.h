#pragma once
// The builds and dispatchers of the IIR section kernels. Private to the
// kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use IirSectionKernels.h.
#include "dsp/simd/filters/IirSectionKernels.h"

namespace SimdKernels {

VEXHOLT_KERNELS_IIR(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_IIR(VEXHOLT_SIMD_OWN_DISPATCHER)
VEXHOLT_KERNELS_IIR_CHANNELS(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_IIR_CHANNELS(VEXHOLT_SIMD_OWN_DISPATCHER)

// No AVX-512 build of slot 151: level 9 runs the AVX2 build.
void IirSection07_Sse(KBiquadFilter* section);
void IirSection07_Avx2(KBiquadFilter* section);
VEXHOLT_SIMD_DISPATCHER(IirSection07, IirSection07_Sse, IirSection07_Avx2, IirSection07_Avx2)

// Calls through the table for the wide builds, defined in the base build's
// file so that no wide build file compiles a copy of an inline caller.
namespace detail {
void CallSectionBlockMatrix(KBiquadFilter* section);
void CallPairBlockMatrix(KBiquadPairState* pair);
void CallSection(KBiquadFilter* section, double* state, const double* input, double* output, int32_t count);
void CallSectionF32(KBiquadFilter* section, double* state, const float* input, float* output, int32_t count);
void CallPair(KBiquadPairState* pair, double* state, double* buffer, int32_t count);
}  // namespace detail

}  // namespace SimdKernels
