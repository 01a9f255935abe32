// AVX-512 build of the float vector kernels, compiled with the AVX-512 flags.
// Each kernel writes its formula once over the lane helpers (LanesAvx512.h)
// and runs it in the blocking its declaration names: "64/8/1" is blocks of
// 64 elements as four 16-lane steps, then 8-lane steps, then one at a time
// (below 8 elements one at a time only); "32/8/1" and "16/8/1" the same with
// blocks of 32 or 16; "64/1" has no 8-lane steps. Every step takes the same
// operations with the same roundings, and no step reads or writes beyond
// element n - 1. Within a step all loads precede the stores, so an output may
// be its input. The single-pass element-wise kernels (below the shared loop
// bodies, and the scale and offset and the channel powers among the mixes)
// take whole vectors of sixteen and one masked part-vector instead (maps below),
// the same operations on every element.
//
// Where it differs from the base build: the multiply-adds written fused
// below are one rounding (the last bit); ramps are walked in double from
// fused seeds (k*d + s for 16 lanes, advanced by 16*d) (the last bits);
// minimum and maximum against a parameter keep the element when either is
// NaN, so the modulation pulls let a NaN element through (and a NaN source
// of the pulls gives NaN). The clamps keep the base build's rule (a NaN
// element gives upper), which the plug-in's output stage relies on at every
// processor level.
//
// The kernels that the base and AVX2 builds share with the detectors and
// meters (VectorF32LoopBodies.h) compile their base loops here.
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/lanes/LanesAvx512.h"
#include "dsp/simd/vector/VectorF32Builds.h"
#include "dsp/simd/vector/VectorF32LoopBodies.h"
#include "dsp/simd/vector/VectorF32MovingSum.h"

namespace SimdKernels {

namespace {
struct Tag {};

using namespace lanes;

// One element-wise kernel of one input and one output over Block/8/1.
template <int Block, class F>
inline void Map(float* output, const float* input, int32_t n, F&& f) {
    Steps<Block, true>(n, [&](int32_t i, auto v) {
        using V = decltype(v);
        Store(output + i, f(Load<V>(input + i)));
    });
}

// The blocking of a kernel that reads the output it writes: below 128
// elements 8-lane steps only, then one at a time. There a call's 16-lane
// loads of the output wait on the wide stores of the call before (0.8 to 0.9
// of the base build's speed at 64 elements on an AVX-512 processor whose
// 512-bit operations run as two halves), while 8-lane steps keep the AVX2
// build's speed. Every step takes the same operations, so the results are
// the same.
template <int Block, class Body>
inline void InPlaceSteps(int32_t n, Body&& body) {
    if (n >= 128) {
        Steps<Block, true>(n, body);
        return;
    }
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) body(i, __m256{});
    for (; i < n; ++i) body(i, float{});
}

// 8-lane steps, then one at a time: the two-in, two-out mixes. With two
// loads and two stores a step they are bound by the memory accesses, and a
// 512-bit access costs twice a 256-bit one unless 64-byte aligned (the
// product's buffers are 32-byte aligned); at 16 lanes these kernels ran at
// about two thirds of the 8-lane speed with 64-byte aligned buffers and half
// of it with 32-byte aligned ones on an Intel processor running 512-bit
// operations at full width. Every step takes the same operations, so the
// results are those of the 16-lane steps.
template <class Body>
inline void EightLaneSteps(int32_t n, Body&& body) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) body(i, __m256{});
    for (; i < n; ++i) body(i, float{});
}

// The same with an output that is also read (dst op= f(dst, src)).
template <int Block, class F>
inline void Update(float* output, const float* input, int32_t n, F&& f) {
    InPlaceSteps<Block>(n, [&](int32_t i, auto v) {
        using V = decltype(v);
        Store(output + i, f(Load<V>(output + i), Load<V>(input + i)));
    });
}

// ---- the float ramps of the panorama: s + i*d walked in float ----

// 16-element blocks seeded k*d + s (fused) and advanced by fl(16 d); then
// one 8-lane step seeded k*d + b with b = B*d + s (fused); then the tail
// from E*d + s (fused), adding d per element. Lanes() gives the values of
// the step that body is on.
class FloatRamp {
public:
    FloatRamp(float s, float d) : s_(s), d_(d), inc_(16.0f * d) {
        v16_ = _mm512_fmadd_ps(_mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), _mm512_set1_ps(d),
                               _mm512_set1_ps(s));
    }
    __m512 Take(__m512) {
        const __m512 v = v16_;
        v16_ = _mm512_add_ps(v16_, _mm512_set1_ps(inc_));
        return v;
    }
    __m256 Take(__m256) {
        const float b = at_ == 0 ? s_ : __builtin_fmaf(static_cast<float>(at_), d_, s_);
        return _mm256_fmadd_ps(_mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_ps(d_), _mm256_set1_ps(b));
    }
    float Take(float) {
        if (!tail_) {
            tail_ = true;
            v1_ = at_ == 0 ? s_ : __builtin_fmaf(static_cast<float>(at_), d_, s_);
        }
        const float v = v1_;
        v1_ += d_;
        return v;
    }
    // The element the next step starts at (the 8-lane step and the tail seed
    // from it).
    void At(int32_t i) { at_ = i; }

private:
    float s_, d_, inc_;
    __m512 v16_;
    float v1_ = 0.0f;
    int32_t at_ = 0;
    bool tail_ = false;
};

// The float blocking 16/8/1 with the step's first element told to ramps.
template <class Body>
inline void RampedSteps16(int32_t n, FloatRamp* ramps, int count, Body&& body) {
    if (n <= 0) return;
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) body(i, __m512{});
    if (i + 8 <= n) {
        for (int r = 0; r < count; ++r) ramps[r].At(i);
        body(i, __m256{});
        i += 8;
    }
    for (int r = 0; r < count; ++r) ramps[r].At(i);
    for (; i < n; ++i) body(i, float{});
}

// ---- the panorama matrix ----

// outL = xL*ll + xR*rl, outR = xL*lr + xR*rr (l: left input, r: right).
template <class V>
struct Matrix {
    V ll, rl, lr, rr;
};

// The pan law of gain g and pan p: p < 0 keeps the left input on the left
// and moves -p g of the right input there; else (1 - p) g of the left input
// stays and p g moves right. (1 -+ p) g are fused, the others rounded.
template <class V>
inline Matrix<V> PanLaw(V g, V p) {
    const V zero = Splat<V>(0.0f);
    const auto negative = Less(p, zero);
    return {Blend(negative, Fma(-p, g, g), g), Blend(negative, zero, -p * g), Blend(negative, p * g, zero),
            Blend(negative, g, Fma(p, g, g))};
}

