// AVX2 build of the float vector kernels, compiled with the AVX2 and FMA
// flags. Multiply-add pairs are fused where the kernels' declarations say so
// (one rounding, so results may differ from the base build in the last bit);
// every element of a kernel takes the same steps whether it falls in a vector
// turn or in the tail, so the plain loops below, which the compiler turns
// into 256-bit code, give what turns of 32 and a one-at-a-time tail give.
// Ramps walk double lanes of eight, as the vector ramps do. The kernels whose
// AVX2 form is their base loop (VectorF32LoopBodies.h) compile that loop here.
//
// Only builtins and intrinsics are used: no inline function of a shared
// header may be compiled for AVX2 (see SimdKernelTable.h).
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/vector/VectorF32Builds.h"
#include "dsp/simd/vector/VectorF32LoopBodies.h"
#include "dsp/simd/vector/VectorF32MovingSum.h"

namespace SimdKernels {

namespace {
struct Tag {};

KVEC_VECTORIZE_BEGIN

inline float Fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }
inline float Fl(double v) { return static_cast<float>(v); }

// The float ramp of the AVX2 builds, in double: for count >= Turn the lanes
// start at fma(k, step, start) (k = 0..7) and each further group of eight
// adds 8*step to the previous group's lanes; the elements after the last
// whole turn start again at fma(m, step, start) and add step one at a time.
// Calls use(i, value) per element and returns the value after the last.
template <int Turn, typename Use>
inline double WalkRamp(int32_t count, double start, double step, Use&& use) {
    static_assert(Turn % 8 == 0, "turns are whole groups of eight");
    if (count <= 0) return start;
    const int32_t whole = count / Turn * Turn;
    double tail = start;
    if (whole > 0) {
        tail = Fma(static_cast<double>(whole), step, start);
        const double d = 8.0 * step;
        double lanes[8];
        for (int k = 0; k < 8; ++k) lanes[k] = Fma(static_cast<double>(k), step, start);
        for (int32_t i = 0; i < whole; i += 8) {
            for (int k = 0; k < 8; ++k) use(i + k, lanes[k]);
            for (int k = 0; k < 8; ++k) lanes[k] += d;
        }
    }
    double v = tail;
    for (int32_t i = whole; i < count; ++i) {
        use(i, v);
        v += step;
    }
    return v;
}

// The same ramp for the float kernels, eight lanes at a time as two 4-lane
// double registers: body(i, ramp) gets the eight float ramp values of
// elements i .. i + 7 inside whole turns of 32, tail(i, value) the rest.
template <typename Body, typename Tail>
inline double RampTurns32(int32_t count, double start, double step, Body&& body, Tail&& tail) {
    if (count <= 0) return start;
    const int32_t whole = count / 32 * 32;
    if (whole > 0) {
        const __m256d d = _mm256_set1_pd(8.0 * step), s = _mm256_set1_pd(step), x = _mm256_set1_pd(start);
        __m256d lo = _mm256_fmadd_pd(_mm256_set_pd(3.0, 2.0, 1.0, 0.0), s, x);
        __m256d hi = _mm256_fmadd_pd(_mm256_set_pd(7.0, 6.0, 5.0, 4.0), s, x);
        for (int32_t i = 0; i < whole; i += 8) {
            body(i, _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo)));
            lo = _mm256_add_pd(lo, d);
            hi = _mm256_add_pd(hi, d);
        }
    }
    double v = Fma(static_cast<double>(whole), step, start);
    for (int32_t i = whole; i < count; ++i) {
        tail(i, Fl(v));
        v += step;
    }
    return v;
}

// The panorama matrix: out1 = c11 l + c12 r, out2 = c21 l + c22 r.
struct Matrix {
    float c11, c12, c21, c22;
};

// Constant coefficients: the products with (1 - |pan|) fused.
inline Matrix PanMatrixFused(float v, float p) {
    if (p < 0.0f) return {v, -v * p, 0.0f, Fma(v, p, v)};
    return {Fma(-p, v, v), 0.0f, p * v, v};
}

// One sample through a matrix: with accumulate two fused steps into the
// outputs, else the first product rounded and the second fused. Both inputs
// are read before either output is written.
template <bool Accumulate>
inline void Apply(float* out1, float* out2, const float* in1, const float* in2, const float* gain, int32_t i,
                  const Matrix& m) {
    float l = in1[i], r = in2[i];
    if (gain) {
        l = l * gain[i];
        r = r * gain[i];
    }
    if (Accumulate) {
        const float a = Fma(r, m.c12, Fma(l, m.c11, out1[i]));
        const float b = Fma(m.c22, r, Fma(m.c21, l, out2[i]));
        out1[i] = a;
        out2[i] = b;
    } else {
        const float a = Fma(r, m.c12, l * m.c11);
        const float b = Fma(m.c22, r, m.c21 * l);
        out1[i] = a;
        out2[i] = b;
    }
}

