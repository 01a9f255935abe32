// AVX2 build of the double vector kernels, compiled with the AVX2 and FMA
// flags. The scale-and-offset and the squared length of the normalisation
// are fused (one rounding, so they may differ from the base build in the
// last bit). Every element takes the
// same steps in a vector turn and in the tail, so plain loops, which the
// compiler turns into 256-bit code, give what turns of 16 give. Only
// builtins are used (see SimdKernelTable.h).
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/vector/VectorF64Builds.h"
#include "platform/vector/KVec.h"

namespace SimdKernels {

KVEC_VECTORIZE_BEGIN

namespace {
inline double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }
}  // namespace

// Lanes fma(k, step, start) for k = 0..3; a turn of 16 writes four groups,
// each the previous plus 4*step; the tail from fma(m, step, start).
double VectorF64_01_Avx2(double* array, int32_t count, double start, double step) {
    if (count <= 0) return start;
    const int32_t whole = count / 16 * 16;
    if (whole > 0) {
        const __m256d d = _mm256_set1_pd(4.0 * step);
        __m256d lanes = _mm256_fmadd_pd(_mm256_set_pd(3.0, 2.0, 1.0, 0.0), _mm256_set1_pd(step), _mm256_set1_pd(start));
        for (int32_t i = 0; i < whole; i += 4) {
            _mm256_storeu_pd(array + i, lanes);
            lanes = _mm256_add_pd(lanes, d);
        }
    }
    double v = Fma(static_cast<double>(whole), step, start);
    for (int32_t i = whole; i < count; ++i) {
        array[i] = v;
        v += step;
    }
    return v;
}

// NaN gives upper, as in the other builds (the float clamp keeps that rule
// for the plug-in frame's output limit; both clamps keep it alike).
void VectorF64_02_Avx2(double* output, const double* input, int32_t count, double lower, double upper) {
    for (int32_t i = 0; i < count; ++i) {
        const double x = input[i];
        const double m = x < upper ? x : upper;
        output[i] = m > lower ? m : lower;
    }
}

// The maps below are written in whole vectors: the compiler's vectorised
// loops test the arrays for overlap and peel first, which made them slower
// than the base build at 64 elements (0.7 of its speed). The same operations,
// so the base build's bits.
void VectorF64_03_Avx2(double* output, const double* input, int32_t count, double offset, double scale) {
    const __m256d o = _mm256_set1_pd(offset), k = _mm256_set1_pd(scale);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4)
        _mm256_storeu_pd(output + i, _mm256_mul_pd(_mm256_add_pd(_mm256_loadu_pd(input + i), o), k));
    for (; i < count; ++i) output[i] = (input[i] + offset) * scale;
}

void VectorF64_04_Avx2(double* output, const double* input, int32_t count, double factor, double addend) {
    for (int32_t i = 0; i < count; ++i) output[i] = Fma(input[i], factor, addend);
}

void VectorF64_05_Avx2(double* output, const double* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const double x = input[2 * i], y = input[2 * i + 1];
        const double q = Fma(y, y, x * x);
        const double s = 1.0 / __builtin_sqrt(q > 1e-10 ? q : 1e-10);
        output[2 * i] = x * s;
        output[2 * i + 1] = y * s;
    }
}

void VectorF64_06_Avx2(double* output, const double* input, int32_t count) {
    // Two pairs a step: (x, y) becomes (-y, x).
    const __m256d sign = _mm256_castsi256_pd(_mm256_set_epi64x(0, INT64_MIN, 0, INT64_MIN));
    int32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m256d v = _mm256_loadu_pd(input + 2 * i);
        _mm256_storeu_pd(output + 2 * i, _mm256_xor_pd(_mm256_permute_pd(v, 0x5), sign));
    }
    for (; i < count; ++i) {
        const double x = input[2 * i], y = input[2 * i + 1];
        output[2 * i] = __builtin_bit_cast(double, __builtin_bit_cast(uint64_t, y) ^ 0x8000000000000000ull);
        output[2 * i + 1] = x;
    }
}

void VectorF64_07_Avx2(double* output, const double* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const double x = input[i];
        output[i] = (x * x) * x;
    }
}

void VectorF64_08_Avx2(double* output, const double* input, int32_t count) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d x = _mm256_loadu_pd(input + i);
        const __m256d square = _mm256_mul_pd(x, x);
        _mm256_storeu_pd(output + i, _mm256_mul_pd(square, square));
    }
    for (; i < count; ++i) {
        const double x = input[i];
        output[i] = (x * x) * (x * x);
    }
}

KVEC_VECTORIZE_END

}  // namespace SimdKernels