template <class V>
inline Matrix<V> Broadcast(const Matrix<float>& m) {
    return {Splat<V>(m.ll), Splat<V>(m.rl), Splat<V>(m.lr), Splat<V>(m.rr)};
}

// One step of the mix through a matrix, the optional per-sample gains on the
// inputs first; replacing: the left-input product rounded, the right one
// fused; accumulating: both fused into the output, the left input first.
// The inputs are read before either output is written.
template <class V, bool Accumulate, bool WithGains>
inline void Mix(float* outL, float* outR, const float* inL, const float* inR, const float* gains, int32_t i,
                const Matrix<V>& m) {
    V l = Load<V>(inL + i), r = Load<V>(inR + i);
    if (WithGains) {
        const V g = Load<V>(gains + i);
        l = l * g;
        r = r * g;
    }
    if (Accumulate) {
        const V a = Fma(r, m.rl, Fma(l, m.ll, Load<V>(outL + i)));
        const V b = Fma(r, m.rr, Fma(l, m.lr, Load<V>(outR + i)));
        Store(outL + i, a);
        Store(outR + i, b);
    } else {
        const V a = Fma(r, m.rl, l * m.ll);
        const V b = Fma(r, m.rr, l * m.lr);
        Store(outL + i, a);
        Store(outR + i, b);
    }
}

template <bool Accumulate, bool WithGains>
inline void MixConstant(float* outL, float* outR, const float* inL, const float* inR, const float* gains, int32_t n,
                        const Matrix<float>& m) {
    // The coefficients held in registers: read through the reference, the
    // compiler loaded them again after every store (the outputs might be
    // the matrix), four more loads a step.
    const Matrix<float> c = m;
    // (Spelled through decltype: __m256 written as a template argument draws
    // GCC's ignored-attributes warning.)
    const auto eight = Broadcast<decltype(_mm256_setzero_ps())>(c);
    EightLaneSteps(n, [&](int32_t i, auto v) {
        if constexpr (sizeof(v) == sizeof(__m256))
            Mix<__m256, Accumulate, WithGains>(outL, outR, inL, inR, gains, i, eight);
        else
            Mix<float, Accumulate, WithGains>(outL, outR, inL, inR, gains, i, c);
    });
}

// Each of the four forms is a loop of its own.
inline void MixConstant(float* outL, float* outR, const float* inL, const float* inR, int32_t n, const Matrix<float>& m,
                        uint8_t accumulate, const float* gains) {
    if (accumulate) {
        if (gains)
            MixConstant<true, true>(outL, outR, inL, inR, gains, n, m);
        else
            MixConstant<true, false>(outL, outR, inL, inR, gains, n, m);
    } else {
        if (gains)
            MixConstant<false, true>(outL, outR, inL, inR, gains, n, m);
        else
            MixConstant<false, false>(outL, outR, inL, inR, gains, n, m);
    }
}

// The ramped pan law per element; with Law, the whole mix scaled by
// q = |pan| (law - 1) + 1 (fused), added fused into the outputs when
// accumulating.
template <bool Law, bool Accumulate, bool WithGains>
void MixRamped(float* outL, float* outR, const float* inL, const float* inR, const float* gains, int32_t n,
               FloatRamp (&ramps)[3]) {
    RampedSteps16(n, ramps, Law ? 3 : 2, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V g = ramps[0].Take(v), p = ramps[1].Take(v);
        const Matrix<V> m = PanLaw(g, p);
        if (!Law) {
            Mix<V, Accumulate, WithGains>(outL, outR, inL, inR, gains, i, m);
            return;
        }
        const V one = Splat<V>(1.0f);
        const V q = Fma(Abs(p), ramps[2].Take(v) - one, one);
        V l = Load<V>(inL + i), r = Load<V>(inR + i);
        if (WithGains) {
            const V w = Load<V>(gains + i);
            l = l * w;
            r = r * w;
        }
        const V x = Fma(r, m.rl, l * m.ll);
        const V y = Fma(r, m.rr, l * m.lr);
        if (Accumulate) {
            const V a = Fma(q, x, Load<V>(outL + i));
            const V b = Fma(q, y, Load<V>(outR + i));
            Store(outL + i, a);
            Store(outR + i, b);
        } else {
            Store(outL + i, q * x);
            Store(outR + i, q * y);
        }
    });
}

template <bool Law>
void MixRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n, FloatRamp (&ramps)[3],
               uint8_t accumulate, const float* gains) {
    if (accumulate) {
        if (gains)
            MixRamped<Law, true, true>(outL, outR, inL, inR, gains, n, ramps);
        else
            MixRamped<Law, true, false>(outL, outR, inL, inR, gains, n, ramps);
    } else {
        if (gains)
            MixRamped<Law, false, true>(outL, outR, inL, inR, gains, n, ramps);
        else
            MixRamped<Law, false, false>(outL, outR, inL, inR, gains, n, ramps);
    }
}

// 0.5 / sqrt(0.5 w^2 + 0.5): the processor's reciprocal square root estimate
// of g = 0.5 w^2 + 0.5 (w^2 rounded, then fused) and one Newton step, halved.
inline float NormalisedWidthScale(float w) {
    const float g = __builtin_fmaf(0.5f, w * w, 0.5f);
    const float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(g)));
    return ((-0.5f * y) * 0.5f) * __builtin_fmaf(g * y, y, -3.0f);
}

// The moving window of the 2:1 gathers: output j of a step is element
// Stride*j of the step's contiguous source floats.
template <int Stride>
inline __m256 PickStrided(const float* s) {
    if (Stride == 2) {
        const __m512 a = _mm512_loadu_ps(s);
        return Low(_mm512_maskz_permutexvar_ps(
            kAll16, _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 0, 0, 0, 0, 0, 0, 0, 0), a));
    }
    if (Stride == 4) {
        const __m512 a = _mm512_loadu_ps(s), b = _mm512_loadu_ps(s + 16);
        return Low(
            _mm512_permutex2var_ps(a, _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 0, 0, 0, 0, 0, 0, 0, 0), b));
    }
    // Stride 8: pairs of registers picked into the low and high halves, the
    // halves joined under a lane mask from a general register.
    const __m512i pick = _mm512_setr_epi32(0, 8, 16, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 16, 24);
    const __m512 lo = _mm512_permutex2var_ps(_mm512_loadu_ps(s), pick, _mm512_loadu_ps(s + 16));
    const __m512 hi = _mm512_permutex2var_ps(_mm512_loadu_ps(s + 32), pick, _mm512_loadu_ps(s + 48));
    const __m512 joined = _mm512_mask_blend_ps(_cvtu32_mask16(0xF000u), lo, hi);
    return Low(_mm512_maskz_permutexvar_ps(
        kAll16, _mm512_setr_epi32(0, 1, 2, 3, 12, 13, 14, 15, 0, 0, 0, 0, 0, 0, 0, 0), joined));
}

