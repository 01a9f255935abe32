// AVX2 build of the table reads and phase warps, compiled with the AVX2 and
// FMA flags. Table reads fetch eight (or four) entries into a vector with
// every index masked to the table; the scalar tails index through the guards.
// Multiply-adds are fused; quotients in the vector blocks are a reciprocal
// estimate refined by one Newton step; powers, sines and cosines in the
// vector blocks are the inline approximations, the scalar tails call the C
// library. Only builtins, intrinsics and functions compiled elsewhere are
// called (see SimdKernelTable.h).
//
// Every warp kernel writes the bent phase into out and then reads the table
// in place, or reads the table first and reshapes the values in out; the
// unbent phase array is never written, so the windows can still read it.
#include <immintrin.h>

#include <math.h>
#include <cstdint>

#include "dsp/simd/approximations/ApproxAvx2.h"
#include "dsp/simd/curves/PhaseWarpBuilds.h"

namespace SimdKernels {

namespace {

using approx::LoadHalfPs;
using approx::Ps;
using approx::PsBits;
using approx::StoreHalfPs;

constexpr int32_t kIndexMask = kWavetableSize - 1;
constexpr double kCycleStep = 2.3283064370807974e-10;  // 1 / (2^32 - 1)
constexpr double kFullCycle = 4294967295.0;
// The two-lookup and self-modulating kernels work in chunks of this many
// elements, with their work buffers on the stack.
constexpr int32_t kChunk = 256;

inline float Fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline float Max0(float v) { return v > 0.0f ? v : 0.0f; }  // a NaN gives 0

// ---- vector helpers ----

inline __m256 Load(const float* p, bool full) { return full ? _mm256_loadu_ps(p) : LoadHalfPs(p); }
inline void Store(float* p, __m256 v, bool full) {
    if (full)
        _mm256_storeu_ps(p, v);
    else
        StoreHalfPs(p, v);
}

// The amount of element i: amount[(offset + i) >> (shift & 31)] for a nonzero
// shift, amount[offset + i] for shift 0.
inline float AmountAt(const float* amount, int32_t offset, int32_t shift, int32_t i) {
    return shift != 0 ? amount[(offset + i) >> (shift & 31)] : amount[offset + i];
}

// The amounts of the block at i: a vector load for shift 0, else each lane
// fetched on its own (the upper half repeats lane 3 in a 4-lane block).
inline __m256 AmountsAt(const float* amount, int32_t offset, int32_t shift, int32_t i, bool full) {
    if (shift == 0) return Load(amount + offset + i, full);
    const int32_t s = shift & 31;
    float lanes[8];
    for (int32_t j = 0; j < 8; ++j) lanes[j] = amount[(offset + i + (full || j < 4 ? j : 3)) >> s];
    return _mm256_loadu_ps(lanes);
}

// n / d by the reciprocal estimate and one fused Newton step.
inline __m256 QuotientLanes(__m256 n, __m256 d) {
    const __m256 r = _mm256_rcp_ps(d);
    const __m256 q0 = _mm256_mul_ps(n, r);
    return _mm256_fnmadd_ps(r, _mm256_fmsub_ps(d, q0, n), q0);
}

inline __m256 AbsLanes(__m256 v) { return _mm256_andnot_ps(PsBits(0x80000000u), v); }
inline __m256 Select(__m256 whereFalse, __m256 whereTrue, __m256 mask) {
    return _mm256_blendv_ps(whereFalse, whereTrue, mask);
}
inline __m256 Less(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
inline __m256 LessEqual(__m256 a, __m256 b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }

// ---- table reads ----

// Eight scalar loads into one vector, each index masked to the table: on an
// Intel processor with AVX-512 the gather instruction took longer than the
// eight loads (a linear table read ran at 0.5 to 0.65 of the base build's
// speed through it, 1.3 to 1.4 times faster than the base build without it).
inline __m256 Gather(const float* table, __m256i index) {
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_and_si256(index, _mm256_set1_epi32(kIndexMask)));
    return _mm256_setr_ps(table[at[0]], table[at[1]], table[at[2]], table[at[3]], table[at[4]], table[at[5]],
                          table[at[6]], table[at[7]]);
}

// The fused Catmull-Rom steps of the vector blocks; h = f / 2.
inline __m256 CubicLanes(__m256 p0, __m256 p1, __m256 p2, __m256 p3, __m256 f, __m256 h) {
    const __m256 b = _mm256_sub_ps(p1, p2);
    const __m256 c = _mm256_sub_ps(p3, p0);
    const __m256 e = _mm256_mul_ps(_mm256_sub_ps(p2, p0), Ps(0.5f));
    const __m256 c3 = _mm256_fmadd_ps(Ps(3.0f), b, c);
    const __m256 c2 = _mm256_fmadd_ps(Ps(-0.5f), _mm256_fmadd_ps(p1, Ps(5.0f), p3), _mm256_fmadd_ps(p2, Ps(2.0f), p0));
    const __m256 u = _mm256_fmadd_ps(c3, h, c2);
    const __m256 v = _mm256_fmadd_ps(u, f, e);
    return _mm256_fmadd_ps(v, f, p1);
}

// The fused Catmull-Rom steps of the scalar tails.
inline float CubicScalar(float p0, float p1, float p2, float p3, float f) {
    const float s = Fma(f, Fma(p1 - p2, 3.0f, p3 - p0), -Fma(p1, 5.0f, p3));
    const float w = Fma(f, Fma(0.5f, s, Fma(p2, 2.0f, p0)), (p2 - p0) * 0.5f);
    return Fma(f, w, p1);
}

template <bool Cubic>
inline __m256 ReadLanes(const float* table, __m256 phase) {
    const __m256 x = _mm256_mul_ps(phase, Ps(static_cast<float>(kWavetableSize)));
    const __m256i k = _mm256_cvttps_epi32(x);
    const __m256 f = _mm256_sub_ps(x, _mm256_cvtepi32_ps(k));
    const __m256 p1 = Gather(table, k);
    const __m256 p2 = Gather(table, _mm256_add_epi32(k, _mm256_set1_epi32(1)));
    if constexpr (Cubic) {
        const __m256 p0 = Gather(table, _mm256_sub_epi32(k, _mm256_set1_epi32(1)));
        const __m256 p3 = Gather(table, _mm256_add_epi32(k, _mm256_set1_epi32(2)));
        return CubicLanes(p0, p1, p2, p3, f, _mm256_mul_ps(f, Ps(0.5f)));
    } else {
        return _mm256_fmadd_ps(f, _mm256_sub_ps(p2, p1), p1);
    }
}

// The tail's read: the position in double, the entry masked, its neighbours
// read through the guards.
template <bool Cubic>
inline float ReadScalar(const float* table, float phase) {
    const double x = static_cast<double>(phase) * static_cast<double>(kWavetableSize);
    const int32_t k = _mm_cvttsd_si32(_mm_set_sd(x));  // NaN and out of range: INT_MIN
    const float f = static_cast<float>(x - __builtin_trunc(x));
    const float* y = table + (static_cast<uint32_t>(k) & static_cast<uint32_t>(kIndexMask));
    if constexpr (Cubic) {
        return CubicScalar(y[-1], y[0], y[1], y[2], f);
    } else {
        return Fma(f, y[1] - y[0], y[0]);
    }
}

// out[i] = the read at phase[i]; out may be phase (each block is read
// before it is written).
template <bool Cubic>
void Lookup(const float* table, float* out, const float* phase, int32_t count) {
    const int32_t done = approx::ForBlocksF32(
        count, [&](int32_t i, bool full) { Store(out + i, ReadLanes<Cubic>(table, Load(phase + i, full)), full); });
    for (int32_t i = done; i < count; ++i) out[i] = ReadScalar<Cubic>(table, phase[i]);
}

void WavetableLinearLookup(const WavetableReference* table, float* out, const float* phase, int32_t count) {
    if (count > 0) Lookup<false>(table->samples, out, phase, count);
}

void WavetableCubicLookup_Avx2(const WavetableReference* table, float* out, const float* phase, int32_t count) {
    if (count > 0) Lookup<true>(table->samples, out, phase, count);
}

void LookupWith(uint8_t cubic, const WavetableReference* table, float* out, const float* phase, int32_t count) {
    if (cubic != 0)
        WavetableCubicLookup_Avx2(table, out, phase, count);
    else
        WavetableLinearLookup(table, out, phase, count);
}

// ---- warp bodies ----

// How a body splits its elements: 8-lane blocks, then one 4-lane block when
// 4 to 7 remain, then the scalar form (FourLaneBlock), or 8-lane blocks and
// up to 7 elements in the scalar form (EightOnly).
enum class Blocking { FourLaneBlock, EightOnly };

// out[i] = rule of (in[i], the element's amount, out[i]) over count
// elements, amounts addressed from offset. Vector(x, a, o) and Scalar(x, a,
// o) are the two forms of the rule; in may be out.
template <Blocking B, typename Vector, typename Scalar>
void Body(float* out, const float* in, const float* amount, int32_t offset, int32_t shift, int32_t count, Vector vector,
          Scalar scalar) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(out + i, vector(_mm256_loadu_ps(in + i), AmountsAt(amount, offset, shift, i, true),
                                         _mm256_loadu_ps(out + i)));
    if (B == Blocking::FourLaneBlock && i + 4 <= count) {
        StoreHalfPs(out + i,
                    vector(LoadHalfPs(in + i), AmountsAt(amount, offset, shift, i, false), LoadHalfPs(out + i)));
        i += 4;
    }
    for (; i < count; ++i) out[i] = scalar(in[i], AmountAt(amount, offset, shift, i), out[i]);
}

// The same without an amount.
template <typename Vector, typename Scalar>
void PlainBody(float* out, const float* in, int32_t count, Vector vector, Scalar scalar) {
    const int32_t done = approx::ForBlocksF32(
        count, [&](int32_t i, bool full) { Store(out + i, vector(Load(in + i, full), Load(out + i, full)), full); });
    for (int32_t i = done; i < count; ++i) out[i] = scalar(in[i], out[i]);
}

// The pivot bend of the phase u (already folded for the mirrored form):
// u = s becomes the half-way phase.
inline __m256 PivotLanes(__m256 u, __m256 a) {
    const __m256 s = _mm256_fmadd_ps(Ps(0.98f), a, Ps(0.01f));
    const __m256 lower = QuotientLanes(_mm256_mul_ps(Ps(0.5f), u), s);
    const __m256 upper = _mm256_add_ps(
        QuotientLanes(_mm256_mul_ps(_mm256_sub_ps(u, s), Ps(0.5f)), _mm256_sub_ps(Ps(1.0f), s)), Ps(0.5f));
    return Select(upper, lower, LessEqual(u, s));
}
inline float PivotScalar(float u, float a) {
    const float f = 0.98f * a;
    const float s = f + 0.01f;
    if (u <= s) return (0.5f * u) / s;
    return ((u - s) * 0.5f) / (0.99f - f) + 0.5f;
}

void PivotWarp_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift, int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, offset, shift, count, [](__m256 x, __m256 a, __m256) { return PivotLanes(x, a); },
        [](float x, float a, float) { return PivotScalar(x, a); });
}

