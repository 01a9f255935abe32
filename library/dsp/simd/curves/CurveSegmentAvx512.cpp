// AVX-512 build of the curve-segment kernels, compiled with the AVX-512
// flags. Each kind's formula is written once over the lane helpers
// (LanesAvx512.h) and run in the steps its kernel takes:
//  - float kinds evaluated in float (quadratic, staircase, square wave,
//    sawtooth, triangle, power, sine): 16-lane steps (after 64- or 16-float
//    blocks), 8-lane steps, then one at a time; the power and sine loops
//    halve from 16 to 8 to 4 lanes and call the C library for the last 0 to
//    3 elements;
//  - float kinds evaluated in double (square-root-mapped quadratic, cubic,
//    quartic, two-piece quartic): 8-lane double steps, two of them per
//    16-float block in the ramps;
//  - double kinds: blocks of 32 as four 8-lane steps (or plain 8-lane steps),
//    then one at a time; power and sine halve from 8 to 4 to 2 lanes.
// Ramp positions are formed in double: a stage that starts at element i0
// seeds its lanes k*step + x0 from x0 = i0*step + start (each fused), and
// each later step adds its lane count times step. Horner steps are fused.
// The power and sine use the inline approximations of ApproxAvx2.h (internal
// linkage) on 256-bit halves. The two-piece power curve calls the C
// library's pow for every element, as every build does.
//
// Slot calls go through the base-compiled helpers of CurveSegmentBuilds.h;
// only builtins, intrinsics and functions compiled elsewhere are called.
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/approximations/ApproxAvx2.h"
#include "dsp/simd/curves/CurveSegmentBuilds.h"
#include "dsp/simd/lanes/LanesAvx512.h"