// Strides 2, 4 and 8 in whole source vectors: blocks of 64 outputs while an
// output lies beyond the block, 8-output steps while one lies beyond the
// step, the rest one at a time; no source float beyond input[(n-1) Stride].
template <int Stride, bool Add>
inline void GatherPicked(float* output, const float* input, int32_t n) {
    int32_t i = 0;
    auto step = [&](int32_t j) {
        const __m256 v = PickStrided<Stride>(input + static_cast<int64_t>(j) * Stride);
        _mm256_storeu_ps(output + j, Add ? _mm256_add_ps(_mm256_loadu_ps(output + j), v) : v);
    };
    if (n >= 9) {
        if (n >= 65)
            for (; i + 64 < n; i += 64)
                for (int32_t k = 0; k < 64; k += 8) step(i + k);
        if (n - i > 8)
            for (; i + 8 < n; i += 8) step(i);
    }
    for (; i < n; ++i) {
        const float v = input[static_cast<int64_t>(i) * Stride];
        output[i] = Add ? output[i] + v : v;
    }
}

// Strides 16 to 256 by hardware gathers of eight (64-bit offsets i*stride).
template <bool Add>
inline void GatherHardware(float* output, const float* input, int32_t n, int32_t stride) {
    const __m512i lane = _mm512_mullo_epi64(_mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7), _mm512_set1_epi64(stride));
    auto step = [&](int32_t j) {
        const __m512i at = _mm512_add_epi64(lane, _mm512_set1_epi64(static_cast<int64_t>(j) * stride));
        const __m256 v = _mm512_mask_i64gather_ps(_mm256_setzero_ps(), kAll8, at, input, 4);
        _mm256_storeu_ps(output + j, Add ? _mm256_add_ps(_mm256_loadu_ps(output + j), v) : v);
    };
    int32_t i = 0;
    if (n >= 16)
        for (; i + 16 <= n; i += 16) step(i), step(i + 8);
    if (i + 8 <= n) step(i), i += 8;
    for (; i < n; ++i) {
        const float v = input[static_cast<int64_t>(i) * stride];
        output[i] = Add ? output[i] + v : v;
    }
}

template <bool Add>
inline void GatherAny(float* output, const float* input, int32_t n, int32_t stride) {
    switch (stride) {
    case 2: return GatherPicked<2, Add>(output, input, n);
    case 4: return GatherPicked<4, Add>(output, input, n);
    case 8: return GatherPicked<8, Add>(output, input, n);
    case 16:
    case 32:
    case 64:
    case 128:
    case 256: return GatherHardware<Add>(output, input, n, stride);
    default: break;
    }
    int32_t i = 0;
    const int64_t s = stride;
    for (; i + 4 <= n; i += 4)
        for (int32_t k = 0; k < 4; ++k) {
            const float v = input[(i + k) * s];
            output[i + k] = Add ? output[i + k] + v : v;
        }
    for (; i < n; ++i) {
        const float v = input[i * s];
        output[i] = Add ? output[i] + v : v;
    }
}

}  // namespace

VEXHOLT_VECTOR_F32_LOOP_BUILD_SHARED(Avx512)

// The single-pass element-wise kernels in whole vectors of sixteen, the last
// part-vector through masked loads and stores (nothing is read or written
// past the block; the masked-off lanes compute on zeros and are dropped).
// Each element takes the operations of the base loop in its order, so the
// bits are the base build's; an output that is an input is read before it is
// written in every turn. The compiler's form of these loops spends several
// times the instructions on set-up a call (overlap tests, narrower passes, a
// one-by-one tail), which the short blocks of a chain pay again at every
// call. In the unnamed namespace: the AVX2 build has helpers of these names.
namespace {
namespace maps {

// The zero-masked forms with every lane kept (see loops::kAllLanes): the
// plain 512-bit maximum, minimum and extraction leave their unused merge
// operand undefined, which GCC 12 warns about.
inline __m512i MaxBits(__m512i a, __m512i b) { return _mm512_maskz_max_epu32(loops::kAllLanes, a, b); }

// The unsigned maximum of the sixteen lanes.
inline uint32_t LargestLane(__m512i kept) {
    const __m256i half = _mm256_max_epu32(_mm512_maskz_extracti32x8_epi32(0xff, kept, 0),
                                          _mm512_maskz_extracti32x8_epi32(0xff, kept, 1));
    __m128i folded = _mm_max_epu32(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    folded = _mm_max_epu32(folded, _mm_shuffle_epi32(folded, 0x4e));
    folded = _mm_max_epu32(folded, _mm_shuffle_epi32(folded, 0xb1));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(folded));
}

// The mask of the first n lanes, n = 1 ... 15.
inline __mmask16 FirstLanes(int32_t n) { return static_cast<__mmask16>((1u << n) - 1u); }

// output = f(input).
template <typename F>
inline void Map(float* output, const float* input, int32_t count, F f) {
    const int32_t whole = count & ~15;
    int32_t i = 0;
    for (; i < whole; i += 16) _mm512_storeu_ps(output + i, f(_mm512_loadu_ps(input + i)));
    if (i < count) {
        const __mmask16 part = FirstLanes(count - i);
        _mm512_mask_storeu_ps(output + i, part, f(_mm512_maskz_loadu_ps(part, input + i)));
    }
}

// output = f(a, b).
template <typename F>
inline void Map(float* output, const float* a, const float* b, int32_t count, F f) {
    const int32_t whole = count & ~15;
    int32_t i = 0;
    for (; i < whole; i += 16) _mm512_storeu_ps(output + i, f(_mm512_loadu_ps(a + i), _mm512_loadu_ps(b + i)));
    if (i < count) {
        const __mmask16 part = FirstLanes(count - i);
        _mm512_mask_storeu_ps(output + i, part,
                              f(_mm512_maskz_loadu_ps(part, a + i), _mm512_maskz_loadu_ps(part, b + i)));
    }
}

// The largest of the magnitudes' bits of f(input), storing f(input) with
// Store: two vectors a turn, then one more vector and a part-vector (whose
// dropped lanes do not count: the clamp of a zero need not be zero).
template <bool Store, typename F>
inline uint32_t LargestMagnitudeBits(float* output, const float* input, int32_t count, F f) {
    const __m512i magnitude = _mm512_set1_epi32(0x7fffffff);
    const auto bits = [magnitude](__m512 v) { return _mm512_and_si512(_mm512_castps_si512(v), magnitude); };
    __m512i kept = _mm512_setzero_si512();
    const int32_t pairs = count & ~31;
    int32_t i = 0;
    for (; i < pairs; i += 32) {
        const __m512 a = f(_mm512_loadu_ps(input + i)), b = f(_mm512_loadu_ps(input + i + 16));
        if (Store) {
            _mm512_storeu_ps(output + i, a);
            _mm512_storeu_ps(output + i + 16, b);
        }
        kept = MaxBits(kept, MaxBits(bits(a), bits(b)));
    }
    if (i <= count - 16) {
        const __m512 a = f(_mm512_loadu_ps(input + i));
        if (Store) _mm512_storeu_ps(output + i, a);
        kept = MaxBits(kept, bits(a));
        i += 16;
    }
    if (i < count) {
        const __mmask16 part = FirstLanes(count - i);
        const __m512 v = f(_mm512_maskz_loadu_ps(part, input + i));
        if (Store) _mm512_mask_storeu_ps(output + i, part, v);
        kept = _mm512_mask_max_epu32(kept, part, kept, bits(v));
    }
    return LargestLane(kept);
}

constexpr uint32_t kInfinityBits = 0x7f800000u;

}  // namespace maps
}  // namespace