void SqueezeWarp_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                      int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, offset, shift, count,
        [](__m256 x, __m256 a, __m256) {
            const __m256 s = _mm256_fmadd_ps(Ps(0.99f), a, Ps(0.01f));
            return _mm256_and_ps(QuotientLanes(x, s), LessEqual(x, s));
        },
        [](float x, float a, float) {
            const float s = Fma(0.99f, a, 0.01f);
            return x <= s ? x / s : 0.0f;
        });
}

void DoubleRampWarp_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                         int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, offset, shift, count,
        [](__m256 x, __m256 a, __m256) {
            const __m256 s = _mm256_fmadd_ps(Ps(0.98f), a, Ps(0.01f));
            const __m256 first = QuotientLanes(x, s);
            const __m256 rest = _mm256_sub_ps(Ps(1.0f), s);
            const __m256 r = _mm256_rcp_ps(rest);
            const __m256 back = _mm256_sub_ps(x, Ps(1.0f));
            const __m256 m = _mm256_mul_ps(back, r);
            const __m256 second = _mm256_add_ps(_mm256_fnmadd_ps(r, _mm256_fmsub_ps(rest, m, back), m), Ps(1.0f));
            return Select(second, first, Less(x, s));
        },
        [](float x, float a, float) {
            const float f = 0.98f * a;
            const float s = f + 0.01f;
            return x < s ? x / s : (x - 1.0f) / (0.99f - f) + 1.0f;
        });
}

