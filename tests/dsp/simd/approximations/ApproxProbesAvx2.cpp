// Compiled with the AVX2 flags (tests/CMakeLists.txt); it includes nothing
// but the approximations and the intrinsics, so no shared inline code is
// compiled for AVX2 here.
#include <immintrin.h>

#include "ApproxProbes.h"
#include "dsp/simd/approximations/ApproxAvx2.h"

namespace approxprobe {

using namespace SimdKernels::approx;

void LogF32(const float* in, float* out) { _mm256_storeu_ps(out, ApproxLogF32(_mm256_loadu_ps(in))); }
void ExpF32(const float* in, float* out) { _mm256_storeu_ps(out, ApproxExpF32(_mm256_loadu_ps(in))); }
void PowF32(const float* in, float exponent, float* out) {
    _mm256_storeu_ps(out, ApproxPowF32(_mm256_loadu_ps(in), _mm256_set1_ps(exponent)));
}
void SinF32(const float* in, float* out) { _mm256_storeu_ps(out, ApproxSinF32(_mm256_loadu_ps(in))); }
void CosF32(const float* in, float* out) { _mm256_storeu_ps(out, ApproxCosF32(_mm256_loadu_ps(in))); }

void LogF64(const double* in, double* out) { _mm256_storeu_pd(out, ApproxLogF64(_mm256_loadu_pd(in))); }
void ExpF64(const double* in, double* out) { _mm256_storeu_pd(out, ApproxExpF64(_mm256_loadu_pd(in))); }
void PowF64(const double* in, double exponent, double* out) {
    _mm256_storeu_pd(out, ApproxPowF64(_mm256_loadu_pd(in), _mm256_set1_pd(exponent)));
}
void SinF64(const double* in, double* out) { _mm256_storeu_pd(out, ApproxSinF64(_mm256_loadu_pd(in))); }

}  // namespace approxprobe