// Without NaN the unsigned maximum of the magnitudes' bits is the largest
// magnitude (the unsigned order of a magnitude's bits is the order of the
// values, infinity included); a block holding a NaN goes through
// the base build's lanes.
float VectorF32_52_Avx512(const float* input, int32_t count) {
    const uint32_t largest = maps::LargestMagnitudeBits<false>(nullptr, input, count, [](__m512 x) { return x; });
    if (largest <= maps::kInfinityBits) return __builtin_bit_cast(float, largest);
    return loops::LargestMagnitudeInLanes<Tag>(input, count);
}

float VectorF32_53_Avx512(const float* input, int32_t count, float start) {
    return loops::SmallestInEightLanes<Tag>(input, count, start);
}

void VectorF32_54_Avx512(float* output, const float* input, int32_t count, float gain) {
    const __m512 g = _mm512_set1_ps(gain);
    maps::Map(output, input, count, [g](__m512 x) { return _mm512_mul_ps(x, g); });
}

void VectorF32_55_Avx512(float* output, const float* a, const float* b, int32_t count) {
    maps::Map(output, a, b, count, [](__m512 x, __m512 y) { return _mm512_mul_ps(x, y); });
}

// The zero-masked root with every lane kept (see loops::kAllLanes).
void VectorF32_56_Avx512(float* output, const float* input, int32_t count) {
    maps::Map(output, input, count, [](__m512 x) { return _mm512_maskz_sqrt_ps(loops::kAllLanes, x); });
}

void VectorF32_57_Avx512(float* output, const float* input, int32_t count, float addend) {
    const __m512 c = _mm512_set1_ps(addend);
    maps::Map(output, input, count,
              [c](__m512 x) { return _mm512_maskz_sqrt_ps(loops::kAllLanes, _mm512_add_ps(x, c)); });
}

// x < level ? level : x is the vector maximum with the level first.
void VectorF32_58_Avx512(float* output, const float* input, int32_t count, float level) {
    const __m512 l = _mm512_set1_ps(level);
    maps::Map(output, input, count, [l](__m512 x) { return _mm512_maskz_max_ps(loops::kAllLanes, l, x); });
}

void VectorF32_59_Avx512(float* output, const float* input, int32_t count, float gain, float level) {
    const __m512 g = _mm512_set1_ps(gain), l = _mm512_set1_ps(level);
    maps::Map(output, input, count,
              [g, l](__m512 x) { return _mm512_maskz_max_ps(loops::kAllLanes, l, _mm512_mul_ps(x, g)); });
}

void VectorF32_60_Avx512(float* output, const float* a, const float* b, int32_t count, float gain) {
    const __m512 g = _mm512_set1_ps(gain);
    maps::Map(output, a, b, count, [g](__m512 x, __m512 y) { return _mm512_mul_ps(_mm512_add_ps(x, y), g); });
}

void VectorF32_61_Avx512(float* output, const float* input, int32_t count) {
    maps::Map(output, input, count, [](__m512 x) { return _mm512_mul_ps(x, x); });
}

void VectorF32_62_Avx512(float* output, const float* input, int32_t count, float addend) {
    const __m512 c = _mm512_set1_ps(addend);
    maps::Map(output, input, count, [c](__m512 x) { return _mm512_add_ps(x, c); });
}

void VectorF32_63_Avx512(float* output, const float* level, const float* curve, int32_t count, float weight,
                         float dry) {
    const __m512 tiny = _mm512_set1_ps(1e-15f), w = _mm512_set1_ps(weight), d = _mm512_set1_ps(dry);
    maps::Map(output, level, curve, count, [tiny, w, d](__m512 l, __m512 c) {
        return _mm512_add_ps(_mm512_mul_ps(_mm512_div_ps(c, _mm512_add_ps(l, tiny)), w), d);
    });
}

// The meter is stored before the output, which may be the levels.
float VectorF32_67_Avx512(float* levels, float* roots, const float* a, const float* b, int32_t count, float gain,
                          bool peak) {
    if (!peak) return loops::LinkedLevelRoots<Tag, false>(levels, roots, a, b, count, gain);
    return loops::LinkedLevelRoots<Tag>(levels, roots, a, b, count, gain);
}

void VectorF32_68_Avx512(float* first, float* second, float* meter, const float* firstIn, const float* secondIn,
                         const float* level, const float* curve, int32_t count, float weight, float meterWeight,
                         float dry) {
    loops::PairTimesCurveGains<Tag>(first, second, meter, firstIn, secondIn, level, curve, count, weight, meterWeight,
                                    dry);
}

