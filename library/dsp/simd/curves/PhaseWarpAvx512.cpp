// AVX-512 build of the table reads and phase warps, compiled with the AVX-512
// flags. Every pass runs its formula once over three lane types: 16 lanes
// while 16 elements remain, then one 8-lane and one 4-lane step where they
// fit, then the last 0 to 3 elements one at a time. Table reads gather with
// every index masked to the table; the one-at-a-time reads index through the
// guards. Multiply-adds are fused; quotients in vector steps are the
// reciprocal estimate (14 bits in 16 lanes, 12 bits in 8 and 4) refined by
// one Newton step, single elements divide exactly; powers, sines and cosines
// in vector steps are the inline approximations (the 16-lane steps take
// them half by half), single elements call the C library.
//
// Every warp kernel writes the bent phase into out and then reads the table
// in place, or reads the table first and reshapes the values in out; the
// unbent phase array is never written, so the windows can still read it.
// With one amount held over 2^shift samples the vector steps take the shift
// clamped to 31, the single elements the shift AND 31 (the same for 0 to 31).
#include <immintrin.h>

#include <math.h>
#include <cstdint>

#include "dsp/simd/approximations/ApproxAvx2.h"
#include "dsp/simd/curves/PhaseWarpBuilds.h"

namespace SimdKernels {

namespace {

constexpr int32_t kWarpIndexMask = kWavetableSize - 1;
constexpr double kWarpCycleStep = 2.3283064370807974e-10;  // 1 / (2^32 - 1)
constexpr double kWarpFullCycle = 4294967295.0;
// The kernels that read one sample twice work in sub-blocks of this many
// elements, with their second buffers on the stack.
constexpr int32_t kSubBlock = 256;

inline float FmaOne(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline float NonNegative(float v) { return v > 0.0f ? v : 0.0f; }  // a NaN gives 0

// ---- lane types ----

// Every lane: the masked forms with all lanes kept stand for the plain ones,
// whose unused merge operand GCC 12 warns about.
constexpr __mmask16 kAll16 = 0xFFFF;
constexpr __mmask8 kAll8 = 0xFF;

// Sixteen lanes of a 512-bit register; masks are opmasks.
struct Wide16 {
    using V = __m512;
    using M = __mmask16;
    static V Load(const float* p) { return _mm512_loadu_ps(p); }
    static void Store(float* p, V v) { _mm512_storeu_ps(p, v); }
    static V Set(float v) { return _mm512_set1_ps(v); }
    static V Zero() { return _mm512_setzero_ps(); }
    static V Add(V a, V b) { return _mm512_add_ps(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
    static V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
    static V Fma(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
    static V Fms(V a, V b, V c) { return _mm512_fmsub_ps(a, b, c); }
    static V Fnma(V a, V b, V c) { return _mm512_fnmadd_ps(a, b, c); }
    // a < b ? a : b and a > b ? a : b, as the instructions (a NaN in a gives b).
    static V Min(V a, V b) { return _mm512_maskz_min_ps(kAll16, a, b); }
    static V Max(V a, V b) { return _mm512_maskz_max_ps(kAll16, a, b); }
    static V Abs(V a) { return _mm512_abs_ps(a); }
    static V Negate(V a) {
        return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi32(INT32_MIN)));
    }
    static V Reciprocal(V d) { return _mm512_maskz_rcp14_ps(kAll16, d); }
    static V Floor(V a) { return _mm512_maskz_roundscale_ps(kAll16, a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
    static V RoundEven(V a) {
        return _mm512_maskz_roundscale_ps(kAll16, a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    static M Less(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    static M LessEqual(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
    static M GreaterEqual(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
    // m ? ifSet : ifClear per lane.
    static V Select(M m, V ifSet, V ifClear) { return _mm512_mask_blend_ps(m, ifClear, ifSet); }

    // The inline approximations, one 8-lane half at a time.
    template <class F>
    static V Halves(V v, F f) {
        const __m256 lo = f(_mm512_maskz_extractf32x8_ps(kAll8, v, 0));
        const __m256 hi = f(_mm512_maskz_extractf32x8_ps(kAll8, v, 1));
        return _mm512_maskz_insertf32x8(kAll16, _mm512_castps256_ps512(lo), hi, 1);
    }
    static V Exp(V t) {
        return Halves(t, [](__m256 h) { return approx::ApproxExpF32(h); });
    }
    static V Log(V u) {
        return Halves(u, [](__m256 h) { return approx::ApproxLogF32(h); });
    }
    static V Sin(V w) {
        return Halves(w, [](__m256 h) { return approx::ApproxSinF32(h); });
    }
    static V Cos(V w) {
        return Halves(w, [](__m256 h) { return approx::ApproxCosF32(h); });
    }
    static V ExpReduced(V t, V n) {
        const __m256 lo = approx::ApproxExpF32Reduced(_mm512_maskz_extractf32x8_ps(kAll8, t, 0),
                                                      _mm512_maskz_extractf32x8_ps(kAll8, n, 0));
        const __m256 hi = approx::ApproxExpF32Reduced(_mm512_maskz_extractf32x8_ps(kAll8, t, 1),
                                                      _mm512_maskz_extractf32x8_ps(kAll8, n, 1));
        return _mm512_maskz_insertf32x8(kAll16, _mm512_castps256_ps512(lo), hi, 1);
    }

    // The amounts of elements i ... i + 15: loaded for shift 0, else gathered
    // at (start + i + j) >> min(shift, 31).
    static V Amounts(const float* amount, int32_t start, int32_t shift, int32_t i) {
        if (shift == 0) return Load(amount + start + i);
        const __m512i j = _mm512_add_epi32(_mm512_set1_epi32(start + i),
                                           _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
        const __m512i index = _mm512_maskz_srai_epi32(kAll16, j, shift < 31 ? shift : 31);
        return _mm512_mask_i32gather_ps(_mm512_setzero_ps(), kAll16, index, amount, 4);
    }
    static V Gather(const float* table, __m512i k) {
        return _mm512_mask_i32gather_ps(_mm512_setzero_ps(), kAll16,
                                        _mm512_and_si512(k, _mm512_set1_epi32(kWarpIndexMask)), table, 4);
    }
    template <bool Cubic>
    static V Read(const float* table, V phase);
};

// Eight lanes (N = 8) or four (N = 4, the upper half don't-care and never
// stored) of a 256-bit register; masks are lane vectors.
template <int N>
struct Narrow {
    using V = __m256;
    using M = __m256;
    static V Load(const float* p) {
        if constexpr (N == 8) return _mm256_loadu_ps(p);
        return approx::LoadHalfPs(p);
    }
    static void Store(float* p, V v) {
        if constexpr (N == 8)
            _mm256_storeu_ps(p, v);
        else
            approx::StoreHalfPs(p, v);
    }
    static V Set(float v) { return _mm256_set1_ps(v); }
    static V Zero() { return _mm256_setzero_ps(); }
    static V Add(V a, V b) { return _mm256_add_ps(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V Fma(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
    static V Fms(V a, V b, V c) { return _mm256_fmsub_ps(a, b, c); }
    static V Fnma(V a, V b, V c) { return _mm256_fnmadd_ps(a, b, c); }
    static V Min(V a, V b) { return _mm256_min_ps(a, b); }
    static V Max(V a, V b) { return _mm256_max_ps(a, b); }
    static V Abs(V a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    static V Negate(V a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
    static V Reciprocal(V d) { return _mm256_rcp_ps(d); }
    static V Floor(V a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
    static V RoundEven(V a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
    static M Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static M LessEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
    static M GreaterEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
    static V Select(M m, V ifSet, V ifClear) { return _mm256_blendv_ps(ifClear, ifSet, m); }
    static V Exp(V t) { return approx::ApproxExpF32(t); }
    static V Log(V u) { return approx::ApproxLogF32(u); }
    static V Sin(V w) { return approx::ApproxSinF32(w); }
    static V Cos(V w) { return approx::ApproxCosF32(w); }
    static V ExpReduced(V t, V n) { return approx::ApproxExpF32Reduced(t, n); }

    // A 4-lane step repeats element i + 3 in its upper half, so no lane
    // addresses an amount past the block's last.
    static V Amounts(const float* amount, int32_t start, int32_t shift, int32_t i) {
        if (shift == 0) return Load(amount + start + i);
        const __m256i steps =
            N == 8 ? _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7) : _mm256_setr_epi32(0, 1, 2, 3, 3, 3, 3, 3);
        const __m256i j = _mm256_add_epi32(_mm256_set1_epi32(start + i), steps);
        return _mm256_i32gather_ps(amount, _mm256_srai_epi32(j, shift < 31 ? shift : 31), 4);
    }
    static V Gather(const float* table, __m256i k) {
        return _mm256_i32gather_ps(table, _mm256_and_si256(k, _mm256_set1_epi32(kWarpIndexMask)), 4);
    }
    template <bool Cubic>
    static V Read(const float* table, V phase);
};

using Eight = Narrow<8>;
using Four = Narrow<4>;

// n / d by the reciprocal estimate and one fused Newton step.
template <class L>
typename L::V Quotient(typename L::V n, typename L::V d) {
    const typename L::V r = L::Reciprocal(d);
    const typename L::V q = L::Mul(n, r);
    return L::Fnma(r, L::Fms(q, d, n), q);
}

// v^k = e^(k ln v); v = 0 gives 0 for k > 0.
template <class L>
typename L::V Power(typename L::V v, typename L::V k) {
    return L::Exp(L::Mul(k, L::Log(v)));
}

// The fused Catmull-Rom steps of the vector steps; h = f / 2.
template <class L>
typename L::V CubicLanes(typename L::V p0, typename L::V p1, typename L::V p2, typename L::V p3, typename L::V f,
                         typename L::V h) {
    using V = typename L::V;
    const V e = L::Fma(L::Set(3.0f), L::Sub(p1, p2), L::Sub(p3, p0));
    const V c2 = L::Fma(L::Set(-0.5f), L::Fma(p1, L::Set(5.0f), p3), L::Fma(p2, L::Set(2.0f), p0));
    const V u = L::Fma(e, h, c2);
    const V v = L::Fma(u, f, L::Mul(L::Sub(p2, p0), L::Set(0.5f)));
    return L::Fma(v, f, p1);
}

// The fused Catmull-Rom steps of single elements.
inline float CubicOne(float p0, float p1, float p2, float p3, float f) {
    const float s = FmaOne(f, FmaOne(p1 - p2, 3.0f, p3 - p0), -FmaOne(p1, 5.0f, p3));
    const float w = FmaOne(f, FmaOne(0.5f, s, FmaOne(p2, 2.0f, p0)), (p2 - p0) * 0.5f);
    return FmaOne(f, w, p1);
}

template <bool Cubic>
Wide16::V Wide16::Read(const float* table, V phase) {
    const V x = _mm512_mul_ps(phase, Set(static_cast<float>(kWavetableSize)));
    const __m512i k = _mm512_maskz_cvttps_epi32(kAll16, x);
    const V f = _mm512_sub_ps(x, _mm512_maskz_cvtepi32_ps(kAll16, k));
    const V p1 = Gather(table, k);
    const V p2 = Gather(table, _mm512_add_epi32(k, _mm512_set1_epi32(1)));
    if constexpr (Cubic) {
        const V p0 = Gather(table, _mm512_sub_epi32(k, _mm512_set1_epi32(1)));
        const V p3 = Gather(table, _mm512_add_epi32(k, _mm512_set1_epi32(2)));
        return CubicLanes<Wide16>(p0, p1, p2, p3, f, _mm512_mul_ps(f, Set(0.5f)));
    } else {
        return _mm512_fmadd_ps(f, _mm512_sub_ps(p2, p1), p1);
    }
}

template <int N>
template <bool Cubic>
typename Narrow<N>::V Narrow<N>::Read(const float* table, V phase) {
    const V x = _mm256_mul_ps(phase, Set(static_cast<float>(kWavetableSize)));
    const __m256i k = _mm256_cvttps_epi32(x);
    const V f = _mm256_sub_ps(x, _mm256_cvtepi32_ps(k));
    const V p1 = Gather(table, k);
    const V p2 = Gather(table, _mm256_add_epi32(k, _mm256_set1_epi32(1)));
    if constexpr (Cubic) {
        const V p0 = Gather(table, _mm256_sub_epi32(k, _mm256_set1_epi32(1)));
        const V p3 = Gather(table, _mm256_add_epi32(k, _mm256_set1_epi32(2)));
        return CubicLanes<Narrow>(p0, p1, p2, p3, f, _mm256_mul_ps(f, Set(0.5f)));
    } else {
        return _mm256_fmadd_ps(f, _mm256_sub_ps(p2, p1), p1);
    }
}

// One element's read: the position in double, its whole part masked to the
// table (so a negative or non-finite phase reads inside it, as the vector
// steps do), the neighbours read through the guards.
template <bool Cubic>
inline float ReadOne(const float* table, float phase) {
    const double x = static_cast<double>(phase) * static_cast<double>(kWavetableSize);
    const int32_t k = _mm_cvttsd_si32(_mm_set_sd(x));  // NaN and out of range: INT_MIN
    const float f = static_cast<float>(x - __builtin_trunc(x));
    const float* y = table + (static_cast<uint32_t>(k) & static_cast<uint32_t>(kWarpIndexMask));
    if constexpr (Cubic) {
        return CubicOne(y[-1], y[0], y[1], y[2], f);
    } else {
        return FmaOne(f, y[1] - y[0], y[0]);
    }
}

// ---- step schedules ----

// step(L{}, i) from element from: 16 lanes while 16 remain, then (unless
// SixteenOnly) one 8-lane and one 4-lane step where they fit; returns the
// first element not done.
template <bool SixteenOnly = false, class Step>
inline int32_t VectorSteps(int32_t from, int32_t count, Step&& step) {
    int32_t i = from;
    for (; i + 16 <= count; i += 16) step(Wide16{}, i);
    if constexpr (!SixteenOnly) {
        if (i + 8 <= count) step(Eight{}, i), i += 8;
        if (i + 4 <= count) step(Four{}, i), i += 4;
    }
    return i;
}

inline float AmountOne(const float* amount, int32_t start, int32_t shift, int32_t i) {
    return amount[(start + i) >> (shift & 31)];
}

// A per-element rule F: F::Lanes<L>(x, a, o) in vector steps and F::One(x,
// a, o) for single elements, x from in, a the element's amount, o the value
// in out before the pass. The shifted-steps form runs the vector steps from
// *progress and leaves there the first element that it did not do.
template <class F, bool SixteenOnly = false>
void ShiftedStepsOf(float* out, const float* in, const float* amount, int32_t start, int32_t shift, int32_t* progress,
                    int32_t count) {
    *progress = VectorSteps<SixteenOnly>(*progress, count, [&](auto lanes, int32_t i) {
        using L = decltype(lanes);
        L::Store(out + i, F::template Lanes<L>(L::Load(in + i), L::Amounts(amount, start, shift, i), L::Load(out + i)));
    });
}

// The whole pass: the vector steps, then single elements.
template <class F>
void PassOf(float* out, const float* in, const float* amount, int32_t start, int32_t shift, int32_t count) {
    int32_t i = 0;
    ShiftedStepsOf<F>(out, in, amount, start, shift, &i, count);
    for (; i < count; ++i) out[i] = F::One(in[i], AmountOne(amount, start, shift, i), out[i]);
}

// Declares a held routine of the calling form (context, out, in, amounts,
// start, shift, progress, count).
#define VEXHOLT_SHIFTED_STEPS(Name, Rule, SixteenOnly)                                                                 \
    void Name(const void* /*context*/, float* out, const float* in, const float* amount, int32_t start, int32_t shift, \
              int32_t* progress, int32_t count) {                                                                      \
        ShiftedStepsOf<Rule, SixteenOnly>(out, in, amount, start, shift, progress, count);                             \
    }

// ---- reads ----

template <bool Cubic>
void Lookup(const float* table, float* out, const float* phase, int32_t count) {
    int32_t i = VectorSteps(0, count, [&](auto lanes, int32_t j) {
        using L = decltype(lanes);
        L::Store(out + j, L::template Read<Cubic>(table, L::Load(phase + j)));
    });
    for (; i < count; ++i) out[i] = ReadOne<Cubic>(table, phase[i]);
}

void WavetableLinearLookup_Avx512(const WavetableReference* table, float* out, const float* phase, int32_t count) {
    if (count > 0) Lookup<false>(table->samples, out, phase, count);
}

// out may be positions (each step reads before it writes).
int32_t WavetableCubicLookup_Avx512(const WavetableReference* table, float* out, const float* positions,
                                    int32_t count) {
    if (count > 0) Lookup<true>(table->samples, out, positions, count);
    return count;
}

void ReadPass(uint8_t cubic, const WavetableReference* table, float* out, const float* phase, int32_t count) {
    if (cubic != 0)
        WavetableCubicLookup_Avx512(table, out, phase, count);
    else
        WavetableLinearLookup_Avx512(table, out, phase, count);
}

// ---- phase warps ----

// The skew of the phase u: u = g becomes the half-way phase.
template <class L>
typename L::V SkewLanes(typename L::V u, typename L::V a) {
    using V = typename L::V;
    const V g = L::Fma(L::Set(0.98f), a, L::Set(0.01f));
    const V lower = Quotient<L>(L::Mul(L::Set(0.5f), u), g);
    const V upper = L::Add(Quotient<L>(L::Mul(L::Sub(u, g), L::Set(0.5f)), L::Sub(L::Set(1.0f), g)), L::Set(0.5f));
    return L::Select(L::LessEqual(u, g), lower, upper);
}
inline float SkewOne(float u, float a) {
    const float f = 0.98f * a;
    const float g = f + 0.01f;
    if (u <= g) return (0.5f * u) / g;
    return ((u - g) * 0.5f) / (0.99f - f) + 0.5f;
}

template <class L>
typename L::V FoldLanes(typename L::V x) {
    return L::Abs(L::Fms(x, L::Set(2.0f), L::Set(1.0f)));
}
inline float FoldOne(float x) { return __builtin_fabsf(FmaOne(x, 2.0f, -1.0f)); }

struct SkewRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        return SkewLanes<L>(x, a);
    }
    static float One(float x, float a, float) { return SkewOne(x, a); }
};

struct MirrorSkewRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        return SkewLanes<L>(FoldLanes<L>(x), a);
    }
    static float One(float x, float a, float) { return SkewOne(FoldOne(x), a); }
};

struct SqueezeRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        const typename L::V g = L::Fma(L::Set(0.99f), a, L::Set(0.01f));
        return L::Select(L::LessEqual(x, g), Quotient<L>(x, g), L::Zero());
    }
    static float One(float x, float a, float) {
        const float g = FmaOne(0.99f, a, 0.01f);
        return x <= g ? x / g : 0.0f;
    }
};

struct SplitRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        using V = typename L::V;
        const V g = L::Fma(L::Set(0.98f), a, L::Set(0.01f));
        const V first = Quotient<L>(x, g);
        const V second = L::Add(Quotient<L>(L::Sub(x, L::Set(1.0f)), L::Sub(L::Set(1.0f), g)), L::Set(1.0f));
        return L::Select(L::Less(x, g), first, second);
    }
    static float One(float x, float a, float) {
        const float f = 0.98f * a;
        const float g = f + 0.01f;
        return x < g ? x / g : (x - 1.0f) / (0.99f - f) + 1.0f;
    }
};

struct SyncRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        return L::Fma(x, L::Mul(L::Set(15.0f), a), x);
    }
    static float One(float x, float a, float) { return FmaOne(x, 15.0f * a, x); }
};

struct QuadraticRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        return L::Fma(L::Mul(L::Mul(x, L::Set(15.0f)), a), x, x);
    }
    static float One(float x, float a, float) { return FmaOne(x * x, 15.0f * a, x); }
};

struct PhaseOffsetRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        return L::Add(x, a);
    }
    static float One(float x, float a, float) { return x + a; }
};

struct ReflectRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        const typename L::V reversed = L::Max(L::Sub(L::Set(1.0f), x), L::Zero());
        return L::Select(L::Less(x, a), x, reversed);
    }
    static float One(float x, float a, float) { return x < a ? x : NonNegative(1.0f - x); }
};

struct QuantizeRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        using V = typename L::V;
        const V n = L::Fma(L::Set(100.0f), L::Mul(a, a), L::Set(2.0f));
        const V q = L::Floor(L::Mul(n, x));
        const V r = L::Reciprocal(n);
        const V y = L::Mul(q, r);
        return L::Fnma(r, L::Fms(y, n, q), y);
    }
    static float One(float x, float a, float) {
        const float n = FmaOne(100.0f, a * a, 2.0f);
        return __builtin_floorf(n * x) / n;
    }
};