// Turns of eight: both inputs (and the gains) of a turn are loaded before
// either output is stored, so the outputs may be the inputs, crossed or not;
// the tail takes the same steps one element at a time.
template <bool Accumulate, bool WithGain>
inline void ApplyConstant(float* out1, float* out2, const float* in1, const float* in2, int32_t count, Matrix m,
                          const float* gain) {
    const __m256 c11 = _mm256_set1_ps(m.c11), c12 = _mm256_set1_ps(m.c12);
    const __m256 c21 = _mm256_set1_ps(m.c21), c22 = _mm256_set1_ps(m.c22);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256 l = _mm256_loadu_ps(in1 + i), r = _mm256_loadu_ps(in2 + i);
        if (WithGain) {
            const __m256 g = _mm256_loadu_ps(gain + i);
            l = _mm256_mul_ps(l, g);
            r = _mm256_mul_ps(r, g);
        }
        __m256 a, b;
        if (Accumulate) {
            a = _mm256_fmadd_ps(r, c12, _mm256_fmadd_ps(l, c11, _mm256_loadu_ps(out1 + i)));
            b = _mm256_fmadd_ps(c22, r, _mm256_fmadd_ps(c21, l, _mm256_loadu_ps(out2 + i)));
        } else {
            a = _mm256_fmadd_ps(r, c12, _mm256_mul_ps(l, c11));
            b = _mm256_fmadd_ps(c22, r, _mm256_mul_ps(c21, l));
        }
        _mm256_storeu_ps(out1 + i, a);
        _mm256_storeu_ps(out2 + i, b);
    }
    for (; i < count; ++i) Apply<Accumulate>(out1, out2, in1, in2, WithGain ? gain : nullptr, i, m);
}

template <bool Accumulate>
inline void ApplyConstant(float* out1, float* out2, const float* in1, const float* in2, int32_t count, Matrix m,
                          const float* gain) {
    if (gain)
        ApplyConstant<Accumulate, true>(out1, out2, in1, in2, count, m, gain);
    else
        ApplyConstant<Accumulate, false>(out1, out2, in1, in2, count, m, gain);
}

inline void ApplyConstant(float* out1, float* out2, const float* in1, const float* in2, int32_t count, Matrix m,
                          bool accumulate, const float* gain) {
    if (accumulate)
        ApplyConstant<true>(out1, out2, in1, in2, count, m, gain);
    else
        ApplyConstant<false>(out1, out2, in1, in2, count, m, gain);
}

// 0.5 / sqrt(0.5 w^2 + 0.5) from the processor's reciprocal square root
// estimate refined by one Newton step.
inline float NormalisedWidthScale(float width) {
    const float h = Fma(0.5f, width * width, 0.5f);
    const float y0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(h)));
    return ((y0 * -0.5f) * 0.5f) * Fma(h * y0, y0, -3.0f);
}

// The ramped panorama, with (Edge) or without the edge gain. Float ramps:
// lanes fma(k, step, start), each turn of eight adding fl(8 step); the tail
// from fma(m, step, start) one step at a time. Inside the turns the
// coefficients (1 +- pan) volume take two roundings, in the tail one.
template <bool Edge, bool Accumulate, bool WithGain>
void RampedPanOf(float* out1, float* out2, const float* in1, const float* in2, int32_t count, float v0, float dv,
                 float p0, float dp, float e0, float de, const float* gain) {
    const int32_t whole = count / 8 * 8;
    const __m256 k = _mm256_set_ps(7, 6, 5, 4, 3, 2, 1, 0);
    __m256 v = _mm256_fmadd_ps(k, _mm256_set1_ps(dv), _mm256_set1_ps(v0));
    __m256 p = _mm256_fmadd_ps(k, _mm256_set1_ps(dp), _mm256_set1_ps(p0));
    __m256 e = _mm256_fmadd_ps(k, _mm256_set1_ps(de), _mm256_set1_ps(e0));
    const __m256 v8 = _mm256_set1_ps(8.0f * dv), p8 = _mm256_set1_ps(8.0f * dp), e8 = _mm256_set1_ps(8.0f * de);
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    const __m256 sign = _mm256_set1_ps(-0.0f);
    for (int32_t i = 0; i < whole; i += 8) {
        const __m256 negative = _mm256_cmp_ps(p, zero, _CMP_LT_OQ);
        const __m256 c11 = _mm256_blendv_ps(_mm256_mul_ps(_mm256_sub_ps(one, p), v), v, negative);
        const __m256 c12 = _mm256_and_ps(negative, _mm256_mul_ps(_mm256_xor_ps(v, sign), p));
        const __m256 c21 = _mm256_andnot_ps(negative, _mm256_mul_ps(p, v));
        const __m256 c22 = _mm256_blendv_ps(v, _mm256_mul_ps(_mm256_add_ps(one, p), v), negative);
        __m256 l = _mm256_loadu_ps(in1 + i), r = _mm256_loadu_ps(in2 + i);
        if (WithGain) {
            const __m256 g = _mm256_loadu_ps(gain + i);
            l = _mm256_mul_ps(l, g);
            r = _mm256_mul_ps(r, g);
        }
        __m256 a, b;
        if (Edge) {
            const __m256 q = _mm256_fmadd_ps(_mm256_andnot_ps(sign, p), _mm256_sub_ps(e, one), one);
            const __m256 x = _mm256_fmadd_ps(r, c12, _mm256_mul_ps(l, c11));
            const __m256 y = _mm256_fmadd_ps(c22, r, _mm256_mul_ps(c21, l));
            if (Accumulate) {
                a = _mm256_fmadd_ps(q, x, _mm256_loadu_ps(out1 + i));
                b = _mm256_fmadd_ps(q, y, _mm256_loadu_ps(out2 + i));
            } else {
                a = _mm256_mul_ps(q, x);
                b = _mm256_mul_ps(q, y);
            }
        } else if (Accumulate) {
            a = _mm256_fmadd_ps(r, c12, _mm256_fmadd_ps(l, c11, _mm256_loadu_ps(out1 + i)));
            b = _mm256_fmadd_ps(c22, r, _mm256_fmadd_ps(c21, l, _mm256_loadu_ps(out2 + i)));
        } else {
            a = _mm256_fmadd_ps(r, c12, _mm256_mul_ps(l, c11));
            b = _mm256_fmadd_ps(c22, r, _mm256_mul_ps(c21, l));
        }
        _mm256_storeu_ps(out1 + i, a);
        _mm256_storeu_ps(out2 + i, b);
        v = _mm256_add_ps(v, v8);
        p = _mm256_add_ps(p, p8);
        e = _mm256_add_ps(e, e8);
    }
    float vt = Fma(static_cast<float>(whole), dv, v0);
    float pt = Fma(static_cast<float>(whole), dp, p0);
    float et = Fma(static_cast<float>(whole), de, e0);
    for (int32_t i = whole; i < count; ++i) {
        const Matrix m = PanMatrixFused(vt, pt);
        if (Edge) {
            const float q = Fma(__builtin_fabsf(pt), et - 1.0f, 1.0f);
            float l = in1[i], r = in2[i];
            if (WithGain) {
                l = l * gain[i];
                r = r * gain[i];
            }
            const float x = Fma(r, m.c12, l * m.c11);
            const float y = Fma(m.c22, r, m.c21 * l);
            if (Accumulate) {
                const float oa = Fma(q, x, out1[i]);
                const float ob = Fma(q, y, out2[i]);
                out1[i] = oa;
                out2[i] = ob;
            } else {
                out1[i] = q * x;
                out2[i] = q * y;
            }
        } else {
            Apply<Accumulate>(out1, out2, in1, in2, WithGain ? gain : nullptr, i, m);
        }
        vt += dv;
        pt += dp;
        et += de;
    }
}