void VectorF32_64_Avx512(float* output, float* meter, const float* level, const float* curve, int32_t count,
                         float weight, float meterWeight, float dry) {
    const __m512 tiny = _mm512_set1_ps(1e-15f), w = _mm512_set1_ps(weight), mw = _mm512_set1_ps(meterWeight);
    const __m512 d = _mm512_set1_ps(dry);
    const int32_t whole = count & ~15;
    int32_t i = 0;
    for (; i < whole; i += 16) {
        const __m512 gain = _mm512_div_ps(_mm512_loadu_ps(curve + i), _mm512_add_ps(_mm512_loadu_ps(level + i), tiny));
        _mm512_storeu_ps(meter + i, _mm512_add_ps(_mm512_mul_ps(gain, mw), d));
        _mm512_storeu_ps(output + i, _mm512_add_ps(_mm512_mul_ps(gain, w), d));
    }
    if (i < count) {
        const __mmask16 part = maps::FirstLanes(count - i);
        const __m512 gain = _mm512_div_ps(_mm512_maskz_loadu_ps(part, curve + i),
                                          _mm512_add_ps(_mm512_maskz_loadu_ps(part, level + i), tiny));
        _mm512_mask_storeu_ps(meter + i, part, _mm512_add_ps(_mm512_mul_ps(gain, mw), d));
        _mm512_mask_storeu_ps(output + i, part, _mm512_add_ps(_mm512_mul_ps(gain, w), d));
    }
}

// The clamp with its peak: the base clamp's min then max, stored, and the
// unsigned maximum of the stored magnitudes' bits (with its fallback to the
// lanes over the stored block when a NaN was stored).
float VectorF32_65_Avx512(float* output, const float* input, int32_t count, float lower, float upper) {
    const __m512 lo = _mm512_set1_ps(lower), hi = _mm512_set1_ps(upper);
    const uint32_t largest = maps::LargestMagnitudeBits<true>(output, input, count, [lo, hi](__m512 x) {
        return _mm512_maskz_max_ps(loops::kAllLanes, _mm512_maskz_min_ps(loops::kAllLanes, x, hi), lo);
    });
    if (largest <= maps::kInfinityBits) return __builtin_bit_cast(float, largest);
    return loops::LargestMagnitudeInLanes<Tag>(output, count);
}

double VectorF32_66_Avx512(float* output, float* ring, const float* input, int32_t count, double sum, float gain) {
    return movingsum::RunFourLanes<Tag>(output, ring, input, count, sum, gain);
}

// ---- tests and one-array maps ----

uint8_t VectorF32_01_Avx512(const float* buffer, int32_t count, float threshold) {
    return loops::AnyMagnitudeAtLeast<Tag>(buffer, count, threshold);
}

void VectorF32_02_Avx512(float* buffer, int32_t count) {
    Map<64>(buffer, buffer, count, [](auto x) { return FlipSign(x); });
}

void VectorF32_04_Avx512(float* output, const float* input, int32_t count) {
    Map<64>(output, input, count, [](auto x) { return x - Floor(x); });
}

void VectorF32_05_Avx512(float* output, const float* input, int32_t count, float value) {
    Map<64>(output, input, count, [=](auto x) { return Splat<decltype(x)>(value) - x; });
}

// The element first in the minimum: a NaN element gives upper, as at every
// level (see the file's head).
void VectorF32_06_Avx512(float* output, const float* input, int32_t count, float lower, float upper) {
    Map<64>(output, input, count, [=](auto x) {
        using V = decltype(x);
        return Max(Min(x, Splat<V>(upper)), Splat<V>(lower));
    });
}

void VectorF32_13_Avx512(float* output, const float* input, int32_t count, float offset, float scale) {
    Map<64>(output, input, count, [=](auto x) {
        using V = decltype(x);
        return (x + Splat<V>(offset)) * Splat<V>(scale);
    });
}

void VectorF32_14_Avx512(float* output, const float* input, int32_t count, float offset, float scale, float lower,
                         float upper) {
    Map<64>(output, input, count, [=](auto x) {
        using V = decltype(x);
        // The value first in the minimum: a NaN gives upper, as in the clamp.
        return Max(Min((x + Splat<V>(offset)) * Splat<V>(scale), Splat<V>(upper)), Splat<V>(lower));
    });
}

void VectorF32_15_Avx512(float* output, const float* input, int32_t count, float factor, float addend) {
    const __m512 f = _mm512_set1_ps(factor), c = _mm512_set1_ps(addend);
    maps::Map(output, input, count, [f, c](__m512 x) { return _mm512_fmadd_ps(x, f, c); });
}

void VectorF32_26_Avx512(float* output, const float* input, int32_t count) {
    Map<64>(output, input, count, [](auto x) { return (x * x) * (x * x); });
}

void VectorF32_42_Avx512(float* target, int32_t count, float value, float amount) {
    const float p = value * amount;
    Map<64>(target, target, count, [=](auto x) { return x + Splat<decltype(x)>(p); });
}

void VectorF32_43_Avx512(float* target, int32_t count, float value, float amount) {
    const float p = value * amount;
    Map<64>(target, target, count, [=](auto x) { return x - Splat<decltype(x)>(p); });
}

void VectorF32_44_Avx512(float* target, int32_t count, float value, float amount) {
    Map<64>(target, target, count, [=](auto x) {
        using V = decltype(x);
        return Fma(Max(Splat<V>(value), x) - x, Splat<V>(amount), x);
    });
}

void VectorF32_45_Avx512(float* target, int32_t count, float value, float amount) {
    Map<64>(target, target, count, [=](auto x) {
        using V = decltype(x);
        return Fma(Min(Splat<V>(value), x) - x, Splat<V>(amount), x);
    });
}

// ---- mixes and gains of two or more arrays ----

// Its lane steps, not the maps: it reads the output it adds to, and through
// the maps a call over the block the last call stored took about twice the
// time at 8 and 32 elements (the loads wait for the wide and masked stores).
void VectorF32_11_Avx512(float* output, const float* input, int32_t count, float gain) {
    Update<64>(output, input, count, [=](auto d, auto s) { return Fma(s, Splat<decltype(s)>(gain), d); });
}

void VectorF32_16_Avx512(float* first, float* second, const float* input, int32_t count, float gain) {
    Steps<64, true>(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V p = Load<V>(input + i) * Splat<V>(gain);
        Store(second + i, p);
        Store(first + i, p);
    });
}