// k = 2^(3 |2a - 1|) = e^(|2a - 1| 3 ln 2), the range reduction's integer
// taken as the nearest integer to 3 |2a - 1|.
template <class L>
typename L::V OctaveExponent(typename L::V a) {
    using V = typename L::V;
    const V c = L::Abs(L::Fms(L::Set(2.0f), a, L::Set(1.0f)));
    return L::ExpReduced(L::Mul(c, L::Set(2.0794415f)), L::RoundEven(L::Mul(L::Set(3.0f), c)));
}

// The power bend of u: u^k from a = 0.5 up, 1 - (1 - u)^k below; with
// LimitAbove (the mirrored form) at most 1.
template <class L, bool LimitAbove>
typename L::V PowerBendLanes(typename L::V u, typename L::V a) {
    using V = typename L::V;
    const auto upper = L::GreaterEqual(a, L::Set(0.5f));
    const V p = Power<L>(L::Select(upper, u, L::Sub(L::Set(1.0f), u)), OctaveExponent<L>(a));
    const V rising = LimitAbove ? L::Min(p, L::Set(1.0f)) : p;
    const V complement = L::Sub(L::Set(1.0f), p);
    const V falling = L::Select(L::Less(complement, L::Zero()), L::Zero(), complement);
    return L::Select(upper, rising, falling);
}
template <bool LimitAbove>
inline float PowerBendOne(float u, float a) {
    const float t = 6.0f * a;
    if (a < 0.5f) return NonNegative(1.0f - powf(1.0f - u, exp2f(3.0f - t)));
    const float p = powf(u, exp2f(t - 3.0f));
    return LimitAbove && p > 1.0f ? 1.0f : p;
}