namespace SimdKernels {

namespace {

using namespace lanes;

// ---- the approximations on every register width ----

inline __m256 Zext(__m128 v) { return _mm256_zextps128_ps256(v); }
inline __m256d Zext(__m128d v) { return _mm256_zextpd128_pd256(v); }
inline __m256d LowPd(__m512d v) { return _mm512_maskz_extractf64x4_pd(kAll8, v, 0); }
inline __m256d HighPd(__m512d v) { return _mm512_maskz_extractf64x4_pd(kAll8, v, 1); }
inline __m512d JoinPd(__m256d lo, __m256d hi) {
    return _mm512_maskz_insertf64x4(kAll8, _mm512_castpd256_pd512(lo), hi, 1);
}

inline float Pow(float b, float e) { return __builtin_powf(b, e); }
inline __m128 Pow(__m128 b, __m128 e) { return _mm256_castps256_ps128(approx::ApproxPowF32(Zext(b), Zext(e))); }
inline __m256 Pow(__m256 b, __m256 e) { return approx::ApproxPowF32(b, e); }
inline __m512 Pow(__m512 b, __m512 e) {
    return Join(approx::ApproxPowF32(Low(b), Low(e)), approx::ApproxPowF32(High(b), High(e)));
}
inline double Pow(double b, double e) { return __builtin_pow(b, e); }
inline __m128d Pow(__m128d b, __m128d e) { return _mm256_castpd256_pd128(approx::ApproxPowF64(Zext(b), Zext(e))); }
inline __m256d Pow(__m256d b, __m256d e) { return approx::ApproxPowF64(b, e); }
inline __m512d Pow(__m512d b, __m512d e) {
    return JoinPd(approx::ApproxPowF64(LowPd(b), LowPd(e)), approx::ApproxPowF64(HighPd(b), HighPd(e)));
}

inline float Sin(float w) { return __builtin_sinf(w); }
inline __m128 Sin(__m128 w) { return _mm256_castps256_ps128(approx::ApproxSinF32(Zext(w))); }
inline __m256 Sin(__m256 w) { return approx::ApproxSinF32(w); }
inline __m512 Sin(__m512 w) { return Join(approx::ApproxSinF32(Low(w)), approx::ApproxSinF32(High(w))); }
inline double Sin(double w) { return __builtin_sin(w); }
inline __m128d Sin(__m128d w) { return _mm256_castpd256_pd128(approx::ApproxSinF64(Zext(w))); }
inline __m256d Sin(__m256d w) { return approx::ApproxSinF64(w); }
inline __m512d Sin(__m512d w) { return JoinPd(approx::ApproxSinF64(LowPd(w)), approx::ApproxSinF64(HighPd(w))); }

// ---- truncations through a signed 32-bit integer (out of range and NaN
// give the integer indefinite, -2^31) ----

inline int32_t Trunc32(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t Trunc32(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
inline __m128i Trunc32(__m128 v) { return _mm_cvttps_epi32(v); }
inline __m256i Trunc32(__m256 v) { return _mm256_cvttps_epi32(v); }
inline __m512i Trunc32(__m512 v) { return _mm512_maskz_cvttps_epi32(kAll16, v); }
inline __m128i Trunc32(__m256d v) { return _mm256_cvttpd_epi32(v); }
inline __m256i Trunc32(__m512d v) { return _mm512_maskz_cvttpd_epi32(kAll8, v); }
inline __m128i Trunc32(__m128d v) { return _mm_cvttpd_epi32(v); }

// The staircase's whole steps: the integer conversion in the vector steps,
// the floating-point truncation one at a time.
inline float WholeSteps(float v) { return __builtin_truncf(v); }
inline double WholeSteps(double v) { return __builtin_trunc(v); }
inline __m128 WholeSteps(__m128 v) { return _mm_cvtepi32_ps(Trunc32(v)); }
inline __m256 WholeSteps(__m256 v) { return _mm256_cvtepi32_ps(Trunc32(v)); }
inline __m512 WholeSteps(__m512 v) { return _mm512_maskz_cvtepi32_ps(kAll16, Trunc32(v)); }
inline __m128d WholeSteps(__m128d v) { return _mm_cvtepi32_pd(Trunc32(v)); }
inline __m256d WholeSteps(__m256d v) { return _mm256_cvtepi32_pd(Trunc32(v)); }
inline __m512d WholeSteps(__m512d v) { return _mm512_maskz_cvtepi32_pd(kAll8, Trunc32(v)); }

// Lanes whose truncated index is odd.
inline bool Odd(float v) { return (Trunc32(v) & 1) != 0; }
inline bool Odd(double v) { return (Trunc32(v) & 1) != 0; }
inline __mmask8 Odd(__m256 v) { return _mm256_test_epi32_mask(Trunc32(v), _mm256_set1_epi32(1)); }
inline __mmask16 Odd(__m512 v) { return _mm512_test_epi32_mask(Trunc32(v), _mm512_set1_epi32(1)); }
inline __mmask8 Odd(__m512d v) { return _mm256_test_epi32_mask(Trunc32(v), _mm256_set1_epi32(1)); }

// Whether V is one element (the tails of the quartic round apart).
template <class V>
constexpr bool kScalar = sizeof(V) <= 8;

// ---- the kinds, over the precision T they compute in ----

template <class T>
struct Quadratic {
    explicit Quadratic(const double* r) : a(T(r[0])), b(T(r[1])), c(T(r[2])) {}
    template <class V>
    V operator()(V x) const {
        return Fma(Fma(Splat<V>(a), x, Splat<V>(b)), x, Splat<V>(c));
    }
    T a, b, c;
};

// u = s sqrt(max(r1 x + r0, 0)) + u0 (a NaN radicand counts as 0), then the
// quadratic in u.
struct RootQuadratic {
    explicit RootQuadratic(const double* r) : a(r[0]), b(r[1]), c(r[2]), u0(r[5]), r0(r[6]), r1(r[7]), s(r[8]) {}
    template <class V>
    V operator()(V x) const {
        const V t = Max(Fma(Splat<V>(r1), x, Splat<V>(r0)), Splat<V>(0.0));
        const V u = Fma(Splat<V>(s), Sqrt(t), Splat<V>(u0));
        return Fma(Fma(Splat<V>(a), u, Splat<V>(b)), u, Splat<V>(c));
    }
    double a, b, c, u0, r0, r1, s;
};

struct Cubic {
    explicit Cubic(const double* r) : a(r[0]), b(r[1]), c(r[2]), d(r[3]) {}
    template <class V>
    V operator()(V x) const {
        return Fma(Fma(Fma(Splat<V>(a), x, Splat<V>(b)), x, Splat<V>(c)), x, Splat<V>(d));
    }
    double a, b, c, d;
};

// The quartic of the shifted position w: w2 (q4 w2 + q3 w + q2) + (q1 w + q0),
// the last step fused; the vector steps fuse the inner ones too.
struct Quartic {
    explicit Quartic(const double* r) : o(r[0]), q4(r[1]), q3(r[2]), q2(r[3]), q1(r[4]), q0(r[5]) {}
    template <class V>
    V OfShifted(V w) const {
        const V w2 = w * w;
        if constexpr (kScalar<V>) {
            const double h = (q4 * w2 + q3 * w) + q2;
            const double l = q1 * w + q0;
            return __builtin_fma(w2, h, l);
        } else {
            const V h = Fma(Splat<V>(q4), w2, Fma(Splat<V>(q3), w, Splat<V>(q2)));
            const V l = Fma(Splat<V>(q1), w, Splat<V>(q0));
            return Fma(w2, h, l);
        }
    }
    template <class V>
    V operator()(V x) const {
        return OfShifted(x + Splat<V>(o));
    }
    double o, q4, q3, q2, q1, q0;
};

// Two quartics: the second from x = T on (a NaN position gives NaN either
// way); the vector steps evaluate both and select by lane.
struct SplitQuartic {
    explicit SplitQuartic(const double* r) : first(r), second(r + 6), split(r[12]) {}
    template <class V>
    V operator()(V x) const {
        if constexpr (kScalar<V>)
            return x < split ? first(x) : second(x);
        else
            return Blend(Less(x, Splat<V>(split)), second(x), first(x));
    }
    Quartic first, second;
    double split;
};

// b = (x + o) k; v = max(1 - b^e1, 0) (NaN counts as 0); y = (1 - v^e2) r + c.
template <class T>
struct PowerCurve {
    explicit PowerCurve(const double* p) : o(T(p[0])), k(T(p[1])), c(T(p[2])), r(T(p[3])), e1(T(p[4])), e2(T(p[5])) {}
    template <class V>
    V operator()(V x) const {
        const V one = Splat<V>(T(1));
        const V b = (x + Splat<V>(o)) * Splat<V>(k);
        const V v = Max(one - Pow(b, Splat<V>(e1)), Splat<V>(T(0)));
        return Fma(one - Pow(v, Splat<V>(e2)), Splat<V>(r), Splat<V>(c));
    }
    T o, k, c, r, e1, e2;
};

template <class T>
struct Staircase {
    explicit Staircase(const double* p) : x0(T(p[1])), c(T(p[2])), s(T(p[4])), h(T(p[5])) {}
    template <class V>
    V operator()(V x) const {
        return Fma(WholeSteps((x - Splat<V>(x0)) * Splat<V>(s)), Splat<V>(h), Splat<V>(c));
    }
    T x0, c, s, h;
};

// The level by the lowest bit of trunc((x - x0) s).
template <class T>
struct Square {
    explicit Square(const double* p) : x0(T(p[1])), l0(T(p[2])), l1(T(p[3])), s(T(p[5])) {}
    template <class V>
    V operator()(V x) const {
        return Blend(Odd((x - Splat<V>(x0)) * Splat<V>(s)), Splat<V>(l0), Splat<V>(l1));
    }
    T x0, l0, l1, s;
};

template <class T>
struct Sawtooth {
    explicit Sawtooth(const double* p) : x0(T(p[1])), c(T(p[2])), h(T(p[3])), s(T(p[4])) {}
    template <class V>
    V operator()(V x) const {
        const V t = (x - Splat<V>(x0)) * Splat<V>(s);
        return Fma(t - Floor(t), Splat<V>(h), Splat<V>(c));
    }
    T x0, c, h, s;
};

template <class T>
struct Triangle {
    explicit Triangle(const double* p) : x0(T(p[1])), c(T(p[2])), h(T(p[3])), s(T(p[5])) {}
    template <class V>
    V operator()(V x) const {
        const V one = Splat<V>(T(1));
        const V t = (x - Splat<V>(x0)) * Splat<V>(s);
        const V u = Fma(Splat<V>(T(2)), t - Floor(t), -one);
        return Fma(one - Abs(u), Splat<V>(h), Splat<V>(c));
    }
    T x0, c, h, s;
};

// sin((x - x0) w - pi/2) a + c, with pi/2 nearest in the precision.
template <class T>
struct SineCurve {
    explicit SineCurve(const double* p) : x0(T(p[1])), w(T(p[5])), c(T(p[2])), a(T(p[3])) {}
    template <class V>
    V operator()(V x) const {
        const T quarter = sizeof(T) == 4 ? T(1.5707963705062866) : T(1.5707963267948966);
        const V theta = Fma(x - Splat<V>(x0), Splat<V>(w), Splat<V>(-quarter));
        return Fma(Sin(theta), Splat<V>(a), Splat<V>(c));
    }
    T x0, w, c, a;
};

// ---- loop shapes ----

// Float ramp evaluated in float: blocks of Block (64 or 16), 8-lane steps,
// one at a time; each double position rounded to float first.
template <int Block, class F>
inline void RampInFloat(const F& f, float* out, double start, double step, int32_t n) {
    RampSteps<Block, true>(n, start, step, [&](int32_t i, const auto& x) { Store(out + i, f(Narrow(x))); });
}

// Float ramp evaluated in double: 16-float blocks as two 8-lane double
// steps, one 8-lane step, one at a time; the value rounded on the store.
inline __m512 EvalNarrow(const auto& f, const Wide16& x) { return Join(Narrow(f(x.lo)), Narrow(f(x.hi))); }
inline __m256 EvalNarrow(const auto& f, __m512d x) { return Narrow(f(x)); }
inline float EvalNarrow(const auto& f, double x) { return Narrow(f(x)); }
template <class F>
inline void RampInDouble(const F& f, float* out, double start, double step, int32_t n) {
    RampSteps<16, true>(n, start, step, [&](int32_t i, const auto& x) { Store(out + i, EvalNarrow(f, x)); });
}

// Float positions evaluated in float: Block/8/1.
template <int Block, class F>
inline void AtInFloat(const F& f, float* out, const float* in, int32_t n) {
    Steps<Block, true>(n, [&](int32_t i, auto v) {
        using V = decltype(v);
        Store(out + i, f(Load<V>(in + i)));
    });
}

// Float positions widened to double: blocks of Block (32 or 8) as 8-lane
// steps, then one at a time.
template <int Block, class F>
inline void AtInDouble(const F& f, float* out, const float* in, int32_t n) {
    int32_t i = 0;
    for (; i + Block <= n; i += Block)
        for (int32_t k = 0; k < Block; k += 8) Store(out + i + k, Narrow(f(Widen(Load<__m256>(in + i + k)))));
    for (; i < n; ++i) out[i] = Narrow(f(Widen(in[i])));
}

// Double ramp: blocks of Block as 8-lane steps seeded k*step + start and
// advanced by 8*step, then one at a time from i*step + start.
template <int Block, class F>
inline void RampF64(const F& f, double* out, double start, double step, int32_t n) {
    if (n <= 0) return;
    int32_t i = 0;
    if (n >= Block) {
        __m512d x = RampSeeds(start, step, 0.0);
        const __m512d inc = _mm512_set1_pd(8.0 * step);
        for (; i + Block <= n; i += Block)
            for (int32_t k = 0; k < Block; k += 8) {
                Store(out + i + k, f(x));
                x = _mm512_add_pd(x, inc);
            }
    }
    double x = RampBase(start, step, i);
    for (; i < n; ++i) {
        out[i] = f(x);
        x += step;
    }
}

template <int Block, class F>
inline void AtF64(const F& f, double* out, const double* in, int32_t n) {
    StepsF64<Block>(n, [&](int32_t i, auto v) {
        using V = decltype(v);
        Store(out + i, f(Load<V>(in + i)));
    });
}

// The loops of the power and sine kinds: halving steps, the last elements
// through the C library (the scalar form of the formula).
template <class F>
inline void HalvingLoop(const F& f, float* out, const float* in, int32_t n) {
    HalvingF32(
        n, [&](int32_t i, auto v) { Store(out + i, f(Load<decltype(v)>(in + i))); },
        [&](int32_t i) { out[i] = f(in[i]); });
}
template <class F>
inline void HalvingLoop(const F& f, double* out, const double* in, int32_t n) {
    HalvingF64(
        n, [&](int32_t i, auto v) { Store(out + i, f(Load<decltype(v)>(in + i))); },
        [&](int32_t i) { out[i] = f(in[i]); });
}

// The ramps that lay their positions out first (through the fill kernel's
// slot, or start alone for a step below 1e-10 or NaN) and map them in place.
template <class F, class Out>
inline void LaidOutRamp(const F& f, Out* out, double start, double step, int32_t n) {
    if (n <= 0) return;
    if (__builtin_fabs(step) >= 1e-10) {
        detail::CallFillRamp(out, n, start, step);
    } else {
        const Out v = static_cast<Out>(start);
        for (int32_t i = 0; i < n; ++i) out[i] = v;
    }
    f(out, out, n);
}

// The two-piece power curve: the C library's pow for every element, in
// double, the first curve below x = T.
template <class Out>
inline void SplitPower(const double* record, Out* out, const Out* in, int32_t n) {
    const PowerCurve<double> first(record), second(record + 6);
    const double split = record[12];
    for (int32_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(in[i]);
        out[i] = static_cast<Out>(split > x ? first(x) : second(x));
    }
}

}  // namespace

// ---- linear ----

void VectorF32_51_Avx512(const double* record, float* output, double start, double step, int32_t count) {
    const double c0 = record[1], c1 = record[2];
    RampSteps<64, true>(count, __builtin_fma(c1, start, c0), c1 * step,
                        [&](int32_t i, const auto& v) { Store(output + i, Narrow(v)); });
}

void CurveSegmentF64_01_Avx512(const double* record, double* output, double start, double step, int32_t count) {
    const double c0 = record[1], c1 = record[2];
    RampF64<32>([](auto v) { return v; }, output, __builtin_fma(c1, start, c0), c1 * step, count);
}

// The linear segments at given x keep their AVX2 build above level 8; these
// entry points only keep the table of builds complete.
void CurveSegmentF32_01_Avx512(const double* record, float* output, const float* input, int32_t count) {
    CurveSegmentF32_01_Avx2(record, output, input, count);
}
void CurveSegmentF64_02_Avx512(const double* record, double* output, const double* input, int32_t count) {
    CurveSegmentF64_02_Avx2(record, output, input, count);
}

// ---- quadratic, square-root-mapped quadratic, cubic ----

void CurveSegmentF32_02_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    RampInFloat<64>(Quadratic<float>(r), o, s, d, n);
}
void CurveSegmentF32_03_Avx512(const double* r, float* o, const float* x, int32_t n) {
    AtInFloat<64>(Quadratic<float>(r), o, x, n);
}
void CurveSegmentF32_04_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    RampInDouble(RootQuadratic(r), o, s, d, n);
}
void CurveSegmentF32_05_Avx512(const double* r, float* o, const float* x, int32_t n) {
    AtInDouble<8>(RootQuadratic(r), o, x, n);
}
void CurveSegmentF32_06_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    RampInDouble(Cubic(r), o, s, d, n);
}
void CurveSegmentF32_07_Avx512(const double* r, float* o, const float* x, int32_t n) {
    AtInDouble<32>(Cubic(r), o, x, n);
}
void CurveSegmentF64_03_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    RampF64<32>(Quadratic<double>(r), o, s, d, n);
}
void CurveSegmentF64_04_Avx512(const double* r, double* o, const double* x, int32_t n) {
    AtF64<32>(Quadratic<double>(r), o, x, n);
}
void CurveSegmentF64_05_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    RampF64<8>(RootQuadratic(r), o, s, d, n);
}
void CurveSegmentF64_06_Avx512(const double* r, double* o, const double* x, int32_t n) {
    AtF64<8>(RootQuadratic(r), o, x, n);
}
void CurveSegmentF64_07_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    RampF64<32>(Cubic(r), o, s, d, n);
}
void CurveSegmentF64_08_Avx512(const double* r, double* o, const double* x, int32_t n) { AtF64<32>(Cubic(r), o, x, n); }