inline __m256 FoldLanes(__m256 x) { return AbsLanes(_mm256_fmsub_ps(x, Ps(2.0f), Ps(1.0f))); }
inline float FoldScalar(float x) { return __builtin_fabsf(Fma(x, 2.0f, -1.0f)); }

void MirrorPivotWarp_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                          int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, offset, shift, count,
        [](__m256 x, __m256 a, __m256) { return PivotLanes(FoldLanes(x), a); },
        [](float x, float a, float) { return PivotScalar(FoldScalar(x), a); });
}

// k = 2^(3 |2a - 1|) = e^(|2a - 1| 3 ln 2), the range reduction's integer
// taken as the nearest integer to 3 |2a - 1|.
inline __m256 OctaveExponentLanes(__m256 a) {
    const __m256 c = AbsLanes(_mm256_fmsub_ps(Ps(2.0f), a, Ps(1.0f)));
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(Ps(3.0f), c), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return approx::ApproxExpF32Reduced(_mm256_mul_ps(c, Ps(2.0794415f)), n);
}

// v^k = e^(k ln v); v = 0 gives 0 for k > 0.
inline __m256 PowerLanes(__m256 v, __m256 k) { return approx::ApproxExpF32(_mm256_mul_ps(k, approx::ApproxLogF32(v))); }

// The power bend of u: u^k from a = 0.5 up, 1 - (1 - u)^k below; with
// limitAbove (the folded form) at most 1.
template <bool LimitAbove>
inline __m256 PowerBendLanes(__m256 u, __m256 a) {
    const __m256 upper = _mm256_cmp_ps(a, Ps(0.5f), _CMP_GE_OQ);
    const __m256 k = OctaveExponentLanes(a);
    const __m256 v = Select(_mm256_sub_ps(Ps(1.0f), u), u, upper);
    const __m256 p = PowerLanes(v, k);
    const __m256 rising = LimitAbove ? _mm256_min_ps(p, Ps(1.0f)) : p;
    const __m256 complement = _mm256_sub_ps(Ps(1.0f), p);
    const __m256 falling = _mm256_andnot_ps(Less(complement, _mm256_setzero_ps()), complement);
    return Select(falling, rising, upper);
}
template <bool LimitAbove>
inline float PowerBendScalar(float u, float a) {
    const float t = 6.0f * a;
    if (a < 0.5f) return Max0(1.0f - powf(1.0f - u, exp2f(3.0f - t)));
    const float p = powf(u, exp2f(t - 3.0f));
    return LimitAbove && p > 1.0f ? 1.0f : p;
}

void PowerBendWarpContiguous_Avx2(float* out, const float* phase, const float* amount, int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, 0, 0, count, [](__m256 x, __m256 a, __m256) { return PowerBendLanes<false>(x, a); },
        [](float x, float a, float) { return PowerBendScalar<false>(x, a); });
}

// The 8-lane blocks from *position while 8 elements remain; leaves position
// at the first element not done.
void PowerBendWarpStrided_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                               int32_t* position, int32_t count) {
    int32_t i = *position;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(out + i,
                         PowerBendLanes<false>(_mm256_loadu_ps(phase + i), AmountsAt(amount, offset, shift, i, true)));
    *position = i;
}

inline __m256 SCurveLanes(__m256 x, __m256 a) {
    const __m256 k = approx::ApproxExpF32(_mm256_fmsub_ps(Ps(8.0f), a, Ps(4.0f)));
    const __m256 twice = _mm256_add_ps(x, x);
    const __m256 lower = LessEqual(x, Ps(0.5f));
    const __m256 v = Select(_mm256_sub_ps(Ps(2.0f), twice), twice, lower);
    const __m256 p = _mm256_mul_ps(Ps(0.5f), PowerLanes(v, k));
    return Select(_mm256_min_ps(_mm256_sub_ps(Ps(1.0f), p), Ps(1.0f)), p, lower);
}
inline float SCurveScalar(float x, float a) {
    const float k = expf(Fma(a, 8.0f, -4.0f));
    if (x <= 0.5f) return 0.5f * powf(x + x, k);
    const float y = Fma(powf(2.0f - (x + x), k), -0.5f, 1.0f);
    return y < 1.0f ? y : 1.0f;  // a NaN gives 1
}

void SCurveWarpContiguous_Avx2(float* out, const float* phase, const float* amount, int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, 0, 0, count, [](__m256 x, __m256 a, __m256) { return SCurveLanes(x, a); },
        [](float x, float a, float) { return SCurveScalar(x, a); });
}

