#pragma once
// The body of the float section kernels (IirSection02 and the several-channel
// IirSectionChannels), written once over a quad type that each build file
// defines in its own unnamed namespace, so every instantiation belongs to one
// build file and no code compiled for a wide instruction set can be merged
// with another build's.
//
// A quad holds four successive outputs of one channel, in double precision.
// The recursion y = c0 x + c2 x1 + c4 x2 + c1 y1 + c3 y2 is unrolled over the
// four: with v[k] = (c0 x[k] + c2 x[k-1]) + c4 x[k-2] and h the feedback's
// impulse response (h0 = 1, h1 = c1, h[k] = c1 h[k-1] + c3 h[k-2]), lane k is
//   y[k] = (((((h[k] v0 + h[k-1] v1) + h[k-2] v2) + h[k-3] v3) + h[k+1] y1) + c3 h[k] y2)
// with h of a negative index 0. Only the last two outputs feed the next four,
// through one product and two sums, where the plain recursion chains three
// operations per sample: the channel's four outputs take about the time of
// one. Every build runs these operations in this order, without fused
// multiply-adds, so every processor level gives the same bits, and a channel
// gives the same bits alone or among others.
//
// Every output is limited to -100000 ... 100000 (a NaN to the upper bound)
// before it is written and before it enters the state. A group of four whose
// outputs all lie inside the limit needs none; where one does not (or is NaN,
// or an infinity met a zero weight), the four run again one sample at a time
// from the state before them, each limited, as the samples after the groups
// do (PlainStep).
//
// A quad type Q holds kChannels channels' quads (one, or two in one wide
// vector) and provides: V, Splat, Add, Mul, Lane<K>(v) (every lane of a
// channel's quad = its lane K), Spread(v, l0, l1, l2, l3) (Lane<0> ...
// Lane<3> of a value off the recursion's chain, so that a build may take
// them from memory), LoadFloats(in, i) (four floats of each
// channel from in[j] + i, widened), StoreFloats(out, i, v) (rounded to
// float), Behind2(previous, v) (the lanes two samples earlier: previous 2,
// previous 3, v 0, v 1), Behind1(previous, v) (previous 3, v 0, v 1, v 2),
// Outside(v) (four bits a channel, non-zero where a lane's square is above
// the limit's square or unordered: 1e10 is exact, and a magnitude above 1e5
// has a rounded square above 1e10), Store(p, v) and Load(p) (four doubles a
// channel), Rows (the weights, see Weights), LoadState(states, x, y) (lanes
// 2 and 3 of each quad of x and y: x[n-2], x[n-1] and y[n-2], y[n-1] from a
// section state) and StoreState(states, x, y) (the states from lanes 2 and
// 3).
#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/KBiquadFilter.h"

