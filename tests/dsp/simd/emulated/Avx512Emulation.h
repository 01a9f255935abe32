#pragma once
// Included before every AVX-512 build file compiled for the emulated test
// program: the processor's own AVX2 and FMA instructions, and the AVX-512
// intrinsics, types and instruction-group macros over SIMDe, so that the
// AVX-512 builds run (slowly, but with the same lane arithmetic) on a
// processor without AVX-512.
#include <immintrin.h>

#define SIMDE_X86_AVX512F_ENABLE_NATIVE_ALIASES
#define SIMDE_X86_AVX512VL_ENABLE_NATIVE_ALIASES
#define SIMDE_X86_AVX512BW_ENABLE_NATIVE_ALIASES
#define SIMDE_X86_AVX512DQ_ENABLE_NATIVE_ALIASES
#define SIMDE_X86_AVX512CD_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

// The compiler's own headers declared the native types; the build files'
// code takes SIMDe's from here on.
#define __m512 simde__m512
#define __m512i simde__m512i
#define __m512d simde__m512d

// The build files choose their widest code by these macros.
#define __AVX512F__ 1
#define __AVX512DQ__ 1
#define __AVX512CD__ 1
#define __AVX512BW__ 1
#define __AVX512VL__ 1

#include "dsp/simd/emulated/Avx512EmulationShim.h"