template <bool Edge>
void RampedPan(float* out1, float* out2, const float* in1, const float* in2, int32_t count, float v0, float dv,
               float p0, float dp, float e0, float de, bool accumulate, const float* gain) {
    if (count <= 0) return;
    if (accumulate) {
        if (gain)
            RampedPanOf<Edge, true, true>(out1, out2, in1, in2, count, v0, dv, p0, dp, e0, de, gain);
        else
            RampedPanOf<Edge, true, false>(out1, out2, in1, in2, count, v0, dv, p0, dp, e0, de, gain);
    } else {
        if (gain)
            RampedPanOf<Edge, false, true>(out1, out2, in1, in2, count, v0, dv, p0, dp, e0, de, gain);
        else
            RampedPanOf<Edge, false, false>(out1, out2, in1, in2, count, v0, dv, p0, dp, e0, de, gain);
    }
}

}  // namespace

VEXHOLT_VECTOR_F32_LOOP_BUILD_SHARED(Avx2)

// The single-pass element-wise kernels in whole vectors of eight, the last
// part-vector through masked loads and stores (nothing is read or written
// past the block; the masked-off lanes compute on zeros and are dropped).
// Each element takes the operations of the base loop in its order, so the
// bits are the base build's (the fused ones fuse as declared); an output that
// is an input is read before it is written in every turn. The compiler's form
// of these loops spends about twice the instructions on set-up a call
// (overlap tests, a half-width pass, a one-by-one tail), which the short
// blocks of a chain pay again at every call.
namespace maps {

alignas(64) constexpr int32_t kFirstLanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};

// The mask of the first n lanes, n = 1 ... 7.
inline __m256i FirstLanes(int32_t n) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFirstLanes + 8 - n));
}

// step(i, load, store, keep) over the whole vectors of eight from element
// i = 0 on, then once over the masked part-vector left: load(p) reads the
// eight floats at p, store(p, v) writes them, keep(m) leaves of a lane mask
// m the lanes within the block (a whole vector's all; the part-vector's
// first ones). Every kernel's loop of whole vectors and its tail take one
// body so.
template <typename Step>
inline void Steps(int32_t count, Step step) {
    const auto load = [](const float* p) { return _mm256_loadu_ps(p); };
    const auto store = [](float* p, __m256 v) { _mm256_storeu_ps(p, v); };
    const auto all = [](__m256 m) { return m; };
    const int32_t whole = count & ~7;
    int32_t i = 0;
    for (; i < whole; i += 8) step(i, load, store, all);
    if (i < count) {
        const __m256i lanes = FirstLanes(count - i);
        step(
            i, [lanes](const float* p) { return _mm256_maskload_ps(p, lanes); },
            [lanes](float* p, __m256 v) { _mm256_maskstore_ps(p, lanes, v); },
            [lanes](__m256 m) { return _mm256_and_ps(_mm256_castsi256_ps(lanes), m); });
    }
}

// output = f(input).
template <typename F>
inline void Map(float* output, const float* input, int32_t count, F f) {
    Steps(count, [&](int32_t i, auto load, auto store, auto) { store(output + i, f(load(input + i))); });
}

// output = f(a, b).
template <typename F>
inline void Map(float* output, const float* a, const float* b, int32_t count, F f) {
    Steps(count, [&](int32_t i, auto load, auto store, auto) { store(output + i, f(load(a + i), load(b + i))); });
}

// The unsigned maximum of the eight lanes.
inline uint32_t LargestLane(__m256i kept) {
    __m128i folded = _mm_max_epu32(_mm256_castsi256_si128(kept), _mm256_extracti128_si256(kept, 1));
    folded = _mm_max_epu32(folded, _mm_shuffle_epi32(folded, 0x4e));
    folded = _mm_max_epu32(folded, _mm_shuffle_epi32(folded, 0xb1));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(folded));
}

