#pragma once
// The inline approximations of the AVX2 builds, each over one register of
// lanes, as plain functions for the tests. They run AVX2 and FMA
// instructions: call them only where the processor level is 8 or more.
#include <cstdint>

namespace approxprobe {

// Eight float lanes from in to out.
void LogF32(const float* in, float* out);
void ExpF32(const float* in, float* out);
void PowF32(const float* in, float exponent, float* out);
void SinF32(const float* in, float* out);
void CosF32(const float* in, float* out);

// Four double lanes from in to out.
void LogF64(const double* in, double* out);
void ExpF64(const double* in, double* out);
void PowF64(const double* in, double exponent, double* out);
void SinF64(const double* in, double* out);

}  // namespace approxprobe