void SCurveWarpStrided_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                            int32_t* position, int32_t count) {
    int32_t i = *position;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_ps(out + i, SCurveLanes(_mm256_loadu_ps(phase + i), AmountsAt(amount, offset, shift, i, true)));
    *position = i;
}

// A contiguous body for shift 0; else the strided 8-lane blocks and the
// scalar form for up to 7 elements.
template <typename Contiguous, typename Strided, typename Scalar>
void ExponentWarp(float* out, const float* phase, const float* amount, int32_t shift, int32_t count,
                  Contiguous contiguous, Strided strided, Scalar scalar) {
    if (shift == 0) {
        contiguous(out, phase, amount, count);
        return;
    }
    int32_t position = 0;
    strided(out, phase, amount, 0, shift, &position, count);
    for (int32_t i = position; i < count; ++i) out[i] = scalar(phase[i], AmountAt(amount, 0, shift, i));
}

void FoldedPowerWarpContiguous_Avx2(float* out, const float* phase, const float* amount, int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, 0, 0, count,
        [](__m256 x, __m256 a, __m256) { return PowerBendLanes<true>(FoldLanes(x), a); },
        [](float x, float a, float) { return PowerBendScalar<true>(FoldScalar(x), a); });
}

// The 8-lane blocks and one 4-lane block from *position; fewer than 4
// elements are left, position at the first of them.
void FoldedPowerWarpStrided_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                                 int32_t* position, int32_t count) {
    const int32_t start = *position;
    const int32_t done = approx::ForBlocksF32(count - start, [&](int32_t j, bool full) {
        const int32_t i = start + j;
        Store(out + i,
              PowerBendLanes<true>(FoldLanes(Load(phase + i, full)), AmountsAt(amount, offset, shift, i, full)), full);
    });
    *position = start + done;
}

void MultiplyWarp_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                       int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, offset, shift, count,
        [](__m256 x, __m256 a, __m256) { return _mm256_fmadd_ps(x, _mm256_mul_ps(Ps(15.0f), a), x); },
        [](float x, float a, float) { return Fma(x, 15.0f * a, x); });
}

void QuadraticWarp_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                        int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, offset, shift, count,
        [](__m256 x, __m256 a, __m256) { return _mm256_fmadd_ps(_mm256_mul_ps(_mm256_mul_ps(x, Ps(15.0f)), a), x, x); },
        [](float x, float a, float) { return Fma(x * x, 15.0f * a, x); });
}

void PhaseOffsetWarp_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                          int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, offset, shift, count, [](__m256 x, __m256 a, __m256) { return _mm256_add_ps(x, a); },
        [](float x, float a, float) { return x + a; });
}

// The threshold mirror: a phase below its amount passes, one at or above it
// is reversed (and held at 0 or more).
void ThresholdMirrorWarp_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                              int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, offset, shift, count,
        [](__m256 x, __m256 a, __m256) {
            const __m256 reversed = _mm256_max_ps(_mm256_sub_ps(Ps(1.0f), x), _mm256_setzero_ps());
            return Select(x, reversed, LessEqual(a, x));
        },
        [](float x, float a, float) { return x < a ? x : Max0(1.0f - x); });
}

// The phase quantiser: floor(s x) / s with s = 100 a^2 + 2 steps; the blocks
// divide by the reciprocal estimate and one fused Newton step, the tail
// exactly.
void QuantizeWarp_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                       int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, phase, amount, offset, shift, count,
        [](__m256 x, __m256 a, __m256) {
            const __m256 s = _mm256_fmadd_ps(Ps(100.0f), _mm256_mul_ps(a, a), Ps(2.0f));
            const __m256 q = _mm256_round_ps(_mm256_mul_ps(s, x), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
            const __m256 r = _mm256_rcp_ps(s);
            const __m256 h = _mm256_mul_ps(q, r);
            return _mm256_fnmadd_ps(r, _mm256_fmsub_ps(h, s, q), h);
        },
        [](float x, float a, float) {
            const float s = Fma(100.0f, a * a, 2.0f);
            return __builtin_floorf(s * x) / s;
        });
}

// ---- gains after the read ----

void EdgeFadeWindow_Avx2(float* out, const float* phase, int32_t count) {
    PlainBody(
        out, phase, count,
        [](__m256 x, __m256 o) {
            const __m256 v = Select(_mm256_sub_ps(x, Ps(0.5f)), x, Less(x, Ps(0.5f)));
            const __m256 c = approx::ApproxCosF32(_mm256_mul_ps(v, Ps(12.566371f)));
            const __m256 edge = _mm256_cmp_ps(Ps(0.25f), AbsLanes(_mm256_sub_ps(x, Ps(0.5f))), _CMP_LT_OQ);
            const __m256 g = Select(Ps(1.0f), _mm256_fmadd_ps(Ps(-0.5f), c, Ps(0.5f)), edge);
            return _mm256_mul_ps(g, o);
        },
        [](float x, float o) {
            const double X = static_cast<double>(x);
            float g = 1.0f;
            if (x < 0.25f)
                g = static_cast<float>(__builtin_fma(-cos(X * 12.566370614359172), 0.5, 0.5));
            else if (x > 0.75f)
                g = static_cast<float>(
                    __builtin_fma(-cos(__builtin_fma(X, 12.566370614359172, -6.283185307179586)), 0.5, 0.5));
            return g * o;
        });
}

void HannWindow(float* out, const float* phase, int32_t count) {
    PlainBody(
        out, phase, count,
        [](__m256 x, __m256 o) {
            const __m256 c = approx::ApproxCosF32(_mm256_mul_ps(Ps(6.2831855f), x));
            return _mm256_mul_ps(_mm256_fmadd_ps(Ps(-0.5f), c, Ps(0.5f)), o);
        },
        [](float x, float o) {
            const float g =
                static_cast<float>(__builtin_fma(-0.5, cos(static_cast<double>(x) * 6.283185307179586), 0.5));
            return g * o;
        });
}