// The largest of the magnitudes' bits of f(input), storing f(input) with
// Store: two vectors a turn (the compiler copies the running maximum's
// register once a turn), then one more vector and a part-vector.
template <bool Store, typename F>
inline uint32_t LargestMagnitudeBits(float* output, const float* input, int32_t count, F f) {
    const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
    const auto bits = [magnitude](__m256 v) { return _mm256_and_si256(_mm256_castps_si256(v), magnitude); };
    __m256i kept = _mm256_setzero_si256();
    const int32_t pairs = count & ~15;
    int32_t i = 0;
    for (; i < pairs; i += 16) {
        const __m256 a = f(_mm256_loadu_ps(input + i)), b = f(_mm256_loadu_ps(input + i + 8));
        if (Store) {
            _mm256_storeu_ps(output + i, a);
            _mm256_storeu_ps(output + i + 8, b);
        }
        kept = _mm256_max_epu32(kept, _mm256_max_epu32(bits(a), bits(b)));
    }
    if (i <= count - 8) {
        const __m256 a = f(_mm256_loadu_ps(input + i));
        if (Store) _mm256_storeu_ps(output + i, a);
        kept = _mm256_max_epu32(kept, bits(a));
        i += 8;
    }
    if (i < count) {
        const __m256i lanes = FirstLanes(count - i);
        const __m256 v = f(_mm256_maskload_ps(input + i, lanes));
        if (Store) _mm256_maskstore_ps(output + i, lanes, v);
        kept = _mm256_max_epu32(kept, _mm256_and_si256(bits(v), lanes));
    }
    return LargestLane(kept);
}

constexpr uint32_t kInfinityBits = 0x7f800000u;

}  // namespace maps

void VectorF32_11_Avx2(float* output, const float* input, int32_t count, float gain) {
    const __m256 g = _mm256_set1_ps(gain);
    maps::Map(output, output, input, count, [g](__m256 o, __m256 x) { return _mm256_fmadd_ps(g, x, o); });
}

void VectorF32_15_Avx2(float* output, const float* input, int32_t count, float factor, float addend) {
    const __m256 f = _mm256_set1_ps(factor), c = _mm256_set1_ps(addend);
    maps::Map(output, input, count, [f, c](__m256 x) { return _mm256_fmadd_ps(x, f, c); });
}

// Without NaN the unsigned maximum of the magnitudes' bits is the largest
// magnitude (the unsigned order of a magnitude's bits is the order of the
// values, infinity included); a block holding a NaN goes through
// the base build's lanes.
float VectorF32_52_Avx2(const float* input, int32_t count) {
    const uint32_t largest = maps::LargestMagnitudeBits<false>(nullptr, input, count, [](__m256 x) { return x; });
    if (largest <= maps::kInfinityBits) return __builtin_bit_cast(float, largest);
    return loops::LargestMagnitudeInLanes<Tag>(input, count);
}

float VectorF32_53_Avx2(const float* input, int32_t count, float start) {
    return loops::SmallestInEightLanes<Tag>(input, count, start);
}

void VectorF32_54_Avx2(float* output, const float* input, int32_t count, float gain) {
    const __m256 g = _mm256_set1_ps(gain);
    maps::Map(output, input, count, [g](__m256 x) { return _mm256_mul_ps(x, g); });
}

void VectorF32_55_Avx2(float* output, const float* a, const float* b, int32_t count) {
    maps::Map(output, a, b, count, [](__m256 x, __m256 y) { return _mm256_mul_ps(x, y); });
}

void VectorF32_56_Avx2(float* output, const float* input, int32_t count) {
    maps::Map(output, input, count, [](__m256 x) { return _mm256_sqrt_ps(x); });
}

void VectorF32_57_Avx2(float* output, const float* input, int32_t count, float addend) {
    const __m256 c = _mm256_set1_ps(addend);
    maps::Map(output, input, count, [c](__m256 x) { return _mm256_sqrt_ps(_mm256_add_ps(x, c)); });
}

// x < level ? level : x is the vector maximum with the level first.
void VectorF32_58_Avx2(float* output, const float* input, int32_t count, float level) {
    const __m256 l = _mm256_set1_ps(level);
    maps::Map(output, input, count, [l](__m256 x) { return _mm256_max_ps(l, x); });
}

void VectorF32_59_Avx2(float* output, const float* input, int32_t count, float gain, float level) {
    const __m256 g = _mm256_set1_ps(gain), l = _mm256_set1_ps(level);
    maps::Map(output, input, count, [g, l](__m256 x) { return _mm256_max_ps(l, _mm256_mul_ps(x, g)); });
}

void VectorF32_60_Avx2(float* output, const float* a, const float* b, int32_t count, float gain) {
    const __m256 g = _mm256_set1_ps(gain);
    maps::Map(output, a, b, count, [g](__m256 x, __m256 y) { return _mm256_mul_ps(_mm256_add_ps(x, y), g); });
}

void VectorF32_61_Avx2(float* output, const float* input, int32_t count) {
    maps::Map(output, input, count, [](__m256 x) { return _mm256_mul_ps(x, x); });
}

void VectorF32_62_Avx2(float* output, const float* input, int32_t count, float addend) {
    const __m256 c = _mm256_set1_ps(addend);
    maps::Map(output, input, count, [c](__m256 x) { return _mm256_add_ps(x, c); });
}

void VectorF32_63_Avx2(float* output, const float* level, const float* curve, int32_t count, float weight, float dry) {
    const __m256 tiny = _mm256_set1_ps(1e-15f), w = _mm256_set1_ps(weight), d = _mm256_set1_ps(dry);
    maps::Map(output, level, curve, count, [tiny, w, d](__m256 l, __m256 c) {
        return _mm256_add_ps(_mm256_mul_ps(_mm256_div_ps(c, _mm256_add_ps(l, tiny)), w), d);
    });
}