// ---- quartic and two-piece quartic (the ramps run over w = x + o, with o
// added to the start once) ----

void CurveSegmentF32_08_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    const Quartic q(r);
    RampInDouble([&q](auto w) { return q.OfShifted(w); }, o, s + q.o, d, n);
}
void CurveSegmentF32_09_Avx512(const double* r, float* o, const float* x, int32_t n) {
    AtInDouble<32>(Quartic(r), o, x, n);
}
void CurveSegmentF32_10_Avx512(const double* r, float* o, const float* x, int32_t n) {
    AtInDouble<8>(SplitQuartic(r), o, x, n);
}
void CurveSegmentF64_09_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    const Quartic q(r);
    RampF64<32>([&q](auto w) { return q.OfShifted(w); }, o, s + q.o, d, n);
}
void CurveSegmentF64_10_Avx512(const double* r, double* o, const double* x, int32_t n) {
    AtF64<32>(Quartic(r), o, x, n);
}
void CurveSegmentF64_11_Avx512(const double* r, double* o, const double* x, int32_t n) {
    AtF64<8>(SplitQuartic(r), o, x, n);
}

// ---- power curve ----

namespace {
void PowerCurveLoopF32_Avx512(const PowerCurve<float>& f, float* out, const float* in, int32_t n) {
    HalvingLoop(f, out, in, n);
}
void PowerCurveLoopF64_Avx512(const PowerCurve<double>& f, double* out, const double* in, int32_t n) {
    HalvingLoop(f, out, in, n);
}
}  // namespace