inline __m256 SineRingLanes(__m256 x, __m256 a, __m256 o) {
    const __m256 u = _mm256_mul_ps(Ps(6.2831855f), x);
    return _mm256_mul_ps(o, approx::ApproxSinF32(_mm256_fmadd_ps(u, _mm256_mul_ps(Ps(15.0f), a), u)));
}

// The 8-lane blocks and one 4-lane block from *position; leaves position at
// the first element not done.
void SineRingModulationStrided_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                                    int32_t* position, int32_t count) {
    const int32_t start = *position;
    const int32_t done = approx::ForBlocksF32(count - start, [&](int32_t j, bool full) {
        const int32_t i = start + j;
        Store(out + i,
              SineRingLanes(Load(phase + i, full), AmountsAt(amount, offset, shift, i, full), Load(out + i, full)),
              full);
    });
    *position = start + done;
}

void SineRingModulation_Avx2(float* out, const float* phase, const float* amount, int32_t offset, int32_t shift,
                             int32_t count) {
    auto scalar = [](float x, float a, float o) {
        const float u = 6.2831855f * x;
        return o * sinf(Fma(u, 15.0f * a, u));
    };
    if (shift == 0) {
        Body<Blocking::FourLaneBlock>(out, phase, amount, offset, 0, count, SineRingLanes, scalar);
        return;
    }
    int32_t position = 0;
    SineRingModulationStrided_Avx2(out, phase, amount, offset, shift, &position, count);
    for (int32_t i = position; i < count; ++i) out[i] = scalar(phase[i], AmountAt(amount, offset, shift, i), out[i]);
}

// ---- value shapers (in place on out) ----

inline __m256 SignedPowerLanes(__m256 v, __m256 a) {
    const __m256 e = _mm256_fmsub_ps(Ps(2.0f), a, Ps(1.0f));
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(e, Ps(4.321928f)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256 k = approx::ApproxExpF32Reduced(_mm256_mul_ps(e, Ps(2.9957323f)), n);
    const __m256 magnitude = PowerLanes(AbsLanes(v), k);
    return Select(magnitude, _mm256_sub_ps(_mm256_setzero_ps(), magnitude), Less(v, _mm256_setzero_ps()));
}
inline float SignedPowerScalar(float v, float a) {
    const float k = exp2f(Fma(a, 8.643856f, -4.321928f));
    return v < 0.0f ? -powf(-v, k) : powf(v, k);
}

void SignedPowerShapeContiguous_Avx2(float* out, const float* amount, int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, out, amount, 0, 0, count, [](__m256 v, __m256 a, __m256) { return SignedPowerLanes(v, a); },
        [](float v, float a, float) { return SignedPowerScalar(v, a); });
}

void SignedPowerShapeStrided_Avx2(float* out, const float* amount, int32_t offset, int32_t shift, int32_t* position,
                                  int32_t count) {
    const int32_t start = *position;
    const int32_t done = approx::ForBlocksF32(count - start, [&](int32_t j, bool full) {
        const int32_t i = start + j;
        Store(out + i, SignedPowerLanes(Load(out + i, full), AmountsAt(amount, offset, shift, i, full)), full);
    });
    *position = start + done;
}

void ReflectAboveLevel_Avx2(float* out, const float* /*phase*/, const float* amount, int32_t offset, int32_t shift,
                            int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, out, amount, offset, shift, count,
        [](__m256 v, __m256 a, __m256) {
            const __m256 level = _mm256_fmsub_ps(a, Ps(2.0f), Ps(1.0f));
            return Select(v, _mm256_add_ps(_mm256_sub_ps(Ps(1.0f), v), level), LessEqual(level, v));
        },
        [](float v, float a, float) {
            const float e = a + a;
            const float level = e - 1.0f;
            return v < level ? v : e - v;
        });
}

// ---- two reads, blended ----

// One chunk at a time: second phases into one buffer, the reads at the
// phases into out and at the second phases into the other buffer, then
// combine(out, other, n, offset).
template <typename SecondPhase, typename Combine>
void TwoReads(const WavetableReference* table, float* out, const float* phase, int32_t count, uint8_t cubic,
              SecondPhase second, Combine combine) {
    alignas(64) float phases[kChunk];
    alignas(64) float values[kChunk];
    for (int32_t offset = 0; offset < count; offset += kChunk) {
        const int32_t n = count - offset < kChunk ? count - offset : kChunk;
        second(phases, phase + offset, offset, n);
        LookupWith(cubic, table, out + offset, phase + offset, n);
        LookupWith(cubic, table, values, phases, n);
        combine(out + offset, values, offset, n);
    }
}

void MirroredPhase(float* mirrored, const float* phase, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(mirrored + i,
                         _mm256_max_ps(_mm256_sub_ps(Ps(1.0f), _mm256_loadu_ps(phase + i)), _mm256_setzero_ps()));
    for (; i < n; ++i) mirrored[i] = Max0(1.0f - phase[i]);
}

void CrossfadeInPlace_Avx2(float* out, const float* other, const float* amount, int32_t offset, int32_t shift,
                           int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, other, amount, offset, shift, count,
        [](__m256 w, __m256 a, __m256 v) { return _mm256_fmadd_ps(_mm256_sub_ps(w, v), a, v); },
        [](float w, float a, float v) { return Fma(w - v, a, v); });
}

