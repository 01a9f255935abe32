#pragma once
// The body of the several-channel section kernel (IirSectionChannels),
// written once over a lane type that each build file defines in its own
// unnamed namespace, so every instantiation belongs to one build file and no
// code compiled for a wide instruction set can be merged with another
// build's.
//
// A vector holds one sample of kWidth channels in double precision; each lane
// runs the one-channel recursion with the same operations in the same order
// as the one-channel kernel: y = ((((c0 x + c2 x1) + c4 x2) + c1 y1) + c3 y2),
// then the output limit. The limit is taken only when some lane passes it,
// behind a branch, so that (as in the one-channel code) it stays off the
// recursion's critical path; the groups of four samples test it once for
// the four and run them again, testing each, only when one passes it. Outside counts a NaN lane as outside, and Clamp
// turns it into the upper bound, as the one-channel limit does. (A lane type
// may test the square against the limit's square: 1e10 is exact, and a
// magnitude above 1e5 has a rounded square above 1e10.)
//
// A lane type L provides: V (kWidth doubles), kWidth, Set, Add, Mul, Clamp
// (to -limit ... limit, NaN to limit), Outside (non-zero when some lane's
// magnitude is above the limit or is NaN), LoadLanes/StoreLanes (kWidth doubles from or
// to an array), OutsideAny4(y) (Outside for any of y[0] ... y[3], in the
// order the recursion makes them), Load4(input, i, x) (samples i ... i+3 of the kWidth channels
// input[0 ...], widened) and Store4(output, i, y) (rounded to float), and
// Rest(section, states, input, output, channels, count), which runs the
// 0 ... kWidth - 1 channels left over (a narrower lane type or the
// one-channel kernel).
#include <emmintrin.h>

#include <cstdint>

#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/KBiquadFilter.h"

namespace SimdKernels::iirwide {

// One vector of channels. (Two vectors side by side measured no faster: the
// loop is then bound by its instruction count, not by the recursion.) In line
// in the kernel: a stereo EQ section calls it once a block for a few dozen
// samples, and the call's saved registers and spilled arguments cost a third
// of its set-up.
template <class L>
[[gnu::always_inline]] inline void RunGroup(const double* c, double* const* states, const float* const* in,
                                            float* const* out, int32_t count) {
    using V = typename L::V;
    constexpr int W = L::kWidth;
    const V c0 = L::Set(c[0]), c1 = L::Set(c[1]), c2 = L::Set(c[2]), c3 = L::Set(c[3]), c4 = L::Set(c[4]);
    alignas(64) double lanes[W];
    const auto loadField = [&](int f) {
        for (int w = 0; w < W; ++w) lanes[w] = states[w][f];
        return L::LoadLanes(lanes);
    };
    const auto storeField = [&](int f, V v) {
        L::StoreLanes(lanes, v);
        for (int w = 0; w < W; ++w) states[w][f] = lanes[w];
    };
    // The channels' buffers in locals: a float store could be the tables'
    // own memory as far as the compiler knows, and every group of four would
    // read the pointers again.
    const float* inputs[W];
    float* outputs[W];
    for (int w = 0; w < W; ++w) {
        inputs[w] = in[w];
        outputs[w] = out[w];
    }
    V y1 = loadField(0), x1 = loadField(1), y2 = loadField(2), x2 = loadField(3);
    // The recursion's next output, before the limit.
    const auto next = [&](V x) {
        return L::Add(L::Add(L::Add(L::Add(L::Mul(c0, x), L::Mul(c2, x1)), L::Mul(c4, x2)), L::Mul(c1, y1)),
                      L::Mul(c3, y2));
    };
    const auto advance = [&](V x, V y) {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    };
    const auto unlimited = [&](V x) { return advance(x, next(x)); };
    const auto step = [&](V x) {
        V y = next(x);
        if (L::Outside(y) != 0) [[unlikely]]
            y = L::Clamp(y);
        return advance(x, y);
    };
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        V x[4];
        V y[4];
        L::Load4(inputs, i, x);
        // Four steps, then one test of the limit for all four: where no
        // step would have met it, the limited steps give these values. Where
        // one would, the four run again from the state before them, each
        // with its own test, as the samples after the group do.
        const V y1Before = y1, x1Before = x1, y2Before = y2, x2Before = x2;
        y[0] = unlimited(x[0]);
        y[1] = unlimited(x[1]);
        y[2] = unlimited(x[2]);
        y[3] = unlimited(x[3]);
        if (L::OutsideAny4(y) != 0) [[unlikely]] {
            y1 = y1Before;
            x1 = x1Before;
            y2 = y2Before;
            x2 = x2Before;
            y[0] = step(x[0]);
            y[1] = step(x[1]);
            y[2] = step(x[2]);
            y[3] = step(x[3]);
        }
        L::Store4(outputs, i, y);
    }
    for (; i < count; ++i) {
        for (int w = 0; w < W; ++w) lanes[w] = static_cast<double>(inputs[w][i]);
        L::StoreLanes(lanes, step(L::LoadLanes(lanes)));
        for (int w = 0; w < W; ++w) outputs[w][i] = static_cast<float>(lanes[w]);
    }
    storeField(0, y1);
    storeField(1, x1);
    storeField(2, y2);
    storeField(3, x2);
}