void CurveSegmentF32_11_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    const PowerCurve<float> f(r);
    LaidOutRamp([&f](float* out, const float* in, int32_t m) { PowerCurveLoopF32_Avx512(f, out, in, m); }, o, s, d, n);
}
void CurveSegmentF32_12_Avx512(const double* r, float* o, const float* x, int32_t n) {
    PowerCurveLoopF32_Avx512(PowerCurve<float>(r), o, x, n);
}
void CurveSegmentF32_13_Avx512(const double* r, float* o, const float* x, int32_t n) { SplitPower(r, o, x, n); }
void CurveSegmentF64_12_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    const PowerCurve<double> f(r);
    LaidOutRamp([&f](double* out, const double* in, int32_t m) { PowerCurveLoopF64_Avx512(f, out, in, m); }, o, s, d,
                n);
}
void CurveSegmentF64_13_Avx512(const double* r, double* o, const double* x, int32_t n) {
    PowerCurveLoopF64_Avx512(PowerCurve<double>(r), o, x, n);
}
void CurveSegmentF64_14_Avx512(const double* r, double* o, const double* x, int32_t n) { SplitPower(r, o, x, n); }

// ---- staircase and square wave ----

void CurveSegmentF32_14_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    const Staircase<float> f(r);
    LaidOutRamp([&f](float* out, const float* in, int32_t m) { HalvingLoop(f, out, in, m); }, o, s, d, n);
}
void CurveSegmentF32_15_Avx512(const double* r, float* o, const float* x, int32_t n) {
    HalvingLoop(Staircase<float>(r), o, x, n);
}
void CurveSegmentF64_15_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    const Staircase<double> f(r);
    LaidOutRamp([&f](double* out, const double* in, int32_t m) { HalvingLoop(f, out, in, m); }, o, s, d, n);
}
void CurveSegmentF64_16_Avx512(const double* r, double* o, const double* x, int32_t n) {
    HalvingLoop(Staircase<double>(r), o, x, n);
}
void CurveSegmentF32_16_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    RampInFloat<16>(Square<float>(r), o, s, d, n);
}
void CurveSegmentF32_17_Avx512(const double* r, float* o, const float* x, int32_t n) {
    AtInFloat<16>(Square<float>(r), o, x, n);
}
void CurveSegmentF64_17_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    RampF64<32>(Square<double>(r), o, s, d, n);
}
void CurveSegmentF64_18_Avx512(const double* r, double* o, const double* x, int32_t n) {
    AtF64<32>(Square<double>(r), o, x, n);
}