void RingCrossfade_Avx2(float* out, const float* other, const float* amount, int32_t offset, int32_t shift,
                        int32_t count) {
    Body<Blocking::FourLaneBlock>(
        out, other, amount, offset, shift, count,
        [](__m256 m, __m256 a, __m256 v) { return _mm256_fnmadd_ps(_mm256_fnmadd_ps(m, v, v), a, v); },
        [](float m, float a, float v) { return Fma(-Fma(-m, v, v), a, v); });
}

void MultiplyInPlace(float* out, const float* other, int32_t count) {
    PlainBody(
        out, other, count, [](__m256 w, __m256 v) { return _mm256_mul_ps(v, w); },
        [](float w, float v) { return v * w; });
}

// ---- the table read through itself ----

// clamp(fma(v, 0.5, 0.5), 0, 1): a value of -1 ... 1 as a phase.
void ValueAsPhase(float* phases, const float* values, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 p = _mm256_fmadd_ps(_mm256_loadu_ps(values + i), Ps(0.5f), Ps(0.5f));
        _mm256_storeu_ps(phases + i, _mm256_min_ps(_mm256_max_ps(p, _mm256_setzero_ps()), Ps(1.0f)));
    }
    for (; i < n; ++i) {
        const float p = Fma(values[i], 0.5f, 0.5f);
        phases[i] = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p);
    }
}

// out = fma(w - v, a, v) in 8-lane blocks and up to 7 scalar elements.
void CrossfadeEightOnly(float* out, const float* other, const float* amount, int32_t offset, int32_t shift,
                        int32_t count) {
    Body<Blocking::EightOnly>(
        out, other, amount, offset, shift, count,
        [](__m256 w, __m256 a, __m256 v) { return _mm256_fmadd_ps(_mm256_sub_ps(w, v), a, v); },
        [](float w, float a, float v) { return Fma(w - v, a, v); });
}

template <int Stages>
void FeedbackReads(const WavetableReference* table, float* out, const float* phase, const float* amount, int32_t shift,
                   int32_t count, uint8_t cubic) {
    LookupWith(cubic, table, out, phase, count);
    alignas(64) float phases[kChunk];
    alignas(64) float values[kChunk];
    for (int32_t offset = 0; offset < count; offset += kChunk) {
        const int32_t n = count - offset < kChunk ? count - offset : kChunk;
        ValueAsPhase(phases, out + offset, n);
        LookupWith(cubic, table, values, phases, n);
        if constexpr (Stages == 2) {
            ValueAsPhase(phases, values, n);
            LookupWith(cubic, table, values, phases, n);
        }
        CrossfadeEightOnly(out + offset, values, amount, offset, shift, n);
    }
}

// In place: v = T(depth (clamp(v, -1, 1) + 1)) with depth = fma(Scale, a a, 0.5).
template <int Scale>
void DepthStage(const WavetableReference* table, float* out, const float* amount, int32_t shift, int32_t count,
                uint8_t cubic) {
    Body<Blocking::EightOnly>(
        out, out, amount, 0, shift, count,
        [](__m256 v, __m256 a, __m256) {
            const __m256 depth = _mm256_fmadd_ps(Ps(static_cast<float>(Scale)), _mm256_mul_ps(a, a), Ps(0.5f));
            const __m256 clamped = _mm256_max_ps(_mm256_min_ps(v, Ps(1.0f)), Ps(-1.0f));
            return _mm256_fmadd_ps(depth, clamped, depth);
        },
        [](float v, float a, float) {
            const float depth = Fma(static_cast<float>(Scale), a * a, 0.5f);
            const float low = v < 1.0f ? v : 1.0f;
            const float clamped = low > -1.0f ? low : -1.0f;
            return Fma(depth, clamped, depth);
        });
    LookupWith(cubic, table, out, out, count);
}

// ---- fixed-point phase ----

// frac(x) = x - trunc(x) in fixed point: the low 32 bits of
// trunc(frac(x) * (2^32 - 1)). A non-finite value counts as 0.
inline uint32_t FixedPhase(double x) {
    if (!__builtin_isfinite(x)) return 0;
    const double f = x - __builtin_trunc(x);
    return static_cast<uint32_t>(static_cast<int64_t>(f * kFullCycle));
}

// Eight lanes of phase q + j d, j = 0 ... 7.
inline __m256i LanePhases(uint32_t q, uint32_t d) {
    const __m256i j = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(q)),
                            _mm256_mullo_epi32(j, _mm256_set1_epi32(static_cast<int32_t>(d))));
}

// Four unsigned 32-bit phases as exact doubles, times 1 / (2^32 - 1), as floats.
inline __m128 PhaseFloats(__m128i q) {
    const __m256d biased = _mm256_cvtepi32_pd(_mm_xor_si128(q, _mm_set1_epi32(INT32_MIN)));
    const __m256d exact = _mm256_add_pd(biased, _mm256_set1_pd(2147483648.0));
    return _mm256_cvtpd_ps(_mm256_mul_pd(exact, _mm256_set1_pd(kCycleStep)));
}

inline float PhaseFloat(uint32_t q) { return static_cast<float>(static_cast<double>(q) * kCycleStep); }