void VectorF32_17_Avx512(float* first, float* second, const float* input, int32_t count, float gain) {
    Steps<32, true>(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V p = Load<V>(input + i) * Splat<V>(gain);
        // The second output is read after the first is stored: with both on
        // one array the product is added twice, as at every level.
        Store(first + i, Load<V>(first + i) + p);
        Store(second + i, Load<V>(second + i) + p);
    });
}

void VectorF32_18_Avx512(float* first, float* second, const float* a, const float* b, int32_t count) {
    Steps<32, true>(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V p = Load<V>(a + i) * Load<V>(b + i);
        Store(second + i, p);
        Store(first + i, p);
    });
}

void VectorF32_19_Avx512(float* first, float* second, const float* a, const float* b, int32_t count) {
    Steps<32, true>(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V p = Load<V>(a + i) * Load<V>(b + i);
        // As the gain form: with both outputs on one array, added twice.
        Store(first + i, Load<V>(first + i) + p);
        Store(second + i, Load<V>(second + i) + p);
    });
}

// Its lane steps, as the multiply-add of a constant (see there).
void VectorF32_21_Avx512(float* output, const float* a, const float* b, int32_t count, float gain) {
    InPlaceSteps<64>(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V t = Load<V>(a + i) * Splat<V>(gain);
        Store(output + i, Fma(t, Load<V>(b + i), Load<V>(output + i)));
    });
}

void VectorF32_22_Avx512(float* output, const float* a, const float* b, int32_t count, float gainA, float gainB) {
    Steps<64, true>(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V t = Load<V>(a + i) * Splat<V>(gainA);
        Store(output + i, Fma(Load<V>(b + i), Splat<V>(gainB), t));
    });
}

void VectorF32_23_Avx512(float* output, const float* input, int32_t count, float outputGain, float inputGain) {
    Update<64>(output, input, count, [=](auto d, auto s) {
        using V = decltype(d);
        return Fma(s, Splat<V>(inputGain), d * Splat<V>(outputGain));
    });
}

void VectorF32_46_Avx512(float* target, const float* source, int32_t count, float amount) {
    Update<64>(target, source, count, [=](auto x, auto y) {
        using V = decltype(x);
        const V t = Fma(-x, y, x);
        return Fma(Splat<V>(-amount), t, x);
    });
}

void VectorF32_48_Avx512(float* target, const float* source, int32_t count, float amount) {
    Update<64>(target, source, count, [=](auto x, auto y) { return Fma(-y, Splat<decltype(x)>(amount), x); });
}

void VectorF32_49_Avx512(float* target, const float* source, int32_t count, float amount) {
    Update<64>(target, source, count,
               [=](auto x, auto y) { return Fma(Max(x, y) - x, Splat<decltype(x)>(amount), x); });
}

void VectorF32_50_Avx512(float* target, const float* source, int32_t count, float amount) {
    Update<64>(target, source, count,
               [=](auto x, auto y) { return Fma(Min(x, y) - x, Splat<decltype(x)>(amount), x); });
}

// ---- ramps in double ----

double VectorF32_03_Avx512(float* buffer, int32_t count, double start, double step) {
    return RampSteps<64, false>(count, start, step, [&](int32_t i, const auto& r) { Store(buffer + i, Narrow(r)); });
}

double VectorF32_10_Avx512(float* output, const float* input, int32_t count, double start, double step) {
    return RampSteps<64, false>(count, start, step, [&](int32_t i, const auto& r) {
        auto g = Narrow(r);
        Store(output + i, g * Load<decltype(g)>(input + i));
    });
}

void VectorF32_12_Avx512(float* output, const float* input, int32_t count, double start, double step) {
    RampSteps<64, true>(count, start, step, [&](int32_t i, const auto& r) {
        auto g = Narrow(r);
        using V = decltype(g);
        Store(output + i, Fma(g, Load<V>(input + i), Load<V>(output + i)));
    });
}

void VectorF32_24_Avx512(float* output, const float* a, const float* b, int32_t count, double aStart, double aStep,
                         double bStart, double bStep) {
    const double starts[2] = {aStart, bStart}, steps[2] = {aStep, bStep};
    double next[2];
    RampSteps<64, true, 2>(
        count, starts, steps,
        [&](int32_t i, const auto& r) {
            auto ga = Narrow(r[0]);
            using V = decltype(ga);
            const V t = ga * Load<V>(a + i);
            Store(output + i, Fma(Narrow(r[1]), Load<V>(b + i), t));
        },
        next);
}

// No vector path: the gain is a running product.
void VectorF32_41_Avx512(float* output, const float* input, int32_t count, double ratio) {
    double g = 1.0;
    int32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        output[i] = static_cast<float>(static_cast<double>(input[i]) * g);
        g *= ratio;
        output[i + 1] = static_cast<float>(static_cast<double>(input[i + 1]) * g);
        g *= ratio;
    }
    if (i < count) output[i] = static_cast<float>(static_cast<double>(input[i]) * g);
}

// ---- layout: de-interleaving, strided gathers, swapping ----

void VectorF32_07_Avx512(float* first, float* second, const float* input, int32_t count) {
    const int32_t pairs = count / 2;
    int32_t i = 0;
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    if (count >= 64)
        for (; i + 32 <= pairs; i += 32) {
            const float* s = input + 2 * i;
            const __m512 a = _mm512_loadu_ps(s), b = _mm512_loadu_ps(s + 16);
            const __m512 c = _mm512_loadu_ps(s + 32), d = _mm512_loadu_ps(s + 48);
            _mm512_storeu_ps(first + i, _mm512_permutex2var_ps(a, even, b));
            _mm512_storeu_ps(first + i + 16, _mm512_permutex2var_ps(c, even, d));
            _mm512_storeu_ps(second + i, _mm512_permutex2var_ps(a, odd, b));
            _mm512_storeu_ps(second + i + 16, _mm512_permutex2var_ps(c, odd, d));
        }
    if (count >= 16)
        for (; i + 8 <= pairs; i += 8) {
            const __m512 a = _mm512_loadu_ps(input + 2 * i);
            _mm256_storeu_ps(first + i, Low(_mm512_maskz_permutexvar_ps(kAll16, even, a)));
            _mm256_storeu_ps(second + i, Low(_mm512_maskz_permutexvar_ps(kAll16, odd, a)));
        }
    for (; i < pairs; ++i) {
        const float a = input[2 * i], b = input[2 * i + 1];
        first[i] = a;
        second[i] = b;
    }
}

