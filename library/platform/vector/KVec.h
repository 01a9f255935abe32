#pragma once
// Array primitives on float and double buffers: the operations the kernels and
// DSP blocks hand off instead of writing their own loops.
//
// Conventions:
//  - Argument order is sources..., destination, count. Counts are signed
//    32-bit; a count of 0 or less touches nothing.
//  - Buffers need no alignment. Every elementwise operation may run in place
//    (destination == a source); only Copy needs distinct or identical buffers
//    (use Move for partial overlap).
//  - The loops are plain C++ that the compiler vectorises (copies call the C
//    library, the square root the SSE2 instruction). The functions sit in
//    an inline namespace named after the instruction set the including unit is
//    compiled for, so a unit built with AVX2 flags gets its own copies and can
//    never hand its wide code to the baseline build through the linker.
#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__AVX512F__)
#define KVEC_BUILD_NAMESPACE build_avx512
#elif defined(__AVX2__)
#define KVEC_BUILD_NAMESPACE build_avx2
#else
#define KVEC_BUILD_NAMESPACE build_base
#endif

// Loops between these two markers are vectorised at the normal optimisation
// level too (the default cost model at -O2 leaves most loops scalar).
#if defined(__GNUC__) && !defined(__clang__)
#define KVEC_VECTORIZE_BEGIN \
    _Pragma("GCC push_options") _Pragma("GCC optimize(\"tree-vectorize\", \"vect-cost-model=dynamic\")")
#define KVEC_VECTORIZE_END _Pragma("GCC pop_options")
#else
#define KVEC_VECTORIZE_BEGIN
#define KVEC_VECTORIZE_END
#endif

namespace KVec {

// Alignment of AlignedAlloc blocks: enough for 256- and 512-bit loads.
inline constexpr std::size_t kAlignment = 64;

// Heap block aligned to kAlignment; nullptr for 0 bytes or when memory runs
// out. Release with AlignedFree (nullptr is accepted).
void* AlignedAlloc(std::size_t bytes) noexcept;
void AlignedFree(void* block) noexcept;

template <typename T>
T* AllocateArray(int32_t count) noexcept {
    if (count <= 0) return nullptr;
    return static_cast<T*>(AlignedAlloc(static_cast<std::size_t>(count) * sizeof(T)));
}

inline namespace KVEC_BUILD_NAMESPACE {

// Plain copies go to the C library, whose copy loops are chosen for the
// processor at load time (the widest registers it has); copying moves bits, so
// every element arrives as it was, NaN payloads included. Copy takes memmove
// too: a caller that overlaps its buffers after all still gets the copy the
// old forward loop gave it when the destination starts first. Outside the
// vectorised region below: they have no loop, and a function compiled with
// other optimisation options is not put in line, so each copy paid a call of
// its own before the library's.
namespace detail {
template <typename T>
inline void MoveBits(const T* src, T* dst, int32_t n) {
    if (n > 0 && src != dst) std::memmove(dst, src, static_cast<std::size_t>(n) * sizeof(T));
}
}  // namespace detail

// dst = src. The buffers must not partly overlap (equal is fine).
inline void Copy(const float* src, float* dst, int32_t n) { detail::MoveBits(src, dst, n); }
inline void Copy(const double* src, double* dst, int32_t n) { detail::MoveBits(src, dst, n); }

// dst = src for buffers that may overlap in any way.
inline void Move(const float* src, float* dst, int32_t n) { detail::MoveBits(src, dst, n); }
inline void Move(const double* src, double* dst, int32_t n) { detail::MoveBits(src, dst, n); }

KVEC_VECTORIZE_BEGIN

// dst = value.
inline void Set(float value, float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = value;
}
inline void Set(double value, double* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = value;
}

// dst = +0.
inline void Zero(float* dst, int32_t n) { Set(0.0f, dst, n); }
inline void Zero(double* dst, int32_t n) { Set(0.0, dst, n); }

// Float to double (exact) and double to float (rounded to nearest).
inline void Convert(const float* src, double* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<double>(src[i]);
}
inline void Convert(const double* src, float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = static_cast<float>(src[i]);
}

// dst = src * value.
inline void MulC(const float* src, float value, float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i] * value;
}
inline void MulC(const double* src, double value, double* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i] * value;
}