struct PowerBendRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        return PowerBendLanes<L, false>(x, a);
    }
    static float One(float x, float a, float) { return PowerBendOne<false>(x, a); }
};

struct MirrorPowerRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        return PowerBendLanes<L, true>(FoldLanes<L>(x), a);
    }
    static float One(float x, float a, float) { return PowerBendOne<true>(FoldOne(x), a); }
};

struct SCurveRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V) {
        using V = typename L::V;
        const V k = L::Exp(L::Fms(L::Set(8.0f), a, L::Set(4.0f)));
        const V twice = L::Add(x, x);
        const auto lower = L::LessEqual(x, L::Set(0.5f));
        const V h = L::Mul(L::Set(0.5f), Power<L>(L::Select(lower, twice, L::Sub(L::Set(2.0f), twice)), k));
        return L::Select(lower, h, L::Min(L::Sub(L::Set(1.0f), h), L::Set(1.0f)));
    }
    static float One(float x, float a, float) {
        const float k = expf(FmaOne(a, 8.0f, -4.0f));
        if (x <= 0.5f) return 0.5f * powf(x + x, k);
        const float y = FmaOne(powf(2.0f - (x + x), k), -0.5f, 1.0f);
        return y < 1.0f ? y : 1.0f;  // a NaN gives 1
    }
};