void VectorF32_08_Avx512(float* output, const float* input, int32_t count, int32_t stride) {
    if (count <= 0) return;
    if (stride == 1) {
        __builtin_memmove(output, input, static_cast<size_t>(count) * sizeof(float));
        return;
    }
    GatherAny<false>(output, input, count, stride);
}

void VectorF32_09_Avx512(float* output, const float* input, int32_t count, int32_t stride) {
    if (count <= 0) return;
    if (stride == 1) {
        Update<64>(output, input, count, [](auto d, auto s) { return d + s; });
        return;
    }
    GatherAny<true>(output, input, count, stride);
}

void VectorF32_39_Avx512(float* first, float* second, int32_t count) {
    Steps<32, true>(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V a = Load<V>(first + i), b = Load<V>(second + i);
        Store(first + i, b);
        Store(second + i, a);
    });
}

// ---- mid/side and stereo width ----

void VectorF32_30_Avx512(float* first, float* second, const float* a, const float* b, int32_t count) {
    Steps<32, true>(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V x = Load<V>(a + i), y = Load<V>(b + i), half = Splat<V>(0.5f);
        Store(first + i, (x + y) * half);
        Store(second + i, (x - y) * half);
    });
}

void VectorF32_31_Avx512(float* first, float* second, const float* a, const float* b, int32_t count) {
    Steps<32, true>(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V x = Load<V>(a + i), y = Load<V>(b + i);
        Store(first + i, x + y);
        Store(second + i, x - y);
    });
}

void VectorF32_37_Avx512(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                         float width, uint8_t compensate) {
    if (loops::CopiedAtUnitWidth<Tag>(outLeft, outRight, inLeft, inRight, count, width)) return;
    const float e = compensate ? NormalisedWidthScale(width) : 0.5f;
    const float same = __builtin_fmaf(width, e, e), cross = __builtin_fmaf(-width, e, e);
    EightLaneSteps(count, [&](int32_t i, auto v) {
        using V = decltype(v);
        const V l = Load<V>(inLeft + i), r = Load<V>(inRight + i);
        const V gS = Splat<V>(same), gX = Splat<V>(cross);
        const V a = Fma(r, gX, l * gS), b = Fma(gS, r, l * gX);
        Store(outLeft + i, a);
        Store(outRight + i, b);
    });
}

namespace {
// The ramped width's same-side and cross gains from the width c in double,
// each rounded to float and widened back into the lanes of the step.
inline void WidthGains(double c, bool compensate, float* u, float* v) {
    if (compensate) {
        const double t = static_cast<double>(static_cast<float>(0.5 / Sqrt(__builtin_fma(0.5, c * c, 0.5))));
        *u = static_cast<float>(__builtin_fma(c, t, t));
        *v = static_cast<float>(__builtin_fma(-c, t, t));
    } else {
        const double h = c * 0.5;
        *u = static_cast<float>(h + 0.5);
        *v = static_cast<float>(0.5 - h);
    }
}
inline void WidthGains(__m512d c, bool compensate, __m256* u, __m256* v) {
    if (compensate) {
        const __m512d half = _mm512_set1_pd(0.5);
        const __m512d t = _mm512_maskz_cvtps_pd(
            kAll8, _mm512_maskz_cvtpd_ps(
                       kAll8, _mm512_div_pd(half, _mm512_maskz_sqrt_pd(kAll8, _mm512_fmadd_pd(half, c * c, half)))));
        *u = _mm512_maskz_cvtpd_ps(kAll8, _mm512_fmadd_pd(c, t, t));
        *v = _mm512_maskz_cvtpd_ps(kAll8, _mm512_fnmadd_pd(c, t, t));
    } else {
        const __m512d h = c * _mm512_set1_pd(0.5);
        *u = _mm512_maskz_cvtpd_ps(kAll8, h + _mm512_set1_pd(0.5));
        *v = _mm512_maskz_cvtpd_ps(kAll8, _mm512_set1_pd(0.5) - h);
    }
}
inline void WidthGains(const Wide16& c, bool compensate, __m512* u, __m512* v) {
    __m256 ul, vl, uh, vh;
    WidthGains(c.lo, compensate, &ul, &vl);
    WidthGains(c.hi, compensate, &uh, &vh);
    *u = Join(ul, uh);
    *v = Join(vl, vh);
}
}  // namespace

void VectorF32_38_Avx512(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                         double widthStart, double widthStep, uint8_t compensate) {
    const bool comp = compensate != 0;
    RampSteps<16, true>(count, widthStart, widthStep, [&](int32_t i, const auto& c) {
        decltype(Narrow(c)) u, v;
        WidthGains(c, comp, &u, &v);
        using V = decltype(u);
        const V l = Load<V>(inLeft + i), r = Load<V>(inRight + i);
        const V a = Fma(l, u, r * v), b = Fma(l, v, r * u);
        Store(outLeft + i, a);
        Store(outRight + i, b);
    });
}

// ---- stereo pan mixers ----

void VectorF32_32_Avx512(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                         float gain, float pan, uint8_t accumulate, const float* gains) {
    MixConstant(outLeft, outRight, inLeft, inRight, count, PanLaw(gain, pan), accumulate, gains);
}

void VectorF32_33_Avx512(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                         float gainStart, float gainStep, float panStart, float panStep, uint8_t accumulate,
                         const float* gains) {
    FloatRamp ramps[3] = {{gainStart, gainStep}, {panStart, panStep}, {1.0f, 0.0f}};
    MixRamped<false>(outLeft, outRight, inLeft, inRight, count, ramps, accumulate, gains);
}

void VectorF32_34_Avx512(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                         float gain, float pan, float law, uint8_t accumulate, const float* gains) {
    const float q = __builtin_fmaf(__builtin_fabsf(pan), law - 1.0f, 1.0f);
    const Matrix<float> p = PanLaw(gain, pan);
    MixConstant(outLeft, outRight, inLeft, inRight, count, {p.ll * q, p.rl * q, p.lr * q, p.rr * q}, accumulate, gains);
}

void VectorF32_35_Avx512(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                         float gainStart, float gainStep, float panStart, float panStep, float lawStart, float lawStep,
                         uint8_t accumulate, const float* gains) {
    FloatRamp ramps[3] = {{gainStart, gainStep}, {panStart, panStep}, {lawStart, lawStep}};
    MixRamped<true>(outLeft, outRight, inLeft, inRight, count, ramps, accumulate, gains);
}