// Channels in groups of one vector, then the rest.
template <class L>
[[gnu::always_inline]] inline void RunChannels(KBiquadFilter* section, double* const* states, const float* const* in,
                                               float* const* out, int32_t channels, int32_t count) {
    if (count <= 0 || channels <= 0) return;
    constexpr int W = L::kWidth;
    int32_t k = 0;
    for (; channels - k >= W; k += W) RunGroup<L>(section->c, states + k, in + k, out + k, count);
    if (k < channels) L::Rest(section, states + k, in + k, out + k, channels - k, count);
}

// Two channels per SSE2 vector; an odd channel runs the one-channel kernel.
// Tag is a type of the build file's unnamed namespace.
template <class Tag>
struct Sse2Lanes {
    using V = __m128d;
    static constexpr int kWidth = 2;
    static V Set(double v) { return _mm_set1_pd(v); }
    static V Add(V a, V b) { return _mm_add_pd(a, b); }
    static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
    // min(v, limit) gives the limit back when v is NaN, as the one-channel
    // comparisons do; the max then sees no NaN.
    static V Clamp(V v) {
        return _mm_max_pd(_mm_min_pd(v, _mm_set1_pd(kIirOutputLimit)), _mm_set1_pd(-kIirOutputLimit));
    }
    // The square against the square of the limit (exact in double): the
    // same answer as the magnitude's (rounding keeps a square above the
    // limit's whenever the magnitude is above the limit), with one constant
    // register fewer in the recursion's loop.
    static int Outside(V v) {
        return _mm_movemask_pd(_mm_cmpnle_pd(_mm_mul_pd(v, v), _mm_set1_pd(kIirOutputLimit * kIirOutputLimit)));
    }
    // Outside for any of four outputs in a row: the largest square against
    // the limit's square. The maximum gives its second operand where either
    // is NaN, and a NaN output makes every later one NaN (its term c1 y1 is
    // NaN whatever c1 is), so the last output's NaN is kept.
    static int OutsideAny4(const V* y) {
        const V m =
            _mm_max_pd(_mm_max_pd(_mm_max_pd(_mm_mul_pd(y[0], y[0]), _mm_mul_pd(y[1], y[1])), _mm_mul_pd(y[2], y[2])),
                       _mm_mul_pd(y[3], y[3]));
        return _mm_movemask_pd(_mm_cmpnle_pd(m, _mm_set1_pd(kIirOutputLimit * kIirOutputLimit)));
    }
    static V LoadLanes(const double* p) { return _mm_load_pd(p); }
    static void StoreLanes(double* p, V v) { _mm_store_pd(p, v); }
    static void Load4(const float* const* in, int32_t i, V* x) {
        const __m128 a = _mm_loadu_ps(in[0] + i);
        const __m128 b = _mm_loadu_ps(in[1] + i);
        const __m128 lo = _mm_unpacklo_ps(a, b);  // a0 b0 a1 b1
        const __m128 hi = _mm_unpackhi_ps(a, b);  // a2 b2 a3 b3
        x[0] = _mm_cvtps_pd(lo);
        x[1] = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
        x[2] = _mm_cvtps_pd(hi);
        x[3] = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
    }
    static void Store4(float* const* out, int32_t i, const V* y) {
        const __m128 lo = _mm_movelh_ps(_mm_cvtpd_ps(y[0]), _mm_cvtpd_ps(y[1]));  // a0 b0 a1 b1
        const __m128 hi = _mm_movelh_ps(_mm_cvtpd_ps(y[2]), _mm_cvtpd_ps(y[3]));  // a2 b2 a3 b3
        _mm_storeu_ps(out[0] + i, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(out[1] + i, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    static void Rest(KBiquadFilter* section, double* const* states, const float* const* in, float* const* out,
                     int32_t channels, int32_t count) {
        for (int32_t k = 0; k < channels; ++k) IirSection02_Sse(section, states[k], in[k], out[k], count);
    }
};

}  // namespace SimdKernels::iirwide