namespace SimdKernels::iirquad {

// The scalar steps are templates over the quad type too, so that each build
// file has its own copy (an inline function of one name would be one copy
// for all, compiled with whichever build's instruction set).

// The same operand order as minpd/maxpd: a NaN becomes the upper bound.
template <class Q>
inline double LimitOne(double v) {
    const double upper = v < kIirOutputLimit ? v : kIirOutputLimit;
    return upper > -kIirOutputLimit ? upper : -kIirOutputLimit;
}

// One sample of the plain recursion, limited.
template <class Q>
inline double PlainStep(const double* c, double x, double y1, double x1, double y2, double x2) {
    return LimitOne<Q>(c[0] * x + c[2] * x1 + c[4] * x2 + c[1] * y1 + c[3] * y2);
}

// The unrolled recursion's weights, as lanes: Q::Rows assembles them from
// the impulse response, each build with the moves that suit it (the values
// are the same in every build).
template <class Q>
struct Weights {
    using V = typename Q::V;
    V c0, c2, c4;
    V y2, y1;          // of y[n-2] and y[n-1]
    V v0, v1, v2, v3;  // of v[n] ... v[n+3]
    Weights() = default;
    explicit Weights(const double* c) {
        const double a = c[1], b = c[3];
        const double h1 = a;
        const double h2 = a * h1 + b;
        const double h3 = a * h2 + b * h1;
        const double h4 = a * h3 + b * h2;
        c0 = Q::Splat(c[0]);
        c2 = Q::Splat(c[2]);
        c4 = Q::Splat(c[4]);
        // y2 = (b, b h1, b h2, b h3), y1 = (h1, h2, h3, h4), v0 = (1, h1, h2, h3),
        // v1 = (0, 1, h1, h2), v2 = (0, 0, 1, h1), v3 = (0, 0, 0, 1).
        Q::Rows(h1, h2, h3, h4, b, *this);
    }
};

// The running values between groups: the last four inputs and outputs of
// each channel the type holds (lanes 2 and 3 of a channel's quad are x[n-2],
// x[n-1] and y[n-2], y[n-1]).
template <class Q>
struct Channel {
    typename Q::V x, y;
};

// Four samples of the plain recursion, each limited, from the inputs x and
// the values before them (lanes 2 and 3 of xBefore and yBefore), into y.
template <class Q>
inline void ReplayGroup(const double* c, const double* x, const double* xBefore, const double* yBefore, double* y) {
    double x1 = xBefore[3], x2 = xBefore[2], y1 = yBefore[3], y2 = yBefore[2];
    for (int k = 0; k < 4; ++k) {
        y[k] = PlainStep<Q>(c, x[k], y1, x1, y2, x2);
        x2 = x1;
        x1 = x[k];
        y2 = y1;
        y1 = y[k];
    }
}

// The samples from `from` to count one at a time, from the quad's last
// values, and the state written back.
template <class Q>
inline void FinishChannel(const double* c, const double* xs, const double* ys, double* state, const float* in,
                          float* out, int32_t from, int32_t count) {
    double x1 = xs[3], x2 = xs[2], y1 = ys[3], y2 = ys[2];
    for (int32_t i = from; i < count; ++i) {
        const double x = static_cast<double>(in[i]);
        const double y = PlainStep<Q>(c, x, y1, x1, y2, x2);
        out[i] = static_cast<float>(y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    state[0] = y1;
    state[1] = x1;
    state[2] = y2;
    state[3] = x2;
}

// A group's inputs and the part of its outputs they give: x, and s, each
// lane's sum up to the h[k-3] v3 term. Nothing here waits for the outputs
// before the group, so a loop can put it ahead of other channels'
// recursions.
template <class Q>
struct Fed {
    typename Q::V x, s;
};

// Four samples of each channel from in[j] + i; xBefore holds the inputs
// before them (lanes 2 and 3).
template <class Q>
[[gnu::always_inline]] inline Fed<Q> Feed(const Weights<Q>& w, typename Q::V xBefore, const float* const* in,
                                          int32_t i) {
    using V = typename Q::V;
    const V x = Q::LoadFloats(in, i);
    const V back2 = Q::Behind2(xBefore, x);
    const V back1 = Q::Behind1(xBefore, x);
    const V v = Q::Add(Q::Add(Q::Mul(w.c0, x), Q::Mul(w.c2, back1)), Q::Mul(w.c4, back2));
    V v0, v1, v2, v3;
    Q::Spread(v, v0, v1, v2, v3);
    const V s = Q::Add(Q::Add(Q::Add(Q::Mul(w.v0, v0), Q::Mul(w.v1, v1)), Q::Mul(w.v2, v2)), Q::Mul(w.v3, v3));
    return {x, s};
}

// The group's outputs from its fed part and the channel's values before it,
// into out[j] + i (which may be the group's input: Feed has read it).
// Outside gives four bits a channel: only a channel with an output past the
// limit runs its four again.
template <class Q>
[[gnu::always_inline]] inline void Close(const double* c, const Weights<Q>& w, const Fed<Q>& fed, Channel<Q>& ch,
                                         float* const* out, int32_t i) {
    using V = typename Q::V;
    V y = Q::Add(Q::Add(fed.s, Q::Mul(w.y1, Q::template Lane<3>(ch.y))), Q::Mul(w.y2, Q::template Lane<2>(ch.y)));
    if (const int outside = Q::Outside(y); outside != 0) [[unlikely]] {
        alignas(64) double xs[4 * Q::kChannels], before[4 * Q::kChannels], ys[4 * Q::kChannels],
            previous[4 * Q::kChannels];
        Q::Store(xs, fed.x);
        Q::Store(before, ch.x);
        Q::Store(previous, ch.y);
        Q::Store(ys, y);
        for (int j = 0; j < Q::kChannels; ++j)
            if (((outside >> (4 * j)) & 0xF) != 0)
                ReplayGroup<Q>(c, xs + 4 * j, before + 4 * j, previous + 4 * j, ys + 4 * j);
        y = Q::Load(ys);
    }
    Q::StoreFloats(out, i, y);
    ch.x = fed.x;
    ch.y = y;
}

// Four samples of each channel from in[j] + i into out[j] + i (which may be
// in[j] + i).
template <class Q>
[[gnu::always_inline]] inline void Group(const double* c, const Weights<Q>& w, Channel<Q>& ch, const float* const* in,
                                         float* const* out, int32_t i) {
    Close<Q>(c, w, Feed<Q>(w, ch.x, in, i), ch, out, i);
}

// The state is y[n-1], x[n-1], y[n-2], x[n-2]; lanes 0 and 1 of a quad are
// never read.
template <class Q>
[[gnu::always_inline]] inline Channel<Q> Begin(double* const* states) {
    Channel<Q> ch;
    Q::LoadState(states, ch.x, ch.y);
    return ch;
}

// The samples after the groups, one at a time, and the states written back.
template <class Q>
inline void Finish(const double* c, const Channel<Q>& ch, double* const* states, const float* const* in,
                   float* const* out, int32_t from, int32_t count) {
    if (from == count) {
        Q::StoreState(states, ch.x, ch.y);
        return;
    }
    alignas(64) double xs[4 * Q::kChannels], ys[4 * Q::kChannels];
    Q::Store(xs, ch.x);
    Q::Store(ys, ch.y);
    for (int j = 0; j < Q::kChannels; ++j)
        FinishChannel<Q>(c, xs + 4 * j, ys + 4 * j, states[j], in[j], out[j], from, count);
}

// The channels a Q holds (one quad, or a pair of quads in one vector).
template <class Q>
[[gnu::always_inline]] inline void RunGroups(const double* c, double* const* states, const float* const* in,
                                             float* const* out, int32_t count) {
    if (count <= 0) return;
    const Weights<Q> w(c);
    // The channels' buffers in locals: a float store could be the tables'
    // own memory as far as the compiler knows.
    const float* ins[Q::kChannels];
    float* outs[Q::kChannels];
    for (int j = 0; j < Q::kChannels; ++j) {
        ins[j] = in[j];
        outs[j] = out[j];
    }
    Channel<Q> a = Begin<Q>(states);
    const int32_t groups = count & ~3;  // a bound of its own, as in RunTwo
    int32_t i = 0;
    for (; i < groups; i += 4) Group<Q>(c, w, a, ins, outs, i);
    Finish<Q>(c, a, states, ins, outs, i, count);
}

// One channel.
template <class Q>
[[gnu::always_inline]] inline void RunOne(const double* c, double* state, const float* in, float* out, int32_t count) {
    double* states[1] = {state};
    const float* ins[1] = {in};
    float* outs[1] = {out};
    RunGroups<Q>(c, states, ins, outs, count);
}

// Two channels side by side, each in a quad of its own: their recursions are
// independent, so each fills the other's waits.
template <class Q>
[[gnu::always_inline]] inline void RunTwo(const double* c, double* const* states, const float* const* in,
                                          float* const* out, int32_t count) {
    if (count <= 0) return;
    const Weights<Q> w(c);
    const float* const in0[1] = {in[0]};
    const float* const in1[1] = {in[1]};
    float* const out0[1] = {out[0]};
    float* const out1[1] = {out[1]};
    Channel<Q> a = Begin<Q>(states);
    Channel<Q> b = Begin<Q>(states + 1);
    // The groups' end as a bound of its own: the loop then needs no trip
    // count worked out before it and no index rebuilt after it.
    const int32_t groups = count & ~3;
    int32_t i = 0;
    for (; i < groups; i += 4) {
        // Both channels' inputs' parts first: the processor then has the
        // second channel's independent work in view while the first's
        // recursion waits on its products, instead of finding it behind
        // the waiting operations.
        const Fed<Q> fa = Feed<Q>(w, a.x, in0, i);
        const Fed<Q> fb = Feed<Q>(w, b.x, in1, i);
        Close<Q>(c, w, fa, a, out0, i);
        Close<Q>(c, w, fb, b, out1, i);
    }
    Finish<Q>(c, a, states, in0, out0, i, count);
    Finish<Q>(c, b, states + 1, in1, out1, i, count);
}

// Channels two at a time, an odd one alone.
template <class Q>
inline void RunChannels(KBiquadFilter* section, double* const* states, const float* const* in, float* const* out,
                        int32_t channels, int32_t count) {
    if (count <= 0 || channels <= 0) return;
    int32_t k = 0;
    for (; k + 2 <= channels; k += 2) RunTwo<Q>(section->c, states + k, in + k, out + k, count);
    if (k < channels) RunOne<Q>(section->c, states[k], in[k], out[k], count);
}

// The base build's quad: two SSE2 vectors, lanes 0-1 and 2-3. Tag is a type
// of the build file's unnamed namespace.
template <class Tag>
struct Sse2Quad {
    static constexpr int kChannels = 1;
    struct V {
        __m128d lo, hi;
    };
    static V Splat(double a) { return {_mm_set1_pd(a), _mm_set1_pd(a)}; }
    static V Add(V a, V b) { return {_mm_add_pd(a.lo, b.lo), _mm_add_pd(a.hi, b.hi)}; }
    static V Mul(V a, V b) { return {_mm_mul_pd(a.lo, b.lo), _mm_mul_pd(a.hi, b.hi)}; }
    template <int K>
    static V Lane(V v) {
        const __m128d half = K < 2 ? v.lo : v.hi;
        const __m128d d = (K & 1) == 0 ? _mm_unpacklo_pd(half, half) : _mm_unpackhi_pd(half, half);
        return {d, d};
    }
    static void Spread(V v, V& l0, V& l1, V& l2, V& l3) {
        l0 = Lane<0>(v);
        l1 = Lane<1>(v);
        l2 = Lane<2>(v);
        l3 = Lane<3>(v);
    }
    static V LoadFloats(const float* const* p, int32_t i) {
        const __m128 f = _mm_loadu_ps(p[0] + i);
        return {_mm_cvtps_pd(f), _mm_cvtps_pd(_mm_movehl_ps(f, f))};
    }
    static void StoreFloats(float* const* p, int32_t i, V v) {
        _mm_storeu_ps(p[0] + i, _mm_movelh_ps(_mm_cvtpd_ps(v.lo), _mm_cvtpd_ps(v.hi)));
    }
    static V Behind2(V previous, V v) { return {previous.hi, v.lo}; }
    static V Behind1(V previous, V v) {
        const V behind2 = Behind2(previous, v);
        return {_mm_shuffle_pd(behind2.lo, behind2.hi, 1), _mm_shuffle_pd(behind2.hi, v.hi, 1)};
    }
    static int Outside(V v) {
        const __m128d limit = _mm_set1_pd(kIirOutputLimit * kIirOutputLimit);
        return _mm_movemask_pd(
            _mm_or_pd(_mm_cmpnle_pd(_mm_mul_pd(v.lo, v.lo), limit), _mm_cmpnle_pd(_mm_mul_pd(v.hi, v.hi), limit)));
    }
    static void Store(double* p, V v) {
        _mm_storeu_pd(p, v.lo);
        _mm_storeu_pd(p + 2, v.hi);
    }
    static V Load(const double* p) { return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)}; }
    template <class W>
    static void Rows(double h1, double h2, double h3, double h4, double b, W& w) {
        const __m128d one = _mm_set_pd(h1, 1.0), h12 = _mm_set_pd(h2, h1), h23 = _mm_set_pd(h3, h2);
        const __m128d zero = _mm_setzero_pd(), bb = _mm_set1_pd(b);
        w.y2 = {_mm_mul_pd(bb, one), _mm_mul_pd(bb, h23)};
        w.y1 = {h12, _mm_set_pd(h4, h3)};
        w.v0 = {one, h23};
        w.v1 = {_mm_set_pd(1.0, 0.0), h12};
        w.v2 = {zero, one};
        w.v3 = {zero, _mm_set_pd(1.0, 0.0)};
    }
    static void LoadState(double* const* states, V& x, V& y) {
        const double* state = states[0];
        const __m128d a = _mm_loadu_pd(state), b = _mm_loadu_pd(state + 2);  // y1 x1, y2 x2
        x.hi = _mm_unpackhi_pd(b, a);
        y.hi = _mm_unpacklo_pd(b, a);
        x.lo = x.hi;
        y.lo = y.hi;
    }
    static void StoreState(double* const* states, V x, V y) {
        double* state = states[0];
        _mm_storeu_pd(state, _mm_unpackhi_pd(y.hi, x.hi));
        _mm_storeu_pd(state + 2, _mm_unpacklo_pd(y.hi, x.hi));
    }
};

}  // namespace SimdKernels::iirquad
