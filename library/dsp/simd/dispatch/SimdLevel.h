#pragma once
// The processor level that picks a kernel build: 0 to 9, where levels below 8
// run the base build, 8 the AVX2 build and 9 the AVX-512 build.
#include <cstdint>

namespace SimdKernels {

using SimdLevel = int32_t;

inline constexpr SimdLevel kSimdLevelAvx2 = 8;
inline constexpr SimdLevel kSimdLevelAvx512 = 9;

// CPUID leaf 7 EBX bits of the AVX-512 instruction groups the AVX-512 build
// is compiled for (F, DQ, CD, BW, VL). Level 9 needs all of them.
inline constexpr uint32_t kAvx512BuildGroups = (1u << 16) | (1u << 17) | (1u << 28) | (1u << 30) | (1u << 31);

// The level of this processor and operating system, worked out on the first
// call (from KCpu::CurrentIdentification) and cached for the process.
SimdLevel GetCPUFeatureLevel();

namespace detail {
// Forgets the cached level (test-only; see SimdKernelTable::ResetForTesting).
void ForgetCPUFeatureLevel();
}  // namespace detail

}  // namespace SimdKernels