// srcDst *= value. A factor of exactly 1 leaves every bit as it was (no NaN is
// quietened, no denormal flushed); a factor of exactly 0 writes +0 everywhere,
// also over NaN, infinities and negative values.
inline void MulCInPlace(float value, float* srcDst, int32_t n) {
    if (value == 1.0f) return;
    if (value == 0.0f) {
        Zero(srcDst, n);
        return;
    }
    for (int32_t i = 0; i < n; ++i) srcDst[i] *= value;
}
inline void MulCInPlace(double value, double* srcDst, int32_t n) {
    if (value == 1.0) return;
    if (value == 0.0) {
        Zero(srcDst, n);
        return;
    }
    for (int32_t i = 0; i < n; ++i) srcDst[i] *= value;
}

// dst = a * b.
inline void Mul(const float* a, const float* b, float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = a[i] * b[i];
}
inline void Mul(const double* a, const double* b, double* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = a[i] * b[i];
}

// dst = a + b.
inline void Add(const float* a, const float* b, float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = a[i] + b[i];
}
inline void Add(const double* a, const double* b, double* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = a[i] + b[i];
}

// dst = a - b (the first source minus the second).
inline void Sub(const float* a, const float* b, float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = a[i] - b[i];
}
inline void Sub(const double* a, const double* b, double* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = a[i] - b[i];
}

// dst = a / b (the first source divided by the second).
inline void Div(const float* a, const float* b, float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = a[i] / b[i];
}
inline void Div(const double* a, const double* b, double* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = a[i] / b[i];
}

// dst = src + value.
inline void AddC(const float* src, float value, float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i] + value;
}
inline void AddC(const double* src, double value, double* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i] + value;
}

// dst = src * src; the in-place form squares srcDst.
inline void Sqr(const float* src, float* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i] * src[i];
}
inline void Sqr(const double* src, double* dst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) dst[i] = src[i] * src[i];
}
inline void SqrInPlace(float* srcDst, int32_t n) { Sqr(srcDst, srcDst, n); }
inline void SqrInPlace(double* srcDst, int32_t n) { Sqr(srcDst, srcDst, n); }

// srcDst += a * b (the product rounded before the addition).
inline void AddProduct(const float* a, const float* b, float* srcDst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) srcDst[i] += a[i] * b[i];
}
inline void AddProduct(const double* a, const double* b, double* srcDst, int32_t n) {
    for (int32_t i = 0; i < n; ++i) srcDst[i] += a[i] * b[i];
}

// Accurate sum: float elements are summed in double and the total rounded
// once; double elements use a compensated (Neumaier) sum. 0 for n <= 0.
inline float Sum(const float* src, int32_t n) {
    double lanes[4] = {0.0, 0.0, 0.0, 0.0};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int32_t k = 0; k < 4; ++k) lanes[k] += static_cast<double>(src[i + k]);
    double total = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (; i < n; ++i) total += static_cast<double>(src[i]);
    return static_cast<float>(total);
}
inline double Sum(const double* src, int32_t n) {
    double total = 0.0, compensation = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double x = src[i];
        const double t = total + x;
        if ((total < 0 ? -total : total) >= (x < 0 ? -x : x))
            compensation += (total - t) + x;
        else
            compensation += (x - t) + total;
        total = t;
    }
    return total + compensation;
}

// Sum of a[i] * b[i]; float products are formed and summed in double.
inline float Dot(const float* a, const float* b, int32_t n) {
    double lanes[4] = {0.0, 0.0, 0.0, 0.0};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int32_t k = 0; k < 4; ++k) lanes[k] += static_cast<double>(a[i + k]) * static_cast<double>(b[i + k]);
    double total = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (; i < n; ++i) total += static_cast<double>(a[i]) * static_cast<double>(b[i]);
    return static_cast<float>(total);
}
inline double Dot(const double* a, const double* b, int32_t n) {
    double lanes[4] = {0.0, 0.0, 0.0, 0.0};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int32_t k = 0; k < 4; ++k) lanes[k] += a[i + k] * b[i + k];
    double total = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (; i < n; ++i) total += a[i] * b[i];
    return total;
}