namespace {
// The base loop's steps in whole vectors and a masked part-vector (one
// width's set-up a call). The lanes past the count take zeros: their level
// is the floor, which changes no maximum of levels that are all at least the
// floor, or NaN when the gain is not finite, which their mask keeps out of
// the NaN test.
template <bool kPeak>
float LinkedLevelRootsAvx2(float* levels, float* roots, const float* a, const float* b, int32_t count, float gain) {
    const __m256 g = _mm256_set1_ps(gain), floor = _mm256_set1_ps(1e-15f);
    __m256 top = _mm256_setzero_ps(), nan = _mm256_setzero_ps();
    maps::Steps(count, [&](int32_t i, auto load, auto store, [[maybe_unused]] auto keep) {
        const __m256 l = _mm256_max_ps(floor, _mm256_mul_ps(_mm256_add_ps(load(a + i), load(b + i)), g));
        store(levels + i, l);
        store(roots + i, _mm256_sqrt_ps(_mm256_add_ps(l, floor)));
        if constexpr (kPeak) {
            top = _mm256_max_ps(l, top);
            nan = _mm256_or_ps(nan, keep(_mm256_cmp_ps(l, l, _CMP_UNORD_Q)));
        }
    });
    if constexpr (!kPeak) return 0.0f;
    if (_mm256_movemask_ps(nan) != 0) return __builtin_nanf("");
    __m128 top4 = _mm_max_ps(_mm256_castps256_ps128(top), _mm256_extractf128_ps(top, 1));
    top4 = _mm_max_ps(top4, _mm_movehl_ps(top4, top4));
    top4 = _mm_max_ss(top4, _mm_shuffle_ps(top4, top4, 1));
    return _mm_cvtss_f32(top4);
}
}  // namespace

float VectorF32_67_Avx2(float* levels, float* roots, const float* a, const float* b, int32_t count, float gain,
                        bool peak) {
    if (!peak) return LinkedLevelRootsAvx2<false>(levels, roots, a, b, count, gain);
    return LinkedLevelRootsAvx2<true>(levels, roots, a, b, count, gain);
}

// The base loop's steps in whole vectors and a masked part-vector, so that a
// call sets up one width instead of three. In every turn the first output is
// stored before the second input is read (in place, first may be second).
void VectorF32_68_Avx2(float* first, float* second, float* meter, const float* firstIn, const float* secondIn,
                       const float* level, const float* curve, int32_t count, float weight, float meterWeight,
                       float dry) {
    const __m256 tiny = _mm256_set1_ps(1e-15f), w = _mm256_set1_ps(weight), mw = _mm256_set1_ps(meterWeight);
    const __m256 d = _mm256_set1_ps(dry);
    maps::Steps(count, [&](int32_t i, auto load, auto store, auto) {
        const __m256 y = load(curve + i);
        const __m256 gain = _mm256_div_ps(_mm256_mul_ps(y, y), _mm256_add_ps(load(level + i), tiny));
        if (meter) store(meter + i, _mm256_add_ps(_mm256_mul_ps(gain, mw), d));
        const __m256 g = _mm256_add_ps(_mm256_mul_ps(gain, w), d);
        store(first + i, _mm256_mul_ps(load(firstIn + i), g));
        store(second + i, _mm256_mul_ps(load(secondIn + i), g));
    });
}

void VectorF32_64_Avx2(float* output, float* meter, const float* level, const float* curve, int32_t count, float weight,
                       float meterWeight, float dry) {
    const __m256 tiny = _mm256_set1_ps(1e-15f), w = _mm256_set1_ps(weight), mw = _mm256_set1_ps(meterWeight);
    const __m256 d = _mm256_set1_ps(dry);
    maps::Steps(count, [&](int32_t i, auto load, auto store, auto) {
        const __m256 gain = _mm256_div_ps(load(curve + i), _mm256_add_ps(load(level + i), tiny));
        store(meter + i, _mm256_add_ps(_mm256_mul_ps(gain, mw), d));
        store(output + i, _mm256_add_ps(_mm256_mul_ps(gain, w), d));
    });
}

// The clamp with its peak: the base clamp's min then max, stored, and the
// unsigned maximum of the stored magnitudes' bits (with its fallback to the
// lanes over the stored block when a NaN was stored).
float VectorF32_65_Avx2(float* output, const float* input, int32_t count, float lower, float upper) {
    const __m256 lo = _mm256_set1_ps(lower), hi = _mm256_set1_ps(upper);
    const uint32_t largest = maps::LargestMagnitudeBits<true>(
        output, input, count, [lo, hi](__m256 x) { return _mm256_max_ps(_mm256_min_ps(x, hi), lo); });
    if (largest <= maps::kInfinityBits) return __builtin_bit_cast(float, largest);
    return loops::LargestMagnitudeInLanes<Tag>(output, count);
}

double VectorF32_66_Avx2(float* output, float* ring, const float* input, int32_t count, double sum, float gain) {
    return movingsum::RunFourLanes<Tag>(output, ring, input, count, sum, gain);
}

uint8_t VectorF32_01_Avx2(const float* buffer, int32_t count, float threshold) {
    return loops::AnyMagnitudeAtLeast<Tag>(buffer, count, threshold);
}

void VectorF32_02_Avx2(float* buffer, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        buffer[i] = __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, buffer[i]) ^ 0x80000000u);
}

double VectorF32_03_Avx2(float* buffer, int32_t count, double start, double step) {
    return RampTurns32(
        count, start, step, [buffer](int32_t i, __m256 r) { _mm256_storeu_ps(buffer + i, r); },
        [buffer](int32_t i, float v) { buffer[i] = v; });
}

void VectorF32_04_Avx2(float* output, const float* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] - __builtin_floorf(input[i]);
}

void VectorF32_05_Avx2(float* output, const float* input, int32_t count, float value) {
    for (int32_t i = 0; i < count; ++i) output[i] = value - input[i];
}