VEXHOLT_SHIFTED_STEPS(SkewWarpShiftedSteps_Avx512, SkewRule, false)
VEXHOLT_SHIFTED_STEPS(PowerBendWarpShiftedSteps_Avx512, PowerBendRule, true)
VEXHOLT_SHIFTED_STEPS(SqueezeWarpShiftedSteps_Avx512, SqueezeRule, false)
VEXHOLT_SHIFTED_STEPS(SyncWarpShiftedSteps_Avx512, SyncRule, false)
VEXHOLT_SHIFTED_STEPS(QuadraticWarpShiftedSteps_Avx512, QuadraticRule, false)
VEXHOLT_SHIFTED_STEPS(SCurveWarpShiftedSteps_Avx512, SCurveRule, false)
VEXHOLT_SHIFTED_STEPS(PhaseOffsetShiftedSteps_Avx512, PhaseOffsetRule, false)
VEXHOLT_SHIFTED_STEPS(SplitWarpShiftedSteps_Avx512, SplitRule, false)
VEXHOLT_SHIFTED_STEPS(MirrorSkewShiftedSteps_Avx512, MirrorSkewRule, false)
VEXHOLT_SHIFTED_STEPS(MirrorPowerWarpShiftedSteps_Avx512, MirrorPowerRule, false)
VEXHOLT_SHIFTED_STEPS(ReflectWarpShiftedSteps_Avx512, ReflectRule, false)
VEXHOLT_SHIFTED_STEPS(PhaseQuantizeShiftedSteps_Avx512, QuantizeRule, false)

using HeldRoutine = void (*)(const void*, float*, const float*, const float*, int32_t, int32_t, int32_t*, int32_t);

// A pass with one amount per sample (or without a held routine) runs whole;
// with a held amount the held routine takes the vector steps and the kernel the rest one at a time.
template <class Rule>
void HeldOrWholePass(HeldRoutine held, float* out, const float* in, const float* amount, int32_t start, int32_t shift,
                     int32_t count) {
    if (shift == 0 || held == nullptr) {
        PassOf<Rule>(out, in, amount, start, shift, count);
        return;
    }
    int32_t progress = 0;
    held(nullptr, out, in, amount, start, shift, &progress, count);
    for (int32_t i = progress; i < count; ++i) out[i] = Rule::One(in[i], AmountOne(amount, start, shift, i), out[i]);
}

// The whole-block warp loops: (context, out, phase, amounts, start, shift,
// count), the held routine taking the vector steps for a nonzero shift.
#define VEXHOLT_WARP_LOOP(Name, Rule, Held)                                                                \
    void Name(const void* /*context*/, float* out, const float* phase, const float* amount, int32_t start, \
              int32_t shift, int32_t count) {                                                              \
        HeldOrWholePass<Rule>(Held, out, phase, amount, start, shift, count);                              \
    }