template <bool Cubic>
double Accumulate(const WavetableReference* table, float* out, double start, double increment, int32_t count) {
    uint32_t q = FixedPhase(start);
    if (count <= 0) return static_cast<double>(q) * kCycleStep;
    const uint32_t d = FixedPhase(increment);
    const float* t = table->samples;
    int32_t i = 0;
    __m256i lanes = LanePhases(q, d);
    const __m256i step = _mm256_set1_epi32(static_cast<int32_t>(d * 8u));
    for (; i + 8 <= count; i += 8, q += d * 8u) {
        const __m256i k = _mm256_srli_epi32(lanes, 19);
        const __m256 fraction = _mm256_cvtepi32_ps(_mm256_and_si256(lanes, _mm256_set1_epi32(0x7FFFF)));
        const __m256 f = _mm256_mul_ps(fraction, Ps(0x1p-19f));
        const __m256 p1 = Gather(t, k);
        const __m256 p2 = Gather(t, _mm256_add_epi32(k, _mm256_set1_epi32(1)));
        if constexpr (Cubic) {
            const __m256 p0 = Gather(t, _mm256_sub_epi32(k, _mm256_set1_epi32(1)));
            const __m256 p3 = Gather(t, _mm256_add_epi32(k, _mm256_set1_epi32(2)));
            _mm256_storeu_ps(out + i, CubicLanes(p0, p1, p2, p3, f, _mm256_mul_ps(fraction, Ps(0x1p-20f))));
        } else {
            _mm256_storeu_ps(out + i, _mm256_fmadd_ps(f, _mm256_sub_ps(p2, p1), p1));
        }
        lanes = _mm256_add_epi32(lanes, step);
    }
    for (; i < count; ++i, q += d) {
        const float* y = t + (q >> 19);
        const float f = static_cast<float>(q & 0x7FFFFu) * 0x1p-19f;
        if constexpr (Cubic)
            out[i] = CubicScalar(y[-1], y[0], y[1], y[2], f);
        else
            out[i] = Fma(f, y[1] - y[0], y[0]);
    }
    return static_cast<double>(q) * kCycleStep;
}

}  // namespace

void PhaseWarp01_Avx2(const WavetableReference* table, float* out, const float* phase, int32_t count) {
    WavetableLinearLookup(table, out, phase, count);
}

void PhaseWarp02_Avx2(const WavetableReference* table, float* out, const float* phase, int32_t count) {
    WavetableCubicLookup_Avx2(table, out, phase, count);
}

double PhaseWarp03_Avx2(float* out, double start, double increment, int32_t count) {
    uint32_t q = FixedPhase(start);
    const uint32_t d = FixedPhase(increment);
    int32_t i = 0;
    if (count >= 32) {
        __m256i lanes = LanePhases(q, d);
        const __m256i step = _mm256_set1_epi32(static_cast<int32_t>(d * 8u));
        for (; i + 32 <= count; i += 32, q += d * 32u) {
            for (int32_t v = 0; v < 4; ++v) {
                _mm_storeu_ps(out + i + 8 * v, PhaseFloats(_mm256_castsi256_si128(lanes)));
                _mm_storeu_ps(out + i + 8 * v + 4, PhaseFloats(_mm256_extracti128_si256(lanes, 1)));
                lanes = _mm256_add_epi32(lanes, step);
            }
        }
    }
    for (; i < count; ++i, q += d) out[i] = PhaseFloat(q);
    return static_cast<double>(static_cast<float>(q) * 0x1p-32f);
}

double PhaseWarp04_Avx2(const WavetableReference* table, float* out, double start, double increment, int32_t count) {
    return Accumulate<false>(table, out, start, increment, count);
}

double PhaseWarp05_Avx2(const WavetableReference* table, float* out, double start, double increment, int32_t count) {
    return Accumulate<true>(table, out, start, increment, count);
}

// A warp into out, then the read in place.
#define VEXHOLT_WARP_THEN_READ(Number, Warp)                  \
    void PhaseWarp##Number##_Avx2 VEXHOLT_PHASE_WARP_PARAMS { \
        if (count <= 0) return;                               \
        Warp(out, phase, amount, 0, shift, count);            \
        LookupWith(cubic, table, out, out, count);            \
    }

VEXHOLT_WARP_THEN_READ(06, PivotWarp_Avx2)
VEXHOLT_WARP_THEN_READ(08, SqueezeWarp_Avx2)
VEXHOLT_WARP_THEN_READ(09, MultiplyWarp_Avx2)
VEXHOLT_WARP_THEN_READ(13, QuadraticWarp_Avx2)
VEXHOLT_WARP_THEN_READ(17, PhaseOffsetWarp_Avx2)
VEXHOLT_WARP_THEN_READ(18, DoubleRampWarp_Avx2)
VEXHOLT_WARP_THEN_READ(19, MirrorPivotWarp_Avx2)

#undef VEXHOLT_WARP_THEN_READ

void PhaseWarp07_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    ExponentWarp(out, phase, amount, shift, count, PowerBendWarpContiguous_Avx2, PowerBendWarpStrided_Avx2,
                 PowerBendScalar<false>);
    LookupWith(cubic, table, out, out, count);
}

void PhaseWarp16_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    ExponentWarp(out, phase, amount, shift, count, SCurveWarpContiguous_Avx2, SCurveWarpStrided_Avx2, SCurveScalar);
    LookupWith(cubic, table, out, out, count);
}

void PhaseWarp20_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    if (shift == 0) {
        FoldedPowerWarpContiguous_Avx2(out, phase, amount, count);
    } else {
        int32_t position = 0;
        FoldedPowerWarpStrided_Avx2(out, phase, amount, 0, shift, &position, count);
        for (int32_t i = position; i < count; ++i)
            out[i] = PowerBendScalar<true>(FoldScalar(phase[i]), AmountAt(amount, 0, shift, i));
    }
    LookupWith(cubic, table, out, out, count);
}

// A warp into out, the read in place, then a gain of the unbent phase.
#define VEXHOLT_WARP_READ_GAIN(Number, Warp, Gain)            \
    void PhaseWarp##Number##_Avx2 VEXHOLT_PHASE_WARP_PARAMS { \
        if (count <= 0) return;                               \
        Warp(out, phase, amount, 0, shift, count);            \
        LookupWith(cubic, table, out, out, count);            \
        Gain(out, phase, count);                              \
    }