// The minimum with the element first, as in every other build: a NaN element
// gives upper. The plug-in frame's output clamp relies on it, so that no NaN
// leaves for the host at one processor level and not at the others.
void VectorF32_06_Avx2(float* output, const float* input, int32_t count, float lower, float upper) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = input[i];
        const float m = x < upper ? x : upper;
        output[i] = m > lower ? m : lower;
    }
}

void VectorF32_07_Avx2(float* first, float* second, const float* input, int32_t count) {
    const int32_t pairs = count / 2;
    for (int32_t i = 0; i < pairs; ++i) {
        const float a = input[2 * i], b = input[2 * i + 1];
        first[i] = a;
        second[i] = b;
    }
}

namespace {
template <int Stride, bool Add>
inline void Gather(float* output, const float* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float v = input[static_cast<int64_t>(i) * Stride];
        output[i] = Add ? output[i] + v : v;
    }
}

template <bool Add>
inline void GatherAny(float* output, const float* input, int32_t count, int32_t stride) {
    switch (stride) {
    case 2: return Gather<2, Add>(output, input, count);
    case 4: return Gather<4, Add>(output, input, count);
    case 8: return Gather<8, Add>(output, input, count);
    default: break;
    }
    for (int32_t i = 0; i < count; ++i) {
        const float v = input[static_cast<int64_t>(i) * stride];
        output[i] = Add ? output[i] + v : v;
    }
}
}  // namespace

void VectorF32_08_Avx2(float* output, const float* input, int32_t count, int32_t stride) {
    if (stride == 1) {
        if (count > 0) __builtin_memmove(output, input, static_cast<size_t>(count) * sizeof(float));
        return;
    }
    GatherAny<false>(output, input, count, stride);
}

void VectorF32_09_Avx2(float* output, const float* input, int32_t count, int32_t stride) {
    if (stride == 1) {
        Gather<1, true>(output, input, count);
        return;
    }
    GatherAny<true>(output, input, count, stride);
}

double VectorF32_10_Avx2(float* output, const float* input, int32_t count, double start, double step) {
    return RampTurns32(
        count, start, step,
        [=](int32_t i, __m256 r) { _mm256_storeu_ps(output + i, _mm256_mul_ps(_mm256_loadu_ps(input + i), r)); },
        [=](int32_t i, float v) { output[i] = input[i] * v; });
}

void VectorF32_12_Avx2(float* output, const float* input, int32_t count, double start, double step) {
    RampTurns32(
        count, start, step,
        [=](int32_t i, __m256 r) {
            _mm256_storeu_ps(output + i, _mm256_fmadd_ps(_mm256_loadu_ps(input + i), r, _mm256_loadu_ps(output + i)));
        },
        [=](int32_t i, float v) { output[i] = Fma(input[i], v, output[i]); });
}

void VectorF32_13_Avx2(float* output, const float* input, int32_t count, float offset, float scale) {
    for (int32_t i = 0; i < count; ++i) output[i] = (input[i] + offset) * scale;
}

// A NaN element gives upper, as in the base build (min with the element first).
void VectorF32_14_Avx2(float* output, const float* input, int32_t count, float offset, float scale, float lower,
                       float upper) {
    for (int32_t i = 0; i < count; ++i) {
        const float v = (input[i] + offset) * scale;
        const float m = v < upper ? v : upper;
        output[i] = m > lower ? m : lower;
    }
}

void VectorF32_16_Avx2(float* first, float* second, const float* input, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) {
        const float p = gain * input[i];
        second[i] = p;
        first[i] = p;
    }
}

void VectorF32_17_Avx2(float* first, float* second, const float* input, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) {
        const float p = gain * input[i];
        first[i] += p;
        second[i] += p;
    }
}

void VectorF32_18_Avx2(float* first, float* second, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float p = b[i] * a[i];
        second[i] = p;
        first[i] = p;
    }
}

void VectorF32_19_Avx2(float* first, float* second, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float p = b[i] * a[i];
        first[i] += p;
        second[i] += p;
    }
}

void VectorF32_21_Avx2(float* output, const float* a, const float* b, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) output[i] = Fma(b[i], gain * a[i], output[i]);
}

void VectorF32_22_Avx2(float* output, const float* a, const float* b, int32_t count, float gainA, float gainB) {
    // In whole vectors and one masked part (the element loop left the
    // compiler's overlap tests and scalar tail to every call).
    const __m256 ga = _mm256_set1_ps(gainA), gb = _mm256_set1_ps(gainB);
    maps::Map(output, a, b, count,
              [ga, gb](__m256 x, __m256 y) { return _mm256_fmadd_ps(y, gb, _mm256_mul_ps(x, ga)); });
}

void VectorF32_23_Avx2(float* output, const float* input, int32_t count, float outputGain, float inputGain) {
    for (int32_t i = 0; i < count; ++i) output[i] = Fma(input[i], inputGain, output[i] * outputGain);
}

// Two ramps in turns of 16: the lane group and that group plus 8*step, the
// next turn from there plus 8*step again; the tail from fma(m, step, start).
void VectorF32_24_Avx2(float* output, const float* a, const float* b, int32_t count, double aStart, double aStep,
                       double bStart, double bStep) {
    if (count <= 0) return;
    const int32_t whole = count / 16 * 16;
    double la[8], lb[8];
    for (int k = 0; k < 8; ++k) {
        la[k] = Fma(static_cast<double>(k), aStep, aStart);
        lb[k] = Fma(static_cast<double>(k), bStep, bStart);
    }
    const double da = 8.0 * aStep, db = 8.0 * bStep;
    for (int32_t i = 0; i < whole; i += 8) {
        for (int k = 0; k < 8; ++k) output[i + k] = Fma(b[i + k], Fl(lb[k]), a[i + k] * Fl(la[k]));
        for (int k = 0; k < 8; ++k) {
            la[k] += da;
            lb[k] += db;
        }
    }
    double va = Fma(static_cast<double>(whole), aStep, aStart);
    double vb = Fma(static_cast<double>(whole), bStep, bStart);
    for (int32_t i = whole; i < count; ++i) {
        output[i] = Fma(b[i], Fl(vb), a[i] * Fl(va));
        va += aStep;
        vb += bStep;
    }
}