// The normalised width (gains e (1 + w) and e (1 - w), brackets rounded)
// followed by the pan law, as one matrix: each coefficient the pan
// coefficient times the same-side gain fused onto the other one's rounded
// product.
void VectorF32_36_Avx512(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                         float gain, float pan, float width, uint8_t accumulate, const float* gains) {
    const float e = NormalisedWidthScale(width);
    const float gX = e * (1.0f - width), gS = e * (1.0f + width);
    const Matrix<float> h = PanLaw(gain, pan);
    const Matrix<float> m = {__builtin_fmaf(h.ll, gS, h.rl * gX), __builtin_fmaf(h.ll, gX, h.rl * gS),
                             __builtin_fmaf(h.lr, gS, h.rr * gX), __builtin_fmaf(h.lr, gX, h.rr * gS)};
    MixConstant(outLeft, outRight, inLeft, inRight, count, m, accumulate, gains);
}

// ---- channel power, cross-spectrum, moving average ----

// a * conj(b) over interleaved complex values: re = bi ai + fl(br ar),
// im = br ai - fl(bi ar), each fused; 16 complex values per block, one step
// of 8, then one at a time.
void VectorF32_25_Avx512(float* output, const float* a, const float* b, int32_t count) {
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512i low = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const __m512i high = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const float* pa = a + 2 * i;
        const float* pb = b + 2 * i;
        const __m512 a0 = _mm512_loadu_ps(pa), a1 = _mm512_loadu_ps(pa + 16);
        const __m512 b0 = _mm512_loadu_ps(pb), b1 = _mm512_loadu_ps(pb + 16);
        const __m512 ar = _mm512_permutex2var_ps(a0, even, a1), ai = _mm512_permutex2var_ps(a0, odd, a1);
        const __m512 br = _mm512_permutex2var_ps(b0, even, b1), bi = _mm512_permutex2var_ps(b0, odd, b1);
        const __m512 re = _mm512_fmadd_ps(bi, ai, _mm512_mul_ps(br, ar));
        const __m512 im = _mm512_fmsub_ps(br, ai, _mm512_mul_ps(bi, ar));
        _mm512_storeu_ps(output + 2 * i, _mm512_permutex2var_ps(re, low, im));
        _mm512_storeu_ps(output + 2 * i + 16, _mm512_permutex2var_ps(re, high, im));
    }
    if (i + 8 <= count) {
        const __m512 av = _mm512_loadu_ps(a + 2 * i), bv = _mm512_loadu_ps(b + 2 * i);
        const __m512 ar = _mm512_maskz_permutexvar_ps(kAll16, even, av),
                     ai = _mm512_maskz_permutexvar_ps(kAll16, odd, av);
        const __m512 br = _mm512_maskz_permutexvar_ps(kAll16, even, bv),
                     bi = _mm512_maskz_permutexvar_ps(kAll16, odd, bv);
        const __m512 re = _mm512_fmadd_ps(bi, ai, _mm512_mul_ps(br, ar));
        const __m512 im = _mm512_fmsub_ps(br, ai, _mm512_mul_ps(bi, ar));
        _mm512_storeu_ps(output + 2 * i, _mm512_permutex2var_ps(re, low, im));
        i += 8;
    }
    for (; i < count; ++i) {
        const float ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
        output[2 * i] = __builtin_fmaf(bi, ai, br * ar);
        output[2 * i + 1] = __builtin_fmaf(br, ai, -(bi * ar));
    }
}

namespace {
// Whether out starts at a channel's first element or within the 64 floats
// after it: then the vector path could read what it has just written.
inline bool NearChannel(const float* output, const float* const* channels, int32_t channelCount) {
    for (int32_t c = 0; c < channelCount; ++c)
        if (output >= channels[c] && output < channels[c] + 64) return true;
    return false;
}

// The power of one or two channels (times gain with Scaled): x x, or
// y y + fl(x x) fused; the vector path apart from the channels, one at a
// time otherwise.
template <bool Scaled>
inline void PowerOfOneOrTwo(float* output, const float* const* channels, int32_t channelCount, int32_t count,
                            float gain) {
    const float* x = channels[0];
    const float* y = channelCount == 2 ? channels[1] : nullptr;
    auto power = [&](int32_t i, auto v) {
        using V = decltype(v);
        const V a = Load<V>(x + i);
        V p = a * a;
        if (y) {
            const V b = Load<V>(y + i);
            p = Fma(b, b, p);
        }
        Store(output + i, Scaled ? p * Splat<V>(gain) : p);
    };
    if (count < 8 || NearChannel(output, channels, channelCount)) {
        for (int32_t i = 0; i < count; ++i) power(i, float{});
        return;
    }
    const __m512 g = _mm512_set1_ps(gain);
    const auto scaled = [g](__m512 p) { return Scaled ? _mm512_mul_ps(p, g) : p; };
    if (y)
        maps::Map(output, x, y, count,
                  [scaled](__m512 a, __m512 b) { return scaled(_mm512_fmadd_ps(b, b, _mm512_mul_ps(a, a))); });
    else
        maps::Map(output, x, count, [scaled](__m512 a) { return scaled(_mm512_mul_ps(a, a)); });
}
}  // namespace

void VectorF32_27_Avx512(float* output, const float* const* channels, int32_t channelCount, int32_t count) {
    if (count <= 0) return;
    if (channelCount == 1 || channelCount == 2) return PowerOfOneOrTwo<false>(output, channels, channelCount, count, 1);
    VectorF32_27_Sse(output, channels, channelCount, count);
}

void VectorF32_28_Avx512(float* output, const float* const* channels, int32_t channelCount, int32_t count, float gain) {
    if (count <= 0) return;
    if (channelCount == 1 || channelCount == 2)
        return PowerOfOneOrTwo<true>(output, channels, channelCount, count, gain);
    VectorF32_28_Sse(output, channels, channelCount, count, gain);
}

// The moving average is a scalar walk in double with the platform kit's sum,
// scale and clamp: the base build's, called as it is.
void VectorF32_40_Avx512(float* output, const float* input, int32_t count, int32_t length, uint8_t clamp) {
    VectorF32_40_Sse(output, input, count, length, clamp);
}

}  // namespace SimdKernels