// In place, srcDst[i] = f(srcDst[i]).
namespace detail {
template <typename T, typename F>
inline void MapInPlace(T* srcDst, int32_t n, F f) {
    for (int32_t i = 0; i < n; ++i) srcDst[i] = f(srcDst[i]);
}
}  // namespace detail

// Lower threshold in place: x = x < level ? level : x. NaN passes unchanged.
inline void ThresholdLTInPlace(float level, float* srcDst, int32_t n) {
    detail::MapInPlace(srcDst, n, [level](float x) { return x < level ? level : x; });
}
inline void ThresholdLTInPlace(double level, double* srcDst, int32_t n) {
    detail::MapInPlace(srcDst, n, [level](double x) { return x < level ? level : x; });
}

// Upper threshold in place: x = x > level ? level : x. NaN passes unchanged.
inline void ThresholdGTInPlace(float level, float* srcDst, int32_t n) {
    detail::MapInPlace(srcDst, n, [level](float x) { return x > level ? level : x; });
}
inline void ThresholdGTInPlace(double level, double* srcDst, int32_t n) {
    detail::MapInPlace(srcDst, n, [level](double x) { return x > level ? level : x; });
}

// Largest (smallest) element and the index of its first occurrence. NaN
// elements never win a comparison, so they are skipped unless the first
// element is NaN. For n <= 0: returns 0 and sets the index to -1.
namespace detail {
template <typename T, typename Better>
inline T ExtremeIndex(const T* src, int32_t n, int32_t* index, Better better) {
    if (n <= 0) {
        if (index) *index = -1;
        return T(0);
    }
    T best = src[0];
    int32_t at = 0;
    for (int32_t i = 1; i < n; ++i) {
        if (better(src[i], best)) {
            best = src[i];
            at = i;
        }
    }
    if (index) *index = at;
    return best;
}
}  // namespace detail
inline float MaxIndex(const float* src, int32_t n, int32_t* index) {
    return detail::ExtremeIndex(src, n, index, [](float x, float best) { return x > best; });
}
inline double MaxIndex(const double* src, int32_t n, int32_t* index) {
    return detail::ExtremeIndex(src, n, index, [](double x, double best) { return x > best; });
}
inline float MinIndex(const float* src, int32_t n, int32_t* index) {
    return detail::ExtremeIndex(src, n, index, [](float x, float best) { return x < best; });
}
inline double MinIndex(const double* src, int32_t n, int32_t* index) {
    return detail::ExtremeIndex(src, n, index, [](double x, double best) { return x < best; });
}

// Square root, natural logarithm and exponential per element, in place (IEEE
// results: sqrt of a negative and ln of a negative give NaN, ln 0 gives -inf).
// The square root is the processor's, which is correctly rounded at any
// width: written with the vector instruction, because std::sqrt keeps every
// element on the scalar path that may set errno for a negative argument (the
// value is the same; errno is left alone here).
inline void SqrtInPlace(float* srcDst, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_ps(srcDst + i, _mm_sqrt_ps(_mm_loadu_ps(srcDst + i)));
    for (; i < n; ++i) srcDst[i] = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(srcDst[i])));
}
inline void SqrtInPlace(double* srcDst, int32_t n) {
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) _mm_storeu_pd(srcDst + i, _mm_sqrt_pd(_mm_loadu_pd(srcDst + i)));
    for (; i < n; ++i) {
        const __m128d x = _mm_set_sd(srcDst[i]);
        srcDst[i] = _mm_cvtsd_f64(_mm_sqrt_sd(x, x));
    }
}
inline void LnInPlace(float* srcDst, int32_t n) {
    detail::MapInPlace(srcDst, n, [](float x) { return std::log(x); });
}
inline void LnInPlace(double* srcDst, int32_t n) {
    detail::MapInPlace(srcDst, n, [](double x) { return std::log(x); });
}
inline void ExpInPlace(float* srcDst, int32_t n) {
    detail::MapInPlace(srcDst, n, [](float x) { return std::exp(x); });
}
inline void ExpInPlace(double* srcDst, int32_t n) {
    detail::MapInPlace(srcDst, n, [](double x) { return std::exp(x); });
}