void VectorF32_25_Avx2(float* output, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float are = a[2 * i], aim = a[2 * i + 1];
        const float bre = b[2 * i], bim = b[2 * i + 1];
        output[2 * i] = Fma(bim, aim, bre * are);
        output[2 * i + 1] = Fma(bre, aim, -(bim * are));
    }
}

void VectorF32_26_Avx2(float* output, const float* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = input[i];
        output[i] = (x * x) * (x * x);
    }
}

// Two channels: b*b + fl(a*a), fused; other channel counts as the base build.
void VectorF32_27_Avx2(float* output, const float* const* channels, int32_t channelCount, int32_t count) {
    if (count <= 0) return;
    if (channelCount == 2) {
        const float* x = channels[0];
        const float* y = channels[1];
        for (int32_t i = 0; i < count; ++i) output[i] = Fma(y[i], y[i], x[i] * x[i]);
        return;
    }
    VectorF32_27_Sse(output, channels, channelCount, count);
}

void VectorF32_28_Avx2(float* output, const float* const* channels, int32_t channelCount, int32_t count, float gain) {
    if (count <= 0) return;
    if (channelCount == 2) {
        const __m256 g = _mm256_set1_ps(gain);
        maps::Map(output, channels[0], channels[1], count,
                  [g](__m256 x, __m256 y) { return _mm256_mul_ps(_mm256_fmadd_ps(y, y, _mm256_mul_ps(x, x)), g); });
        return;
    }
    VectorF32_28_Sse(output, channels, channelCount, count, gain);
}

void VectorF32_30_Avx2(float* first, float* second, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = a[i], y = b[i];
        first[i] = (x + y) * 0.5f;
        second[i] = (x - y) * 0.5f;
    }
}

void VectorF32_31_Avx2(float* first, float* second, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = a[i], y = b[i];
        first[i] = x + y;
        second[i] = x - y;
    }
}

void VectorF32_32_Avx2(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                       float gain, float pan, uint8_t accumulate, const float* gains) {
    ApplyConstant(outLeft, outRight, inLeft, inRight, count, PanMatrixFused(gain, pan), accumulate != 0, gains);
}

void VectorF32_33_Avx2(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                       float gainStart, float gainStep, float panStart, float panStep, uint8_t accumulate,
                       const float* gains) {
    RampedPan<false>(outLeft, outRight, inLeft, inRight, count, gainStart, gainStep, panStart, panStep, 1.0f, 0.0f,
                     accumulate != 0, gains);
}

void VectorF32_34_Avx2(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                       float gain, float pan, float law, uint8_t accumulate, const float* gains) {
    const float q = Fma(__builtin_fabsf(pan), law - 1.0f, 1.0f);
    const Matrix p = PanMatrixFused(gain, pan);
    const Matrix m = {p.c11 * q, p.c12 * q, p.c21 * q, p.c22 * q};
    ApplyConstant(outLeft, outRight, inLeft, inRight, count, m, accumulate != 0, gains);
}

void VectorF32_35_Avx2(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                       float gainStart, float gainStep, float panStart, float panStep, float lawStart, float lawStep,
                       uint8_t accumulate, const float* gains) {
    RampedPan<true>(outLeft, outRight, inLeft, inRight, count, gainStart, gainStep, panStart, panStep, lawStart,
                    lawStep, accumulate != 0, gains);
}

void VectorF32_36_Avx2(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                       float gain, float pan, float width, uint8_t accumulate, const float* gains) {
    const float k = NormalisedWidthScale(width);
    const float b = Fma(width, k, k), a = Fma(-width, k, k);
    const Matrix p = PanMatrixFused(gain, pan);
    const Matrix m = {Fma(p.c11, b, p.c12 * a), Fma(p.c11, a, p.c12 * b), Fma(p.c21, b, p.c22 * a),
                      Fma(p.c21, a, p.c22 * b)};
    ApplyConstant(outLeft, outRight, inLeft, inRight, count, m, accumulate != 0, gains);
}

void VectorF32_37_Avx2(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                       float width, uint8_t compensate) {
    if (loops::CopiedAtUnitWidth<Tag>(outLeft, outRight, inLeft, inRight, count, width)) return;
    const float k = compensate ? NormalisedWidthScale(width) : 0.5f;
    const float b = Fma(width, k, k), a = Fma(-width, k, k);
    // Whole vectors of eight and one masked part (the element loop stayed
    // scalar: the outputs may be the inputs). Both inputs of a step are
    // loaded before either output is stored.
    const __m256 vb = _mm256_set1_ps(b), va = _mm256_set1_ps(a);
    maps::Steps(count, [&](int32_t i, auto load, auto store, auto) {
        const __m256 l = load(inLeft + i), r = load(inRight + i);
        const __m256 o1 = _mm256_fmadd_ps(r, va, _mm256_mul_ps(l, vb));
        const __m256 o2 = _mm256_fmadd_ps(vb, r, _mm256_mul_ps(l, va));
        store(outLeft + i, o1);
        store(outRight + i, o2);
    });
}