VEXHOLT_WARP_LOOP(SkewWarpPass_Avx512, SkewRule, SkewWarpShiftedSteps_Avx512)
VEXHOLT_WARP_LOOP(PhaseOffsetLoop_Avx512, PhaseOffsetRule, PhaseOffsetShiftedSteps_Avx512)
VEXHOLT_WARP_LOOP(SplitWarpLoop_Avx512, SplitRule, SplitWarpShiftedSteps_Avx512)
VEXHOLT_WARP_LOOP(MirrorSkewLoop_Avx512, MirrorSkewRule, MirrorSkewShiftedSteps_Avx512)
VEXHOLT_WARP_LOOP(PhaseQuantizeLoop_Avx512, QuantizeRule, PhaseQuantizeShiftedSteps_Avx512)

#undef VEXHOLT_WARP_LOOP

// The power-curve warps' loops for one amount per sample: (context, out,
// phase, amounts, count).
#define VEXHOLT_POWER_LOOP(Name, Rule)                                                                       \
    void Name(const void* /*context*/, float* out, const float* phase, const float* amount, int32_t count) { \
        PassOf<Rule>(out, phase, amount, 0, 0, count);                                                       \
    }

VEXHOLT_POWER_LOOP(PowerBendWarpLoop_Avx512, PowerBendRule)
VEXHOLT_POWER_LOOP(SCurveWarpLoop_Avx512, SCurveRule)
VEXHOLT_POWER_LOOP(MirrorPowerWarpLoop_Avx512, MirrorPowerRule)

#undef VEXHOLT_POWER_LOOP

// ---- windows and products after the read ----

// out[i] *= factor(phase[i]): Lanes<L>(x) in vector steps, One(x) for the
// last elements.
template <class W>
void WindowPass(float* out, const float* phase, int32_t count) {
    int32_t i = VectorSteps(0, count, [&](auto lanes, int32_t j) {
        using L = decltype(lanes);
        L::Store(out + j, L::Mul(W::template Lanes<L>(L::Load(phase + j)), L::Load(out + j)));
    });
    for (; i < count; ++i) out[i] = W::One(phase[i]) * out[i];
}

// 1 over the middle half of the cycle, a raised cosine over each outer quarter.
struct EdgeFade {
    template <class L>
    static typename L::V Lanes(typename L::V x) {
        using V = typename L::V;
        const V u = L::Select(L::Less(x, L::Set(0.5f)), x, L::Sub(x, L::Set(0.5f)));
        const V c = L::Cos(L::Mul(u, L::Set(12.566371f)));
        const auto edge = L::Less(L::Set(0.25f), L::Abs(L::Sub(x, L::Set(0.5f))));
        return L::Select(edge, L::Fma(L::Set(-0.5f), c, L::Set(0.5f)), L::Set(1.0f));
    }
    static float One(float x) {
        const double X = static_cast<double>(x);
        if (x < 0.25f) return static_cast<float>(0.5 - 0.5 * cos(X * 12.566370614359172));
        if (x > 0.75f)
            return static_cast<float>(0.5 - 0.5 * cos(__builtin_fma(12.566370614359172, X, -6.283185307179586)));
        return 1.0f;
    }
};

struct RaisedCosine {
    template <class L>
    static typename L::V Lanes(typename L::V x) {
        return L::Fma(L::Set(-0.5f), L::Cos(L::Mul(L::Set(6.2831855f), x)), L::Set(0.5f));
    }
    static float One(float x) {
        return static_cast<float>(0.5 - 0.5 * cos(static_cast<double>(x) * 6.283185307179586));
    }
};

void EdgeFadeWindowPass_Avx512(const void* /*context*/, float* out, const float* phase, int32_t count) {
    WindowPass<EdgeFade>(out, phase, count);
}

void RaisedCosineWindowPass_Avx512(const void* /*context*/, float* out, const float* phase, int32_t count) {
    WindowPass<RaisedCosine>(out, phase, count);
}

// out *= sin(a + a 15p), a = 2 pi x.
struct SineProductRule {
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V p, typename L::V o) {
        const typename L::V a = L::Mul(L::Set(6.2831855f), x);
        return L::Mul(o, L::Sin(L::Fma(a, L::Mul(L::Set(15.0f), p), a)));
    }
    static float One(float x, float p, float o) {
        const float a = 6.2831855f * x;
        return o * sinf(FmaOne(a, 15.0f * p, a));
    }
};

void SineProductLoop_Avx512(const void* /*context*/, float* out, const float* phase, const float* amount,
                            int32_t count) {
    PassOf<SineProductRule>(out, phase, amount, 0, 0, count);
}
VEXHOLT_SHIFTED_STEPS(SineProductShiftedSteps_Avx512, SineProductRule, true)

// ---- value passes (in place on out, which holds the reads v) ----

struct SignFlipRule {  // x is the phase here
    template <class L>
    static typename L::V Lanes(typename L::V x, typename L::V a, typename L::V v) {
        return L::Select(L::Less(a, x), L::Negate(v), v);
    }
    static float One(float x, float a, float v) { return a >= x ? v : -v; }
};

struct FoldAboveRule {  // in is out: x is v
    template <class L>
    static typename L::V Lanes(typename L::V v, typename L::V a, typename L::V) {
        const typename L::V t = L::Fms(a, L::Set(2.0f), L::Set(1.0f));
        return L::Select(L::Less(v, t), v, L::Add(L::Sub(L::Set(1.0f), v), t));
    }
    static float One(float v, float a, float) {
        const float e = a + a;
        const float level = e - 1.0f;
        return v < level ? v : e - v;
    }
};

struct FloorAtRule {
    template <class L>
    static typename L::V Lanes(typename L::V v, typename L::V a, typename L::V) {
        return L::Max(L::Fms(L::Set(2.0f), a, L::Set(1.0f)), v);
    }
    static float One(float v, float a, float) {
        const float level = FmaOne(2.0f, a, -1.0f);
        return v > level ? v : level;
    }
};

struct GateRule {
    template <class L>
    static typename L::V Lanes(typename L::V v, typename L::V a, typename L::V) {
        return L::Select(L::Less(L::Abs(v), a), L::Zero(), v);
    }
    static float One(float v, float a, float) { return a <= __builtin_fabsf(v) ? v : 0.0f; }
};