// ---- sawtooth and triangle ----

void CurveSegmentF32_18_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    RampInFloat<64>(Sawtooth<float>(r), o, s, d, n);
}
void CurveSegmentF32_19_Avx512(const double* r, float* o, const float* x, int32_t n) {
    AtInFloat<64>(Sawtooth<float>(r), o, x, n);
}
void CurveSegmentF32_20_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    RampInFloat<64>(Triangle<float>(r), o, s, d, n);
}
void CurveSegmentF32_21_Avx512(const double* r, float* o, const float* x, int32_t n) {
    AtInFloat<64>(Triangle<float>(r), o, x, n);
}
void CurveSegmentF64_19_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    RampF64<32>(Sawtooth<double>(r), o, s, d, n);
}
void CurveSegmentF64_20_Avx512(const double* r, double* o, const double* x, int32_t n) {
    AtF64<32>(Sawtooth<double>(r), o, x, n);
}
void CurveSegmentF64_21_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    RampF64<32>(Triangle<double>(r), o, s, d, n);
}
void CurveSegmentF64_22_Avx512(const double* r, double* o, const double* x, int32_t n) {
    AtF64<32>(Triangle<double>(r), o, x, n);
}

// ---- sine ----

namespace {
void SineCurveLoopF32_Avx512(const SineCurve<float>& f, float* out, const float* in, int32_t n) {
    HalvingLoop(f, out, in, n);
}
void SineCurveLoopF64_Avx512(const SineCurve<double>& f, double* out, const double* in, int32_t n) {
    HalvingLoop(f, out, in, n);
}
}  // namespace

void CurveSegmentF32_22_Avx512(const double* r, float* o, double s, double d, int32_t n) {
    const SineCurve<float> f(r);
    LaidOutRamp([&f](float* out, const float* in, int32_t m) { SineCurveLoopF32_Avx512(f, out, in, m); }, o, s, d, n);
}
void CurveSegmentF32_23_Avx512(const double* r, float* o, const float* x, int32_t n) {
    SineCurveLoopF32_Avx512(SineCurve<float>(r), o, x, n);
}
void CurveSegmentF64_23_Avx512(const double* r, double* o, double s, double d, int32_t n) {
    const SineCurve<double> f(r);
    LaidOutRamp([&f](double* out, const double* in, int32_t m) { SineCurveLoopF64_Avx512(f, out, in, m); }, o, s, d, n);
}
void CurveSegmentF64_24_Avx512(const double* r, double* o, const double* x, int32_t n) {
    SineCurveLoopF64_Avx512(SineCurve<double>(r), o, x, n);
}

}  // namespace SimdKernels