void VectorF32_38_Avx2(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                       double widthStart, double widthStep, uint8_t compensate) {
    const bool comp = compensate != 0;
    WalkRamp<8>(count, widthStart, widthStep, [&](int32_t i, double w) {
        float a, b;
        if (comp) {
            const double k = static_cast<double>(Fl(0.5 / __builtin_sqrt(Fma(0.5, w * w, 0.5))));
            b = Fl(Fma(w, k, k));
            a = Fl(Fma(-w, k, k));
        } else {
            const double h = w * 0.5;
            b = Fl(h + 0.5);
            a = Fl(0.5 - h);
        }
        const float l = inLeft[i], r = inRight[i];
        const float o1 = Fma(l, b, r * a);
        const float o2 = Fma(l, a, r * b);
        outLeft[i] = o1;
        outRight[i] = o2;
    });
}

void VectorF32_39_Avx2(float* first, float* second, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const float t = first[i];
        first[i] = second[i];
        second[i] = t;
    }
}

// The running sums of the base build, step for step: the two builds agree
// bit for bit.
void VectorF32_40_Avx2(float* output, const float* input, int32_t count, int32_t length, uint8_t clamp) {
    if (count <= 0 || length < 1) return;
    const int32_t h = length / 2;
    const int32_t e = length - h;
    const int32_t first = e < count ? e : count;
    // The accurate sum of the first window: four double lanes, as the
    // platform's sum forms it.
    double lanes[4] = {0.0, 0.0, 0.0, 0.0};
    int32_t j = 0;
    for (; j + 4 <= first; j += 4)
        for (int32_t k = 0; k < 4; ++k) lanes[k] += static_cast<double>(input[j + k]);
    double total = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (; j < first; ++j) total += static_cast<double>(input[j]);
    double back = 0.0;
    double front = static_cast<double>(static_cast<float>(total));
    for (int32_t i = 0; i < count; ++i) {
        output[i] = static_cast<float>(back + front);
        const double leaving = static_cast<double>(input[i]);
        front -= leaving;
        back += leaving;
        if (i + e < count) front += static_cast<double>(input[i + e]);
        if (i - h >= 0) back -= static_cast<double>(input[i - h]);
    }
    // A width of 1 leaves the sums as they are (a multiply by 1 would quiet
    // a signalling NaN), as the platform's multiply by a constant does.
    const float scale = 1.0f / static_cast<float>(length);
    if (scale != 1.0f)
        for (int32_t i = 0; i < count; ++i) output[i] *= scale;
    if (clamp)
        for (int32_t i = 0; i < count; ++i) output[i] = output[i] < 0.0f ? 0.0f : output[i];
}

void VectorF32_41_Avx2(float* output, const float* input, int32_t count, double ratio) {
    double factor = 1.0;
    for (int32_t i = 0; i < count; ++i) {
        output[i] = static_cast<float>(static_cast<double>(input[i]) * factor);
        factor *= ratio;
    }
}

void VectorF32_42_Avx2(float* target, int32_t count, float value, float amount) {
    const float c = value * amount;
    for (int32_t i = 0; i < count; ++i) target[i] += c;
}

void VectorF32_43_Avx2(float* target, int32_t count, float value, float amount) {
    const float c = value * amount;
    for (int32_t i = 0; i < count; ++i) target[i] -= c;
}

void VectorF32_44_Avx2(float* target, int32_t count, float value, float amount) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = target[i];
        target[i] = Fma((value > x ? value : x) - x, amount, x);
    }
}

// In whole vectors of eight, the rest one at a time: the compiler's own
// vector form of the element loop ran at half the base build's speed on 64
// elements. The minimum takes the constant where it is the smaller and the
// element otherwise (a NaN element among them), as the element loop does.
void VectorF32_45_Avx2(float* target, int32_t count, float value, float amount) {
    const __m256 v = _mm256_set1_ps(value), k = _mm256_set1_ps(amount);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 x = _mm256_loadu_ps(target + i);
        _mm256_storeu_ps(target + i, _mm256_fmadd_ps(_mm256_sub_ps(_mm256_min_ps(v, x), x), k, x));
    }
    for (; i < count; ++i) {
        const float x = target[i];
        target[i] = Fma((value < x ? value : x) - x, amount, x);
    }
}

// In whole vectors of eight, the rest one at a time (the compiler vectorised
// the element loop only where the source and the target lie apart). The
// vectors take the steps of that vector form and the tail stays the element
// loop, so the results keep their bits even where NaNs meet.
void VectorF32_46_Avx2(float* target, const float* source, int32_t count, float amount) {
    const __m256 minusAmount = _mm256_set1_ps(-amount);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 x = _mm256_loadu_ps(target + i);
        const __m256 t = _mm256_fnmadd_ps(x, _mm256_loadu_ps(source + i), x);
        _mm256_storeu_ps(target + i, _mm256_fmadd_ps(t, minusAmount, x));
    }
    for (; i < count; ++i) {
        const float x = target[i];
        const float t = Fma(-source[i], x, x);
        target[i] = Fma(-amount, t, x);
    }
}

void VectorF32_48_Avx2(float* target, const float* source, int32_t count, float amount) {
    for (int32_t i = 0; i < count; ++i) target[i] = Fma(-amount, source[i], target[i]);
}

// The comparison keeps the destination when the source is NaN (a NaN
// destination stays NaN), as the base build does.
void VectorF32_49_Avx2(float* target, const float* source, int32_t count, float amount) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = target[i], s = source[i];
        target[i] = Fma((s > x ? s : x) - x, amount, x);
    }
}

void VectorF32_50_Avx2(float* target, const float* source, int32_t count, float amount) {
    for (int32_t i = 0; i < count; ++i) {
        const float x = target[i], s = source[i];
        target[i] = Fma((s < x ? s : x) - x, amount, x);
    }
}

KVEC_VECTORIZE_END

}  // namespace SimdKernels