// sign(v) |v|^e, e = 20^(2a - 1).
struct SignedPowerRule {
    template <class L>
    static typename L::V Lanes(typename L::V v, typename L::V a, typename L::V) {
        using V = typename L::V;
        const V e = L::Fms(L::Set(2.0f), a, L::Set(1.0f));
        const V k = L::ExpReduced(L::Mul(e, L::Set(2.9957323f)), L::RoundEven(L::Mul(e, L::Set(4.321928f))));
        const V magnitude = Power<L>(L::Abs(v), k);
        return L::Select(L::Less(v, L::Zero()), L::Negate(magnitude), magnitude);
    }
    static float One(float v, float a, float) {
        const float k = exp2f(FmaOne(a, 8.643856f, -4.321928f));
        return v < 0.0f ? -powf(-v, k) : powf(v, k);
    }
};

VEXHOLT_SHIFTED_STEPS(FoldAboveShiftedSteps_Avx512, FoldAboveRule, false)
VEXHOLT_SHIFTED_STEPS(SignedPowerShiftedSteps_Avx512, SignedPowerRule, false)

void SignedPowerLoop_Avx512(const void* /*context*/, float* out, const float* /*phase*/, const float* amount,
                            int32_t count) {
    PassOf<SignedPowerRule>(out, out, amount, 0, 0, count);
}

// ---- two reads of one sample ----

// out = a + (b - a) p, with out holding a and in holding b.
struct CrossfadeRule {
    template <class L>
    static typename L::V Lanes(typename L::V b, typename L::V p, typename L::V a) {
        return L::Fma(L::Sub(b, a), p, a);
    }
    static float One(float b, float p, float a) { return FmaOne(b - a, p, a); }
};

// out = a + p (a b - a), with out holding a and in holding b.
struct RingRule {
    template <class L>
    static typename L::V Lanes(typename L::V b, typename L::V p, typename L::V a) {
        return L::Fnma(L::Fnma(b, a, a), p, a);
    }
    static float One(float b, float p, float a) { return FmaOne(-FmaOne(-b, a, a), p, a); }
};

struct ProductRule {
    template <class L>
    static typename L::V Lanes(typename L::V b, typename L::V, typename L::V a) {
        return L::Mul(a, b);
    }
    static float One(float b, float, float a) { return a * b; }
};

VEXHOLT_SHIFTED_STEPS(MirrorCrossfadeShiftedSteps_Avx512, CrossfadeRule, false)
VEXHOLT_SHIFTED_STEPS(ReverseRingShiftedSteps_Avx512, RingRule, false)

// max(1 - x, 0): the phase read backwards.
void MirroredPhases(float* mirrored, const float* phase, int32_t n) {
    int32_t i = VectorSteps(0, n, [&](auto lanes, int32_t j) {
        using L = decltype(lanes);
        L::Store(mirrored + j, L::Max(L::Sub(L::Set(1.0f), L::Load(phase + j)), L::Zero()));
    });
    for (; i < n; ++i) mirrored[i] = NonNegative(1.0f - phase[i]);
}

// clamp(0.5 v + 0.5, 0, 1): a value of -1 ... 1 as a phase.
void ValuesAsPhases(float* phases, const float* values, int32_t n) {
    int32_t i = VectorSteps(0, n, [&](auto lanes, int32_t j) {
        using L = decltype(lanes);
        const typename L::V p = L::Fma(L::Load(values + j), L::Set(0.5f), L::Set(0.5f));
        L::Store(phases + j, L::Min(L::Max(p, L::Zero()), L::Set(1.0f)));
    });
    for (; i < n; ++i) {
        const float p = FmaOne(values[i], 0.5f, 0.5f);
        phases[i] = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    }
}

// One sub-block at a time: the second phases into one buffer, the reads at
// the phases into out and at the second phases into the other buffer, then
// Rule combines them with out's sub-block at its offset.
template <class Rule, class SecondPhases>
void TwoReads(HeldRoutine held, const WavetableReference* table, float* out, const float* phase, const float* amount,
              int32_t shift, int32_t count, uint8_t cubic, SecondPhases second) {
    alignas(64) float phases[kSubBlock];
    alignas(64) float values[kSubBlock];
    for (int32_t offset = 0; offset < count; offset += kSubBlock) {
        const int32_t n = count - offset < kSubBlock ? count - offset : kSubBlock;
        second(phases, phase + offset, offset, n);
        ReadPass(cubic, table, out + offset, phase + offset, n);
        ReadPass(cubic, table, values, phases, n);
        HeldOrWholePass<Rule>(held, out + offset, values, amount, offset, shift, n);
    }
}

// out = a + (b - a) p with b read through the table once (Stages 1) or
// twice (2) from a, in sub-blocks.
template <int Stages>
void FeedbackReads(const WavetableReference* table, float* out, const float* phase, const float* amount, int32_t shift,
                   int32_t count, uint8_t cubic) {
    ReadPass(cubic, table, out, phase, count);
    alignas(64) float phases[kSubBlock];
    alignas(64) float values[kSubBlock];
    for (int32_t offset = 0; offset < count; offset += kSubBlock) {
        const int32_t n = count - offset < kSubBlock ? count - offset : kSubBlock;
        ValuesAsPhases(phases, out + offset, n);
        ReadPass(cubic, table, values, phases, n);
        if constexpr (Stages == 2) {
            ValuesAsPhases(phases, values, n);
            ReadPass(cubic, table, values, phases, n);
        }
        HeldOrWholePass<CrossfadeRule>(MirrorCrossfadeShiftedSteps_Avx512, out + offset, values, amount, offset, shift,
                                       n);
    }
}

// In place: v = R(depth (clamp(v, -1, 1) + 1)) with depth = Scale p^2 + 0.5.
template <int Scale>
struct DepthRule {
    template <class L>
    static typename L::V Lanes(typename L::V v, typename L::V a, typename L::V) {
        using V = typename L::V;
        const V depth = L::Fma(L::Set(static_cast<float>(Scale)), L::Mul(a, a), L::Set(0.5f));
        const V clamped = L::Max(L::Min(v, L::Set(1.0f)), L::Set(-1.0f));
        return L::Fma(depth, clamped, depth);
    }
    static float One(float v, float a, float) {
        const float depth = FmaOne(static_cast<float>(Scale), a * a, 0.5f);
        const float low = v < 1.0f ? v : 1.0f;
        const float clamped = low > -1.0f ? low : -1.0f;
        return FmaOne(depth, clamped, depth);
    }
};

template <int Scale>
void DepthStage(const WavetableReference* table, float* out, const float* amount, int32_t shift, int32_t count,
                uint8_t cubic) {
    PassOf<DepthRule<Scale>>(out, out, amount, 0, shift, count);
    ReadPass(cubic, table, out, out, count);
}

// ---- fixed-point phase ----