VEXHOLT_WARP_READ_GAIN(10, MultiplyWarp_Avx2, EdgeFadeWindow_Avx2)
VEXHOLT_WARP_READ_GAIN(11, MultiplyWarp_Avx2, HannWindow)
VEXHOLT_WARP_READ_GAIN(14, QuadraticWarp_Avx2, EdgeFadeWindow_Avx2)
VEXHOLT_WARP_READ_GAIN(15, QuadraticWarp_Avx2, HannWindow)

#undef VEXHOLT_WARP_READ_GAIN

void PhaseWarp12_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    LookupWith(cubic, table, out, phase, count);
    SineRingModulation_Avx2(out, phase, amount, 0, shift, count);
}

void PhaseWarp21_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    ThresholdMirrorWarp_Avx2(out, phase, amount, 0, shift, count);
    LookupWith(cubic, table, out, out, count);
}

void PhaseWarp22_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    TwoReads(
        table, out, phase, count, cubic,
        [](float* second, const float* x, int32_t, int32_t n) { MirroredPhase(second, x, n); },
        [&](float* o, const float* other, int32_t offset, int32_t n) {
            CrossfadeInPlace_Avx2(o, other, amount, offset, shift, n);
        });
}

// The 8-lane blocks of a shaper that only changes some lanes: the lanes of
// mask(v, x, a) get change(v, a), the others are left as they are (masked
// load and store); the last count mod 8 elements take the scalar form.
template <bool ReadsPhase, typename Mask, typename Change, typename Scalar>
void MaskedShaper(float* out, const float* phase, const float* amount, int32_t shift, int32_t count, Mask mask,
                  Change change, Scalar scalar) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 a = AmountsAt(amount, 0, shift == 0 ? 32 : shift, i, true);
        const __m256 v = _mm256_loadu_ps(out + i);
        const __m256 x = ReadsPhase ? _mm256_loadu_ps(phase + i) : v;
        const __m256i lanes = _mm256_castps_si256(mask(v, x, a));
        const __m256 selected = _mm256_maskload_ps(out + i, lanes);
        _mm256_maskstore_ps(out + i, lanes, change(selected, a));
    }
    for (; i < count; ++i) out[i] = scalar(out[i], ReadsPhase ? phase[i] : out[i], AmountAt(amount, 0, shift, i));
}

void PhaseWarp23_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    LookupWith(cubic, table, out, phase, count);
    MaskedShaper<true>(
        out, phase, amount, shift, count, [](__m256, __m256 x, __m256 a) { return Less(a, x); },
        [](__m256 v, __m256) { return _mm256_xor_ps(v, PsBits(0x80000000u)); },
        [](float v, float x, float a) { return a >= x ? v : -v; });
}

void PhaseWarp24_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    LookupWith(cubic, table, out, phase, count);
    ReflectAboveLevel_Avx2(out, phase, amount, 0, shift, count);
}

void PhaseWarp25_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    LookupWith(cubic, table, out, phase, count);
    Body<Blocking::EightOnly>(
        out, out, amount, 0, shift == 0 ? 32 : shift, count,
        [](__m256 v, __m256 a, __m256) { return _mm256_max_ps(_mm256_fmsub_ps(Ps(2.0f), a, Ps(1.0f)), v); },
        [](float v, float a, float) {
            const float level = Fma(2.0f, a, -1.0f);
            return v > level ? v : level;
        });
}

void PhaseWarp26_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    LookupWith(cubic, table, out, phase, count);
    MaskedShaper<false>(
        out, phase, amount, shift, count, [](__m256 v, __m256, __m256 a) { return Less(AbsLanes(v), a); },
        [](__m256, __m256) { return _mm256_setzero_ps(); },
        [](float v, float, float a) { return a <= __builtin_fabsf(v) ? v : 0.0f; });
}

void PhaseWarp27_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    LookupWith(cubic, table, out, phase, count);
    if (shift == 0) {
        SignedPowerShapeContiguous_Avx2(out, amount, count);
        return;
    }
    int32_t position = 0;
    SignedPowerShapeStrided_Avx2(out, amount, 0, shift, &position, count);
    for (int32_t i = position; i < count; ++i) out[i] = SignedPowerScalar(out[i], AmountAt(amount, 0, shift, i));
}

void PhaseWarp28_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    QuantizeWarp_Avx2(out, phase, amount, 0, shift, count);
    LookupWith(cubic, table, out, out, count);
}

void PhaseWarp29_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    TwoReads(
        table, out, phase, count, cubic,
        [&](float* second, const float* x, int32_t offset, int32_t n) {
            PhaseOffsetWarp_Avx2(second, x, amount, offset, shift, n);
        },
        [](float* o, const float* other, int32_t, int32_t n) { MultiplyInPlace(o, other, n); });
}

void PhaseWarp30_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    TwoReads(
        table, out, phase, count, cubic,
        [](float* second, const float* x, int32_t, int32_t n) { MirroredPhase(second, x, n); },
        [&](float* o, const float* other, int32_t offset, int32_t n) {
            RingCrossfade_Avx2(o, other, amount, offset, shift, n);
        });
}

void PhaseWarp31_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    FeedbackReads<1>(table, out, phase, amount, shift, count, cubic);
}

void PhaseWarp32_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    FeedbackReads<2>(table, out, phase, amount, shift, count, cubic);
}

void PhaseWarp33_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    LookupWith(cubic, table, out, phase, count);
    DepthStage<8>(table, out, amount, shift, count, cubic);
}

void PhaseWarp34_Avx2 VEXHOLT_PHASE_WARP_PARAMS {
    if (count <= 0) return;
    LookupWith(cubic, table, out, phase, count);
    DepthStage<2>(table, out, amount, shift, count, cubic);
    DepthStage<2>(table, out, amount, shift, count, cubic);
}

}  // namespace SimdKernels
