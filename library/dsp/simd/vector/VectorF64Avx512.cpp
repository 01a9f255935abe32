// AVX-512 build of the double vector kernels, compiled with the AVX-512
// flags. The element-wise kernels run blocks of 32 doubles as four 8-lane
// steps, then one element at a time with the same formula; the pair kernels
// take 8 (normalisation) or 16 (rotation) pairs per pass, separating x and y
// with two-source permutes, then one pair at a time. Every step loads before
// it stores, so an output may be its input.
//
// Where it differs from the base build: the ramp's lanes are fused seeds
// start + k*step advanced by 8*step per vector (the last bits); the scale
// and offset and the squared length are fused (the last bit); the clamp and
// the floor of the squared length take the parameter first (max(p, v) =
// p > v ? p : v), so a NaN element comes out as NaN.
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/lanes/LanesAvx512.h"
#include "dsp/simd/vector/VectorF64Builds.h"

namespace SimdKernels {

namespace {
using namespace lanes;

template <class F>
inline void MapF64(double* output, const double* input, int32_t n, F&& f) {
    StepsF64<32>(n, [&](int32_t i, auto v) {
        using V = decltype(v);
        Store(output + i, f(Load<V>(input + i)));
    });
}

// Pairs (x, y) at p[2k], p[2k + 1]: the x and y lanes of 16 doubles.
inline void SplitPairs(const double* p, __m512d* x, __m512d* y) {
    const __m512d a = _mm512_loadu_pd(p), b = _mm512_loadu_pd(p + 8);
    *x = _mm512_permutex2var_pd(a, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), b);
    *y = _mm512_permutex2var_pd(a, _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15), b);
}
inline void StorePairs(double* p, __m512d x, __m512d y) {
    const __m512d a = _mm512_permutex2var_pd(x, _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11), y);
    const __m512d b = _mm512_permutex2var_pd(x, _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15), y);
    _mm512_storeu_pd(p, a);
    _mm512_storeu_pd(p + 8, b);
}

// The normalising factor 1 / sqrt(max(1e-10, y y + x x)), the square root
// correctly rounded.
template <class V>
inline V InverseLength(V x, V y) {
    const V s = Max(Splat<V>(1e-10), Fma(y, y, x * x));
    return Splat<V>(1.0) / Sqrt(s);
}
}  // namespace

double VectorF64_01_Avx512(double* array, int32_t count, double start, double step) {
    if (count <= 0) return start;
    const int32_t whole = count / 32 * 32;
    if (whole > 0) {
        __m512d v = RampSeeds(start, step, 0.0);
        const __m512d inc = _mm512_set1_pd(8.0 * step);
        for (int32_t i = 0; i < whole; i += 8) {
            _mm512_storeu_pd(array + i, v);
            v = _mm512_add_pd(v, inc);
        }
        if (whole == count) return __builtin_fma(static_cast<double>(count), step, start);
    }
    double v = RampBase(start, step, whole);
    for (int32_t i = whole; i < count; ++i) {
        array[i] = v;
        v += step;
    }
    return v;
}

// The element first in the minimum: a NaN element gives upper, as in the
// other builds and in the float clamp.
void VectorF64_02_Avx512(double* output, const double* input, int32_t count, double lower, double upper) {
    MapF64(output, input, count, [=](auto x) {
        using V = decltype(x);
        return Max(Min(x, Splat<V>(upper)), Splat<V>(lower));
    });
}

void VectorF64_03_Avx512(double* output, const double* input, int32_t count, double offset, double scale) {
    MapF64(output, input, count, [=](auto x) {
        using V = decltype(x);
        return (x + Splat<V>(offset)) * Splat<V>(scale);
    });
}

void VectorF64_04_Avx512(double* output, const double* input, int32_t count, double factor, double addend) {
    MapF64(output, input, count, [=](auto x) {
        using V = decltype(x);
        return Fma(x, Splat<V>(factor), Splat<V>(addend));
    });
}

void VectorF64_05_Avx512(double* output, const double* input, int32_t count) {
    int32_t i = 0;
    if (count >= 8)
        for (; i + 8 <= count; i += 8) {
            __m512d x, y;
            SplitPairs(input + 2 * i, &x, &y);
            const __m512d r = InverseLength(x, y);
            StorePairs(output + 2 * i, x * r, y * r);
        }
    for (; i < count; ++i) {
        const double x = input[2 * i], y = input[2 * i + 1];
        const double r = InverseLength(x, y);
        output[2 * i] = x * r;
        output[2 * i + 1] = y * r;
    }
}

void VectorF64_06_Avx512(double* output, const double* input, int32_t count) {
    int32_t i = 0;
    if (count >= 16)
        for (; i + 16 <= count; i += 16) {
            __m512d x0, y0, x1, y1;
            SplitPairs(input + 2 * i, &x0, &y0);
            SplitPairs(input + 2 * i + 16, &x1, &y1);
            StorePairs(output + 2 * i, FlipSign(y0), x0);
            StorePairs(output + 2 * i + 16, FlipSign(y1), x1);
        }
    for (; i < count; ++i) {
        const double x = input[2 * i], y = input[2 * i + 1];
        output[2 * i] = FlipSign(y);
        output[2 * i + 1] = x;
    }
}

void VectorF64_07_Avx512(double* output, const double* input, int32_t count) {
    MapF64(output, input, count, [](auto x) { return (x * x) * x; });
}

void VectorF64_08_Avx512(double* output, const double* input, int32_t count) {
    MapF64(output, input, count, [](auto x) { return (x * x) * (x * x); });
}

}  // namespace SimdKernels