// frac(x) = x - trunc(x) in fixed point: the low 32 bits of
// trunc(frac(x) * (2^32 - 1)). A non-finite value counts as 0.
inline uint32_t FixedPhaseOf(double x) {
    if (!__builtin_isfinite(x)) return 0;
    const double f = x - __builtin_trunc(x);
    return static_cast<uint32_t>(static_cast<int64_t>(f * kWarpFullCycle));
}

// Sixteen lanes of phase q + j d, j = 0 ... 15.
inline __m512i SixteenPhases(uint32_t q, uint32_t d) {
    const __m512i j = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(q)),
                            _mm512_mullo_epi32(j, _mm512_set1_epi32(static_cast<int32_t>(d))));
}

// Sixteen unsigned 32-bit phases as exact doubles, times 1 / (2^32 - 1), as floats.
inline __m512 PhaseFloats16(__m512i q) {
    const __m512d lo = _mm512_maskz_cvtepu32_pd(kAll8, _mm512_maskz_extracti64x4_epi64(kAll8, q, 0));
    const __m512d hi = _mm512_maskz_cvtepu32_pd(kAll8, _mm512_maskz_extracti64x4_epi64(kAll8, q, 1));
    const __m256 l = _mm512_maskz_cvtpd_ps(kAll8, _mm512_mul_pd(lo, _mm512_set1_pd(kWarpCycleStep)));
    const __m256 h = _mm512_maskz_cvtpd_ps(kAll8, _mm512_mul_pd(hi, _mm512_set1_pd(kWarpCycleStep)));
    return _mm512_maskz_insertf32x8(kAll16, _mm512_castps256_ps512(l), h, 1);
}

inline float PhaseFloatOne(uint32_t q) { return static_cast<float>(static_cast<double>(q) * kWarpCycleStep); }

template <bool Cubic>
double Oscillate(const WavetableReference* table, float* out, double start, double increment, int32_t count) {
    uint32_t q = FixedPhaseOf(start);
    const uint32_t d = FixedPhaseOf(increment);
    if (count <= 0) return static_cast<double>(q) * kWarpCycleStep;
    const float* t = table->samples;
    int32_t i = 0;
    __m512i lanes = SixteenPhases(q, d);
    const __m512i step = _mm512_set1_epi32(static_cast<int32_t>(d * 16u));
    for (; i + 16 <= count; i += 16, q += d * 16u) {
        const __m512i k = _mm512_maskz_srli_epi32(kAll16, lanes, 19);
        const __m512 fraction = _mm512_maskz_cvtepi32_ps(kAll16, _mm512_and_si512(lanes, _mm512_set1_epi32(0x7FFFF)));
        const __m512 f = _mm512_mul_ps(fraction, _mm512_set1_ps(0x1p-19f));
        const __m512 p1 = Wide16::Gather(t, k);
        const __m512 p2 = Wide16::Gather(t, _mm512_add_epi32(k, _mm512_set1_epi32(1)));
        if constexpr (Cubic) {
            const __m512 p0 = Wide16::Gather(t, _mm512_sub_epi32(k, _mm512_set1_epi32(1)));
            const __m512 p3 = Wide16::Gather(t, _mm512_add_epi32(k, _mm512_set1_epi32(2)));
            _mm512_storeu_ps(out + i,
                             CubicLanes<Wide16>(p0, p1, p2, p3, f, _mm512_mul_ps(fraction, _mm512_set1_ps(0x1p-20f))));
        } else {
            _mm512_storeu_ps(out + i, _mm512_fmadd_ps(f, _mm512_sub_ps(p2, p1), p1));
        }
        lanes = _mm512_add_epi32(lanes, step);
    }
    // The index is the top 13 bits, so the neighbours stay within the guards.
    for (; i < count; ++i, q += d) {
        const float* y = t + (q >> 19);
        const float f = static_cast<float>(q & 0x7FFFFu) * 0x1p-19f;
        if constexpr (Cubic)
            out[i] = CubicOne(y[-1], y[0], y[1], y[2], f);
        else
            out[i] = FmaOne(f, y[1] - y[0], y[0]);
    }
    return static_cast<double>(q) * kWarpCycleStep;
}

}  // namespace

void PhaseWarp01_Avx512(const WavetableReference* table, float* out, const float* phase, int32_t count) {
    WavetableLinearLookup_Avx512(table, out, phase, count);
}

void PhaseWarp02_Avx512(const WavetableReference* table, float* out, const float* phase, int32_t count) {
    WavetableCubicLookup_Avx512(table, out, phase, count);
}

double PhaseWarp03_Avx512(float* out, double start, double increment, int32_t count) {
    uint32_t q = FixedPhaseOf(start);
    const uint32_t d = FixedPhaseOf(increment);
    int32_t i = 0;
    if (count >= 64) {
        __m512i lanes = SixteenPhases(q, d);
        const __m512i step = _mm512_set1_epi32(static_cast<int32_t>(d * 16u));
        for (; i + 64 <= count; i += 64, q += d * 64u) {
            for (int32_t v = 0; v < 4; ++v) {
                _mm512_storeu_ps(out + i + 16 * v, PhaseFloats16(lanes));
                lanes = _mm512_add_epi32(lanes, step);
            }
        }
    }
    for (; i < count; ++i, q += d) out[i] = PhaseFloatOne(q);
    return static_cast<double>(static_cast<float>(q) * 0x1p-32f);
}

double PhaseWarp04_Avx512(const WavetableReference* table, float* out, double start, double increment, int32_t count) {
    return Oscillate<false>(table, out, start, increment, count);
}

double PhaseWarp05_Avx512(const WavetableReference* table, float* out, double start, double increment, int32_t count) {
    return Oscillate<true>(table, out, start, increment, count);
}

// A warp loop into out, then the read in place.
#define VEXHOLT_LOOP_THEN_READ(Number, Loop)                    \
    void PhaseWarp##Number##_Avx512 VEXHOLT_PHASE_WARP_PARAMS { \
        if (count <= 0) return;                                 \
        Loop(nullptr, out, phase, amount, 0, shift, count);     \
        ReadPass(cubic, table, out, out, count);                \
    }

VEXHOLT_LOOP_THEN_READ(06, SkewWarpPass_Avx512)
VEXHOLT_LOOP_THEN_READ(17, PhaseOffsetLoop_Avx512)
VEXHOLT_LOOP_THEN_READ(18, SplitWarpLoop_Avx512)
VEXHOLT_LOOP_THEN_READ(19, MirrorSkewLoop_Avx512)
VEXHOLT_LOOP_THEN_READ(28, PhaseQuantizeLoop_Avx512)

#undef VEXHOLT_LOOP_THEN_READ