// Sine, and sine with cosine, of angles in radians. Angles up to 2^20 in
// magnitude are reduced to [-pi/4, pi/4] in double precision (a two-part
// pi/2, exact for every quadrant count there) and evaluated by polynomials in
// double, rounded once to float: within one float rounding (plus 1e-11) of
// the exact value, and the same bits on every build and at every position of
// a block (elementwise IEEE arithmetic, no contraction). Larger angles,
// infinities and NaN take the library call in double.
namespace detail {
inline constexpr double kSinPolynomialLimit = 1048576.0;
inline constexpr int32_t kSinChunk = 64;

// Taylor series on [-pi/4, pi/4]: truncation below 1e-11.
inline double SinPolynomial(double r) {
    const double z = r * r;
    return r + r * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (1.0 / 362880 + z * (-1.0 / 39916800)))));
}
inline double CosPolynomial(double r) {
    const double z = r * r;
    return 1.0 + z * (-0.5 + z * (1.0 / 24 +
                                  z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 + z * (1.0 / 479001600))))));
}

// The sine of n <= kSinChunk angles, and with kCosine their cosine too,
// from one reduction and one pair of polynomials. The quadrant picks +-sin or
// +-cos of the reduced angle by arithmetic on its remainder e in -2..2 (the
// exact weights cos(pi e / 2) = 1 - |e| and sin(pi e / 2) = e (2 - |e|)), so
// the loop has no branch and vectorises. sine or cosine may be angle.
template <bool kCosine>
inline void SinCosChunk(const float* angle, float* sine, float* cosine, int32_t n) {
    constexpr double kRound = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
    constexpr double kPiHalfHigh = 1.57079632673412561417;
    constexpr double kPiHalfLow = 6.07710050650619224932e-11;
    float keep[kSinChunk];
    for (int32_t i = 0; i < n; ++i) keep[i] = angle[i];
    for (int32_t i = 0; i < n; ++i) {
        // Out-of-range angles give garbage here (never undefined behaviour)
        // and are replaced below.
        const double x = keep[i];
        const double k = (x * 0.63661977236758134308 + kRound) - kRound;
        const double r = (x - k * kPiHalfHigh) - k * kPiHalfLow;
        const double e = k - 4.0 * ((k * 0.25 + kRound) - kRound);
        const double m = std::fabs(e);
        const double s = SinPolynomial(r), c = CosPolynomial(r);
        const double wSin = 1.0 - m, wCos = e * (2.0 - m);
        sine[i] = static_cast<float>(wSin * s + wCos * c);
        // cos x = sin(x + pi/2): the weights of e + 1.
        if constexpr (kCosine) cosine[i] = static_cast<float>(wSin * c - wCos * s);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (!(std::fabs(keep[i]) <= kSinPolynomialLimit)) {
            const double x = keep[i];
            sine[i] = static_cast<float>(std::sin(x));
            if constexpr (kCosine) cosine[i] = static_cast<float>(std::cos(x));
        }
    }
}
}  // namespace detail

inline void SinInPlace(float* srcDst, int32_t n) {
    for (int32_t i = 0; i < n; i += detail::kSinChunk) {
        const int32_t m = n - i < detail::kSinChunk ? n - i : detail::kSinChunk;
        detail::SinCosChunk<false>(srcDst + i, srcDst + i, nullptr, m);
    }
}
// sine and cosine may not overlap each other; either may be angle.
inline void SinCos(const float* angle, float* sine, float* cosine, int32_t n) {
    for (int32_t i = 0; i < n; i += detail::kSinChunk) {
        const int32_t m = n - i < detail::kSinChunk ? n - i : detail::kSinChunk;
        detail::SinCosChunk<true>(angle + i, sine + i, cosine + i, m);
    }
}

KVEC_VECTORIZE_END
}  // namespace KVEC_BUILD_NAMESPACE
}  // namespace KVec