// A power-curve warp into out (its loop for one amount per sample, else the
// held routine and the rest one at a time), then the read in place.
#define VEXHOLT_POWER_THEN_READ(Number, Rule, Loop, Held)                     \
    void PhaseWarp##Number##_Avx512 VEXHOLT_PHASE_WARP_PARAMS {               \
        if (count <= 0) return;                                               \
        if (shift == 0)                                                       \
            Loop(nullptr, out, phase, amount, count);                         \
        else                                                                  \
            HeldOrWholePass<Rule>(Held, out, phase, amount, 0, shift, count); \
        ReadPass(cubic, table, out, out, count);                              \
    }

VEXHOLT_POWER_THEN_READ(07, PowerBendRule, PowerBendWarpLoop_Avx512, PowerBendWarpShiftedSteps_Avx512)
VEXHOLT_POWER_THEN_READ(16, SCurveRule, SCurveWarpLoop_Avx512, SCurveWarpShiftedSteps_Avx512)
VEXHOLT_POWER_THEN_READ(20, MirrorPowerRule, MirrorPowerWarpLoop_Avx512, MirrorPowerWarpShiftedSteps_Avx512)

#undef VEXHOLT_POWER_THEN_READ

// A warp pass into out (the held routine taking the vector steps for a
// nonzero shift), then the read in place.
#define VEXHOLT_WARP_THEN_READ(Number, Rule, Held)                        \
    void PhaseWarp##Number##_Avx512 VEXHOLT_PHASE_WARP_PARAMS {           \
        if (count <= 0) return;                                           \
        HeldOrWholePass<Rule>(Held, out, phase, amount, 0, shift, count); \
        ReadPass(cubic, table, out, out, count);                          \
    }

VEXHOLT_WARP_THEN_READ(08, SqueezeRule, SqueezeWarpShiftedSteps_Avx512)
VEXHOLT_WARP_THEN_READ(09, SyncRule, SyncWarpShiftedSteps_Avx512)
VEXHOLT_WARP_THEN_READ(13, QuadraticRule, QuadraticWarpShiftedSteps_Avx512)
VEXHOLT_WARP_THEN_READ(21, ReflectRule, ReflectWarpShiftedSteps_Avx512)

#undef VEXHOLT_WARP_THEN_READ

// A warp into out, the read in place, then a window of the unwarped phase.
#define VEXHOLT_WARP_READ_WINDOW(Number, Rule, Held, Window)              \
    void PhaseWarp##Number##_Avx512 VEXHOLT_PHASE_WARP_PARAMS {           \
        if (count <= 0) return;                                           \
        HeldOrWholePass<Rule>(Held, out, phase, amount, 0, shift, count); \
        ReadPass(cubic, table, out, out, count);                          \
        Window(nullptr, out, phase, count);                               \
    }

VEXHOLT_WARP_READ_WINDOW(10, SyncRule, SyncWarpShiftedSteps_Avx512, EdgeFadeWindowPass_Avx512)
VEXHOLT_WARP_READ_WINDOW(11, SyncRule, SyncWarpShiftedSteps_Avx512, RaisedCosineWindowPass_Avx512)
VEXHOLT_WARP_READ_WINDOW(14, QuadraticRule, QuadraticWarpShiftedSteps_Avx512, EdgeFadeWindowPass_Avx512)
VEXHOLT_WARP_READ_WINDOW(15, QuadraticRule, QuadraticWarpShiftedSteps_Avx512, RaisedCosineWindowPass_Avx512)

#undef VEXHOLT_WARP_READ_WINDOW

void PhaseWarp12_Avx512 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    ReadPass(cubic, table, out, phase, count);
    if (shift == 0)
        SineProductLoop_Avx512(nullptr, out, phase, amount, count);
    else
        HeldOrWholePass<SineProductRule>(SineProductShiftedSteps_Avx512, out, phase, amount, 0, shift, count);
}

void PhaseWarp22_Avx512 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    TwoReads<CrossfadeRule>(MirrorCrossfadeShiftedSteps_Avx512, table, out, phase, amount, shift, count, cubic,
                            [](float* second, const float* x, int32_t, int32_t n) { MirroredPhases(second, x, n); });
}

// A read from the phases, then a value pass over out in place (in is the
// phase array for the sign flip, out itself for the others).
#define VEXHOLT_READ_THEN_VALUES(Number, Rule, Held, In)               \
    void PhaseWarp##Number##_Avx512 VEXHOLT_PHASE_WARP_PARAMS {        \
        if (count <= 0) return;                                        \
        ReadPass(cubic, table, out, phase, count);                     \
        HeldOrWholePass<Rule>(Held, out, In, amount, 0, shift, count); \
    }

VEXHOLT_READ_THEN_VALUES(23, SignFlipRule, nullptr, phase)
VEXHOLT_READ_THEN_VALUES(24, FoldAboveRule, FoldAboveShiftedSteps_Avx512, out)
VEXHOLT_READ_THEN_VALUES(25, FloorAtRule, nullptr, out)
VEXHOLT_READ_THEN_VALUES(26, GateRule, nullptr, out)

#undef VEXHOLT_READ_THEN_VALUES

void PhaseWarp27_Avx512 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    ReadPass(cubic, table, out, phase, count);
    if (shift == 0)
        SignedPowerLoop_Avx512(nullptr, out, phase, amount, count);
    else
        HeldOrWholePass<SignedPowerRule>(SignedPowerShiftedSteps_Avx512, out, out, amount, 0, shift, count);
}

void PhaseWarp29_Avx512 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    TwoReads<ProductRule>(nullptr, table, out, phase, amount, shift, count, cubic,
                          [&](float* second, const float* x, int32_t offset, int32_t n) {
                              PhaseOffsetLoop_Avx512(nullptr, second, x, amount, offset, shift, n);
                          });
}

void PhaseWarp30_Avx512 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    TwoReads<RingRule>(ReverseRingShiftedSteps_Avx512, table, out, phase, amount, shift, count, cubic,
                       [](float* second, const float* x, int32_t, int32_t n) { MirroredPhases(second, x, n); });
}

void PhaseWarp31_Avx512 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    FeedbackReads<1>(table, out, phase, amount, shift, count, cubic);
}

void PhaseWarp32_Avx512 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    FeedbackReads<2>(table, out, phase, amount, shift, count, cubic);
}

void PhaseWarp33_Avx512 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    ReadPass(cubic, table, out, phase, count);
    DepthStage<8>(table, out, amount, shift, count, cubic);
}

void PhaseWarp34_Avx512 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    ReadPass(cubic, table, out, phase, count);
    DepthStage<2>(table, out, amount, shift, count, cubic);
    DepthStage<2>(table, out, amount, shift, count, cubic);
}

}  // namespace SimdKernels
