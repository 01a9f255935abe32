// The complex stages of the real FFT engine, written once for every build.
// Include it with REAL_FFT_BUILD defined to the build's namespace (base,
// avx2, avx512) from a file compiled with that build's flags: everything here
// lands in that namespace, so no build's copy stands in for another's at link
// time. It defines REAL_FFT_BUILD::Forward, Inverse, MultiplyPacked and
// ConvolveBlock (see KRealFFTBuild).
//
// Every build performs the same operations in the same order on every value:
// no multiply-add is fused, and a wider build only runs more of the same
// butterflies at once.
#ifndef REAL_FFT_BUILD
#error "define REAL_FFT_BUILD to the build's namespace before including RealFFTLoops.h"
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <immintrin.h>

#include "platform/fft/KRealFFTBuild.h"

namespace REAL_FFT_BUILD {
namespace {

// Lanes of one width: a vector type and the operations the butterflies use.
struct Lanes1 {
    using V = float;
    static constexpr uint32_t kWidth = 1;
    static V Load(const float* p) { return *p; }
    static void Store(float* p, V v) { *p = v; }
    static V Splat(float x) { return x; }
    static V Add(V a, V b) { return a + b; }
    static V Sub(V a, V b) { return a - b; }
    static V Mul(V a, V b) { return a * b; }
};

struct Lanes4 {
    using V = __m128;
    static constexpr uint32_t kWidth = 4;
    static V Load(const float* p) { return _mm_loadu_ps(p); }
    static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
    static V Splat(float x) { return _mm_set1_ps(x); }
    static V Add(V a, V b) { return _mm_add_ps(a, b); }
    static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
};

#if defined(__AVX2__)
struct Lanes8 {
    using V = __m256;
    static constexpr uint32_t kWidth = 8;
    static V Load(const float* p) { return _mm256_loadu_ps(p); }
    static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
    static V Splat(float x) { return _mm256_set1_ps(x); }
    static V Add(V a, V b) { return _mm256_add_ps(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
};
#endif

#if defined(__AVX512F__)
struct Lanes16 {
    using V = __m512;
    static constexpr uint32_t kWidth = 16;
    static V Load(const float* p) { return _mm512_loadu_ps(p); }
    static void Store(float* p, V v) { _mm512_storeu_ps(p, v); }
    static V Splat(float x) { return _mm512_set1_ps(x); }
    static V Add(V a, V b) { return _mm512_add_ps(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
    static V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
};
#endif

// The radix-4 butterfly on inputs (ar, ai) and (br, bi) ... (dr, di) already
// multiplied by their twiddles; outputs in place. The inverse turns the
// other way, so its second and fourth outputs trade places.
template <typename L>
[[gnu::always_inline]] inline void Butterfly4Core(bool inverse, typename L::V& ar, typename L::V& ai, typename L::V& br,
                                                  typename L::V& bi, typename L::V& cr, typename L::V& ci,
                                                  typename L::V& dr, typename L::V& di) {
    using V = typename L::V;
    const V s0r = L::Add(ar, cr);
    const V s0i = L::Add(ai, ci);
    const V s1r = L::Sub(ar, cr);
    const V s1i = L::Sub(ai, ci);
    const V s2r = L::Add(br, dr);
    const V s2i = L::Add(bi, di);
    const V s3r = L::Sub(br, dr);
    const V s3i = L::Sub(bi, di);
    ar = L::Add(s0r, s2r);
    ai = L::Add(s0i, s2i);
    cr = L::Sub(s0r, s2r);
    ci = L::Sub(s0i, s2i);
    const V minusR = L::Add(s1r, s3i);  // s1 - i s3
    const V minusI = L::Sub(s1i, s3r);
    const V plusR = L::Sub(s1r, s3i);  // s1 + i s3
    const V plusI = L::Add(s1i, s3r);
    br = inverse ? plusR : minusR;
    bi = inverse ? plusI : minusI;
    dr = inverse ? minusR : plusR;
    di = inverse ? minusI : plusI;
}

// (r, i) times the twiddle (wr, wi), in place.
template <typename L>
[[gnu::always_inline]] inline void Twiddle(typename L::V& r, typename L::V& i, typename L::V wr, typename L::V wi) {
    const typename L::V re = L::Sub(L::Mul(r, wr), L::Mul(i, wi));
    i = L::Add(L::Mul(r, wi), L::Mul(i, wr));
    r = re;
}

// One radix-4 butterfly: inputs (ar, ai) ... (dr, di) and the twiddles of
// inputs 1 to 3; outputs in place. Each product with a twiddle is formed
// once, then the four sums.
template <typename L>
[[gnu::always_inline]] inline void Butterfly4(bool inverse, typename L::V& ar, typename L::V& ai, typename L::V& br,
                                              typename L::V& bi, typename L::V& cr, typename L::V& ci,
                                              typename L::V& dr, typename L::V& di, typename L::V w1r,
                                              typename L::V w1i, typename L::V w2r, typename L::V w2i,
                                              typename L::V w3r, typename L::V w3i) {
    Twiddle<L>(br, bi, w1r, w1i);
    Twiddle<L>(cr, ci, w2r, w2i);
    Twiddle<L>(dr, di, w3r, w3i);
    Butterfly4Core<L>(inverse, ar, ai, br, bi, cr, ci, dr, di);
}

template <typename L>
[[gnu::always_inline]] inline void Butterfly2Core(typename L::V& ar, typename L::V& ai, typename L::V& br,
                                                  typename L::V& bi) {
    const typename L::V nbr = L::Sub(ar, br);
    const typename L::V nbi = L::Sub(ai, bi);
    ar = L::Add(ar, br);
    ai = L::Add(ai, bi);
    br = nbr;
    bi = nbi;
}

template <typename L>
[[gnu::always_inline]] inline void Butterfly2(typename L::V& ar, typename L::V& ai, typename L::V& br,
                                              typename L::V& bi, typename L::V wr, typename L::V wi) {
    Twiddle<L>(br, bi, wr, wi);
    Butterfly2Core<L>(ar, ai, br, bi);
}

// A radix-4 butterfly's four outputs, step floats apart in both halves.
template <typename L>
inline void StoreQuarters(float* r, float* i, std::size_t step, typename L::V ar, typename L::V ai, typename L::V br,
                          typename L::V bi, typename L::V cr, typename L::V ci, typename L::V xr, typename L::V xi) {
    L::Store(r, ar);
    L::Store(i, ai);
    L::Store(r + step, br);
    L::Store(i + step, bi);
    L::Store(r + 2 * step, cr);
    L::Store(i + 2 * step, ci);
    L::Store(r + 3 * step, xr);
    L::Store(i + 3 * step, xi);
}

// Where a stage across spans puts its outputs: the four quarters of the
// next rows (the convolution's inverse puts its last stage's straight into
// its samples instead).
template <typename L>
struct QuarterRows {
    float* dr;
    float* di;
    std::size_t step;
    void operator()(uint32_t k, typename L::V ar, typename L::V ai, typename L::V br, typename L::V bi,
                    typename L::V cr, typename L::V ci, typename L::V xr, typename L::V xi) const {
        StoreQuarters<L>(dr + k, di + k, step, ar, ai, br, bi, cr, ci, xr, xi);
    }
};

// Span k of a stage, L::kWidth offsets at a time (the stride a multiple of
// the width; Lanes1 serves any stride): one twiddle set for all the lanes,
// none when not kTwiddled (span 0, whose twiddles are all 1). A kStride
// other than 0 is the stage's stride known at compile time: the loop over
// the offsets unrolls into straight code and every address is a constant
// distance from the span's start.
template <typename L, int kRadix, bool kTwiddled, uint32_t kStride = 0>
[[gnu::always_inline]] inline void SpanAcrossOffsets(const KRealFFTStage& st, bool inverse, uint32_t k, const float* sr,
                                                     const float* si, float* dr, float* di) {
    using V = typename L::V;
    const uint32_t m = st.span;
    const uint32_t s = kStride != 0 ? kStride : st.stride;
    const float* tw = st.twiddles;
    const std::size_t out = static_cast<std::size_t>(m) * s;  // between an output and the next
    const float* ir = sr + static_cast<std::size_t>(k) * s * kRadix;
    const float* ii = si + static_cast<std::size_t>(k) * s * kRadix;
    float* orr = dr + static_cast<std::size_t>(k) * s;
    float* oi = di + static_cast<std::size_t>(k) * s;
    if constexpr (kRadix == 4) {
        V w1r{}, w1i{}, w2r{}, w2i{}, w3r{}, w3i{};
        if constexpr (kTwiddled) {
            w1r = L::Splat(tw[k]);
            w1i = L::Splat(tw[m + k]);
            w2r = L::Splat(tw[2 * m + k]);
            w2i = L::Splat(tw[3 * m + k]);
            w3r = L::Splat(tw[4 * m + k]);
            w3i = L::Splat(tw[5 * m + k]);
        }
        for (uint32_t o = 0; o < s; o += L::kWidth) {
            V ar = L::Load(ir + o), ai = L::Load(ii + o);
            V br = L::Load(ir + s + o), bi = L::Load(ii + s + o);
            V cr = L::Load(ir + 2 * s + o), ci = L::Load(ii + 2 * s + o);
            V xr = L::Load(ir + 3 * s + o), xi = L::Load(ii + 3 * s + o);
            if constexpr (kTwiddled) {
                Butterfly4<L>(inverse, ar, ai, br, bi, cr, ci, xr, xi, w1r, w1i, w2r, w2i, w3r, w3i);
            } else {
                Butterfly4Core<L>(inverse, ar, ai, br, bi, cr, ci, xr, xi);
            }
            StoreQuarters<L>(orr + o, oi + o, out, ar, ai, br, bi, cr, ci, xr, xi);
        }
    } else {
        V wr{}, wi{};
        if constexpr (kTwiddled) {
            wr = L::Splat(tw[k]);
            wi = L::Splat(tw[m + k]);
        }
        for (uint32_t o = 0; o < s; o += L::kWidth) {
            V ar = L::Load(ir + o), ai = L::Load(ii + o);
            V br = L::Load(ir + s + o), bi = L::Load(ii + s + o);
            if constexpr (kTwiddled) {
                Butterfly2<L>(ar, ai, br, bi, wr, wi);
            } else {
                Butterfly2Core<L>(ar, ai, br, bi);
            }
            L::Store(orr + o, ar);
            L::Store(oi + o, ai);
            L::Store(orr + out + o, br);
            L::Store(oi + out + o, bi);
        }
    }
}

// A stage, L::kWidth offsets at a time, span by span, for a stride of
// kStride (0: the stage's own, read as it runs).
template <typename L, int kRadix, uint32_t kStride>
[[gnu::always_inline]] inline void SpansAcrossOffsets(const KRealFFTStage& st, bool inverse, const float* sr,
                                                      const float* si, float* dr, float* di) {
    SpanAcrossOffsets<L, kRadix, false, kStride>(st, inverse, 0, sr, si, dr, di);
    for (uint32_t k = 1; k < st.span; ++k) {
        SpanAcrossOffsets<L, kRadix, true, kStride>(st, inverse, k, sr, si, dr, di);
    }
}

// Whether Stage below ever hands a stage of stride kStride to lanes L in
// this build: it takes a stride to the widest lanes whose width divides it,
// so a stride that wider lanes of the build take needs no body here.
template <typename L, uint32_t kStride>
constexpr bool StrideReachesLanes() {
    if (kStride % L::kWidth != 0) { return false; }
#if defined(__AVX512F__)
    if (L::kWidth < 16 && kStride % 16 == 0) { return false; }
#endif
#if defined(__AVX2__)
    if (L::kWidth < 8 && kStride % 8 == 0) { return false; }
#endif
    return true;
}

// The stage with its stride fixed at kStride when the stride is kStride
// (and a whole number of vectors): true when it ran.
template <typename L, int kRadix, uint32_t kStride>
[[gnu::always_inline]] inline bool StageOfStride(const KRealFFTStage& st, bool inverse, const float* sr,
                                                 const float* si, float* dr, float* di) {
    if constexpr (!StrideReachesLanes<L, kStride>()) {
        return false;
    } else {
        if (st.stride != kStride) { return false; }
        SpansAcrossOffsets<L, kRadix, kStride>(st, inverse, sr, si, dr, di);
        return true;
    }
}

// A stage, L::kWidth offsets at a time. Every stride a plan makes is a
// power of four; those up to 256 run with the stride fixed at compile time:
// every load and store is then a constant distance from the span's start,
// and where the loop over the offsets is one to four vectors long it
// unrolls into straight code, with no set-up per span.
template <typename L, int kRadix>
[[gnu::always_inline]] inline void StageAcrossOffsets(const KRealFFTStage& st, bool inverse, const float* sr,
                                                      const float* si, float* dr, float* di) {
    if constexpr (L::kWidth > 1) {
        if (StageOfStride<L, kRadix, 4>(st, inverse, sr, si, dr, di) ||
            StageOfStride<L, kRadix, 16>(st, inverse, sr, si, dr, di) ||
            StageOfStride<L, kRadix, 64>(st, inverse, sr, si, dr, di) ||
            StageOfStride<L, kRadix, 256>(st, inverse, sr, si, dr, di)) {
            return;
        }
    }
    SpansAcrossOffsets<L, kRadix, 0>(st, inverse, sr, si, dr, di);
}

// 4 x 4 transpose: rows r0 .. r3 become columns.
inline void Transpose4(__m128& r0, __m128& r1, __m128& r2, __m128& r3) {
    const __m128 t0 = _mm_unpacklo_ps(r0, r1);
    const __m128 t1 = _mm_unpackhi_ps(r0, r1);
    const __m128 t2 = _mm_unpacklo_ps(r2, r3);
    const __m128 t3 = _mm_unpackhi_ps(r2, r3);
    r0 = _mm_movelh_ps(t0, t2);
    r1 = _mm_movehl_ps(t2, t0);
    r2 = _mm_movelh_ps(t1, t3);
    r3 = _mm_movehl_ps(t3, t1);
}

// The last radix-4 stage (stride 1, span a multiple of 4), four spans at a
// time: the four inputs of one span are neighbours, so four spans are a 4 x 4
// block to transpose. The outputs of spans k .. k + 3 go to sink.
template <typename Sink>
[[gnu::always_inline]] inline void StageAcrossSpans(const KRealFFTStage& st, bool inverse, const float* sr,
                                                    const float* si, const Sink& sink) {
    using L = Lanes4;
    const uint32_t m = st.span;
    const float* tw = st.twiddles;
    for (uint32_t k = 0; k < m; k += 4) {
        __m128 ar = L::Load(sr + 4 * k), br = L::Load(sr + 4 * k + 4);
        __m128 cr = L::Load(sr + 4 * k + 8), xr = L::Load(sr + 4 * k + 12);
        __m128 ai = L::Load(si + 4 * k), bi = L::Load(si + 4 * k + 4);
        __m128 ci = L::Load(si + 4 * k + 8), xi = L::Load(si + 4 * k + 12);
        Transpose4(ar, br, cr, xr);
        Transpose4(ai, bi, ci, xi);
        Butterfly4<L>(inverse, ar, ai, br, bi, cr, ci, xr, xi, L::Load(tw + k), L::Load(tw + m + k),
                      L::Load(tw + 2 * m + k), L::Load(tw + 3 * m + k), L::Load(tw + 4 * m + k),
                      L::Load(tw + 5 * m + k));
        sink(k, ar, ai, br, bi, cr, ci, xr, xi);
    }
}

#if defined(__AVX2__)
// 128-bit halves from two places.
inline __m256 LoadHalves(const float* low, const float* high) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

// Whether a radix-4 stage of stride 4 and span m pairs its spans k and
// k + 4 (m a multiple of 8) rather than k and k + 1: the stage of stride 1
// after it (span 4 m) then finds the two spans it takes into one vector's
// halves side by side and loads them whole. The stride-1 stage tells it
// from its own span, a multiple of 32 exactly when the stride-4 stage's is
// one of 8.
constexpr bool PairsAcrossFour(uint32_t stride4Span) { return stride4Span % 8 == 0; }
constexpr bool TakesPairsAcrossFour(uint32_t stride1Span) { return stride1Span % 32 == 0; }

// Two spans of a stride-4 stage in one vector's halves: their inputs at ir
// and ir + apart (16 for spans k and k + 1, 64 for k and k + 4, see
// PairsAcrossFour), their twiddles at pw.
[[gnu::always_inline]] inline void SpanPair(bool inverse, std::size_t out, const float* ir, const float* ii,
                                            std::size_t apart, const float* pw, float* orr, float* oi) {
    using L = Lanes8;
    __m256 ar = LoadHalves(ir, ir + apart), ai = LoadHalves(ii, ii + apart);
    __m256 br = LoadHalves(ir + 4, ir + apart + 4), bi = LoadHalves(ii + 4, ii + apart + 4);
    __m256 cr = LoadHalves(ir + 8, ir + apart + 8), ci = LoadHalves(ii + 8, ii + apart + 8);
    __m256 xr = LoadHalves(ir + 12, ir + apart + 12), xi = LoadHalves(ii + 12, ii + apart + 12);
    Butterfly4<L>(inverse, ar, ai, br, bi, cr, ci, xr, xi, L::Load(pw), L::Load(pw + 8), L::Load(pw + 16),
                  L::Load(pw + 24), L::Load(pw + 32), L::Load(pw + 40));
    StoreQuarters<L>(orr, oi, out, ar, ai, br, bi, cr, ci, xr, xi);
}

// A radix-4 stage of stride 4 (span even), eight lanes: the four offsets of
// span k in the low half, those of span k + 1 (or k + 4, see
// PairsAcrossFour) in the high half. Their outputs are neighbours, so only
// the loads come in halves; the twiddles come from the stage's paired rows,
// already spread over the halves.
[[gnu::always_inline]] inline void StageStride4Wide(const KRealFFTStage& st, bool inverse, const float* sr,
                                                    const float* si, float* dr, float* di) {
    const uint32_t m = st.span;
    const float* paired = st.pairedTwiddles;
    const std::size_t out = static_cast<std::size_t>(m) * 4;
    if (PairsAcrossFour(m)) {
        // Spans 8 a + r and 8 a + r + 4 (r < 4) go out as one vector at
        // 32 a + 8 r of each quarter: spans 8 a .. 8 a + 7 of the stride-1
        // stage in the order its halves take them.
        const float* const end = sr + static_cast<std::size_t>(m) * 16;
        const float* pw = paired;
        for (; sr != end; sr += 128, si += 128, pw += 192, dr += 32, di += 32) {
            SpanPair(inverse, out, sr, si, 64, pw, dr, di);
            SpanPair(inverse, out, sr + 16, si + 16, 64, pw + 48, dr + 8, di + 8);
            SpanPair(inverse, out, sr + 32, si + 32, 64, pw + 96, dr + 16, di + 16);
            SpanPair(inverse, out, sr + 48, si + 48, 64, pw + 144, dr + 24, di + 24);
        }
        return;
    }
    // Each pair of spans moves every pointer on by a fixed amount, so that
    // none is formed again from k.
    const float* ir = sr;
    const float* ii = si;
    const float* pw = paired;
    float* orr = dr;
    float* oi = di;
    const float* const end = sr + static_cast<std::size_t>(m) * 16;
    for (; ir != end; ir += 32, ii += 32, pw += 48, orr += 8, oi += 8) {
        SpanPair(inverse, out, ir, ii, 16, pw, orr, oi);
    }
}

// The 4 x 4 transpose in each 128-bit half.
inline void Transpose4Halves(__m256& r0, __m256& r1, __m256& r2, __m256& r3) {
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1);
    const __m256 t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3);
    const __m256 t3 = _mm256_unpackhi_ps(r2, r3);
    r0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    r1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    r2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    r3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

// Spans k + i and k + 4 + i of a stride-1 stage's input in one vector's
// halves: whole when the stage before laid them side by side.
template <bool kPairedAcrossFour>
[[gnu::always_inline]] inline __m256 LoadSpanPair(const float* p, uint32_t i) {
    return kPairedAcrossFour ? _mm256_loadu_ps(p + 8 * i) : LoadHalves(p + 4 * i, p + 16 + 4 * i);
}

// The last radix-4 stage (stride 1, span a multiple of 8), eight spans at a
// time: spans k .. k + 3 in the low halves, k + 4 .. k + 7 in the high ones,
// so that after the transposes every vector holds eight spans in order.
template <bool kPairedAcrossFour, typename Sink>
[[gnu::always_inline]] inline void StageAcrossSpansWideOf(const KRealFFTStage& st, bool inverse, const float* sr,
                                                          const float* si, const Sink& sink) {
    using L = Lanes8;
    constexpr bool kP = kPairedAcrossFour;
    const uint32_t m = st.span;
    const float* tw = st.twiddles;
    for (uint32_t k = 0; k < m; k += 8) {
        const float* ir = sr + 4 * static_cast<std::size_t>(k);
        const float* ii = si + 4 * static_cast<std::size_t>(k);
        __m256 ar = LoadSpanPair<kP>(ir, 0), br = LoadSpanPair<kP>(ir, 1);
        __m256 cr = LoadSpanPair<kP>(ir, 2), xr = LoadSpanPair<kP>(ir, 3);
        __m256 ai = LoadSpanPair<kP>(ii, 0), bi = LoadSpanPair<kP>(ii, 1);
        __m256 ci = LoadSpanPair<kP>(ii, 2), xi = LoadSpanPair<kP>(ii, 3);
        Transpose4Halves(ar, br, cr, xr);
        Transpose4Halves(ai, bi, ci, xi);
        Butterfly4<L>(inverse, ar, ai, br, bi, cr, ci, xr, xi, L::Load(tw + k), L::Load(tw + m + k),
                      L::Load(tw + 2 * m + k), L::Load(tw + 3 * m + k), L::Load(tw + 4 * m + k),
                      L::Load(tw + 5 * m + k));
        sink(k, ar, ai, br, bi, cr, ci, xr, xi);
    }
}

template <typename Sink>
[[gnu::always_inline]] inline void StageAcrossSpansWide(const KRealFFTStage& st, bool inverse, const float* sr,
                                                        const float* si, const Sink& sink) {
    if (TakesPairsAcrossFour(st.span)) {
        StageAcrossSpansWideOf<true>(st, inverse, sr, si, sink);
    } else {
        StageAcrossSpansWideOf<false>(st, inverse, sr, si, sink);
    }
}
#endif

template <int kRadix, bool inverse>
[[gnu::always_inline]] inline void Stage(const KRealFFTStage& st, const float* sr, const float* si, float* dr,
                                         float* di) {
#if defined(__AVX512F__)
    if (st.stride % 16 == 0) {
        StageAcrossOffsets<Lanes16, kRadix>(st, inverse, sr, si, dr, di);
        return;
    }
#endif
#if defined(__AVX2__)
    if (st.stride % 8 == 0) {
        StageAcrossOffsets<Lanes8, kRadix>(st, inverse, sr, si, dr, di);
        return;
    }
    if (kRadix == 4 && st.pairedTwiddles != nullptr) {
        StageStride4Wide(st, inverse, sr, si, dr, di);
        return;
    }
    if (kRadix == 4 && st.stride == 1 && st.span % 8 == 0) {
        StageAcrossSpansWide(st, inverse, sr, si, QuarterRows<Lanes8>{dr, di, st.span});
        return;
    }
#endif
    if (st.stride % 4 == 0) {
        StageAcrossOffsets<Lanes4, kRadix>(st, inverse, sr, si, dr, di);
    } else if (kRadix == 4 && st.stride == 1 && st.span % 4 == 0) {
        StageAcrossSpans(st, inverse, sr, si, QuarterRows<Lanes4>{dr, di, st.span});
    } else {
        StageAcrossOffsets<Lanes1, kRadix>(st, inverse, sr, si, dr, di);
    }
}

// The stages of one direction; the direction is fixed at compile time, so
// that no butterfly picks its outputs by it as it runs.
template <bool kInverse>
float* RunStagesOf(const KRealFFTStage* stages, int32_t count, float* re, float* im, float* otherRe, float* otherIm) {
    for (int32_t i = 0; i < count; ++i) {
        if (stages[i].radix == 4) {
            Stage<4, kInverse>(stages[i], re, im, otherRe, otherIm);
        } else {
            Stage<2, kInverse>(stages[i], re, im, otherRe, otherIm);
        }
        float* t = re;
        re = otherRe;
        otherRe = t;
        t = im;
        im = otherIm;
        otherIm = t;
    }
    return re;
}

// Returns the real half of the pair that holds the result (its imaginary
// half follows at the same distance as im from re).
float* RunStages(const KRealFFTStage* stages, int32_t count, bool inverse, float* re, float* im, float* otherRe,
                 float* otherIm) {
    return inverse ? RunStagesOf<true>(stages, count, re, im, otherRe, otherIm)
                   : RunStagesOf<false>(stages, count, re, im, otherRe, otherIm);
}

// Lanes for the passes between the packed order and the split arrays.
struct SplitLanes4 : Lanes4 {
    static V Zero() { return _mm_setzero_ps(); }
    static V Reverse(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
    // re and im as pairs (re0, im0, re1, im1, ...): the first 2 x width
    // values in lo, the rest in hi.
    static void Interleaved(V re, V im, V& lo, V& hi) {
        lo = _mm_unpacklo_ps(re, im);
        hi = _mm_unpackhi_ps(re, im);
    }
    // The same pairs at out.
    static void Interleave(V re, V im, float* out) {
        V lo, hi;
        Interleaved(re, im, lo, hi);
        _mm_storeu_ps(out, lo);
        _mm_storeu_ps(out + 4, hi);
    }
    static void Deinterleave(const float* in, V& re, V& im) {
        const V lo = _mm_loadu_ps(in);
        const V hi = _mm_loadu_ps(in + 4);
        re = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        im = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
    }
};

#if defined(__AVX2__)
struct SplitLanes8 : Lanes8 {
    static V Zero() { return _mm256_setzero_ps(); }
    static V Reverse(V v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
    static void Interleaved(V re, V im, V& lo, V& hi) {
        const V a = _mm256_unpacklo_ps(re, im);  // pairs 0, 1 | 4, 5
        const V b = _mm256_unpackhi_ps(re, im);  // pairs 2, 3 | 6, 7
        lo = _mm256_permute2f128_ps(a, b, 0x20);
        hi = _mm256_permute2f128_ps(a, b, 0x31);
    }
    static void Interleave(V re, V im, float* out) {
        V lo, hi;
        Interleaved(re, im, lo, hi);
        _mm256_storeu_ps(out, lo);
        _mm256_storeu_ps(out + 8, hi);
    }
    static void Deinterleave(const float* in, V& re, V& im) {
        const V lo = _mm256_loadu_ps(in);
        const V hi = _mm256_loadu_ps(in + 8);
        // Per half: values 0, 1, 4, 5 | 2, 3, 6, 7; the 64-bit pairs then go in order.
        const V r = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        const V i = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        re = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(r), _MM_SHUFFLE(3, 1, 2, 0)));
        im = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(i), _MM_SHUFFLE(3, 1, 2, 0)));
    }
};
using SplitLanes = SplitLanes8;
#else
using SplitLanes = SplitLanes4;
#endif

// A pair of complex values at k (low) and n - k (high), real and imaginary.
template <typename L>
struct SplitBins {
    typename L::V lowR, lowI, highR, highI;
};

// The real signal's bins k (low) and n - k (high) from the complex
// transform's points z[k] = (ar, ai) and z[n - k] = (br, bi) and the split
// twiddle (tr, ti), which the set-up keeps halved: the forward's last step
// and the filter's first, one body for every width, so that each form takes
// the same operations in the same order. With e = z[k] + conj z[n - k] and
// o = z[k] - conj z[n - k], bin k is (e + o t) / 2 and bin n - k the
// conjugate of (e - o t) / 2.
template <typename L>
[[gnu::always_inline]] inline SplitBins<L> SplitPoints(typename L::V ar, typename L::V ai, typename L::V br,
                                                       typename L::V bi, typename L::V tr, typename L::V ti) {
    using V = typename L::V;
    const V half = L::Splat(0.5f);
    const V er = L::Mul(L::Add(ar, br), half);
    const V ei = L::Mul(L::Sub(ai, bi), half);
    const V orr = L::Sub(ar, br);
    const V oi = L::Add(ai, bi);
    const V pr = L::Sub(L::Mul(orr, tr), L::Mul(oi, ti));
    const V pi = L::Add(L::Mul(orr, ti), L::Mul(oi, tr));
    return {L::Add(er, pr), L::Add(ei, pi), L::Sub(er, pr), L::Sub(pi, ei)};
}

// The split of the kW points from k on against their mirrors from mirror on
// (read reversed), with the twiddles from tr and ti at k - 1.
template <typename L>
[[gnu::always_inline]] inline SplitBins<L> SplitPointsAt(const float* zr, const float* zi, uint32_t k, uint32_t mirror,
                                                         const float* tr, const float* ti) {
    return SplitPoints<L>(L::Load(zr + k), L::Load(zi + k), L::Reverse(L::Load(zr + mirror)),
                          L::Reverse(L::Load(zi + mirror)), L::Load(tr + k - 1), L::Load(ti + k - 1));
}

// The inverse's first step, the split's way back: the complex points
// z[k] (low) and z[n - k] (high) from the real signal's bins k = (ar, ai)
// and n - k = (br, bi) and the split twiddle (tr, ti). One body for every
// width, as SplitPoints.
template <typename L>
[[gnu::always_inline]] inline SplitBins<L> MergeBins(typename L::V ar, typename L::V ai, typename L::V br,
                                                     typename L::V bi, typename L::V tr, typename L::V ti) {
    using V = typename L::V;
    const V er = L::Add(ar, br);
    const V ei = L::Sub(ai, bi);
    const V orr = L::Sub(ar, br);
    const V oi = L::Add(ai, bi);
    const V pr = L::Sub(L::Mul(orr, tr), L::Mul(oi, ti));
    const V pi = L::Add(L::Mul(orr, ti), L::Mul(oi, tr));
    return {L::Add(er, pr), L::Add(ei, pi), L::Sub(er, pr), L::Sub(pi, ei)};
}

// x[0 .. count) followed by zeros as the n complex points the stages take,
// split into re and im.
void LoadPadded(uint32_t n, const float* x, uint32_t count, float* re, float* im) {
    using L = SplitLanes;
    using V = L::V;
    constexpr uint32_t kW = L::kWidth;
    // The samples from count on are zeros (+0, as a zero-filled buffer holds).
    const uint32_t pairs = count >= 2 * n ? n : count / 2;
    uint32_t t = 0;
    for (; t + kW <= pairs; t += kW) {
        V a, b;
        L::Deinterleave(x + 2 * t, a, b);
        L::Store(re + t, a);
        L::Store(im + t, b);
    }
    for (; t < pairs; ++t) {
        re[t] = x[2 * t];
        im[t] = x[2 * t + 1];
    }
    if (t < n && count < 2 * n && count % 2 == 1) {
        re[t] = x[2 * t];
        im[t] = 0.0f;
        ++t;
    }
    for (; t + kW <= n; t += kW) {
        L::Store(re + t, L::Zero());
        L::Store(im + t, L::Zero());
    }
    for (; t < n; ++t) {
        re[t] = 0.0f;
        im[t] = 0.0f;
    }
}

}  // namespace

void Forward(const KRealFFTPlan& plan, const float* x, uint32_t count, float* packed, float* work) {
    using L = SplitLanes;
    constexpr uint32_t kW = L::kWidth;
    const uint32_t n = plan.points;
    LoadPadded(n, x, count, work, work + n);
    const float* zr = RunStages(plan.stages, plan.stageCount, false, work, work + n, work + 2 * n, work + 3 * n);
    const float* zi = zr + n;

    // Bins k and n - k come from z[k] and z[n - k]. The middle bin (k = n/2)
    // is its own partner: it is written twice and keeps the second (the
    // n - k) form.
    const float* sr = plan.superRe;
    const float* sj = plan.superIm;
    const float dc = zr[0];
    const float odd = zi[0];
    const uint32_t middle = n / 2;
    uint32_t k = 1;
    for (; k + kW <= middle; k += kW) {
        const uint32_t mirror = n - k - (kW - 1);
        const SplitBins<L> bins = SplitPointsAt<L>(zr, zi, k, mirror, sr, sj);
        L::Interleave(bins.lowR, bins.lowI, packed + 2 * k);
        L::Interleave(L::Reverse(bins.highR), L::Reverse(bins.highI), packed + 2 * mirror);
    }
    for (; k <= middle && k >= 1; ++k) {
        const SplitBins<Lanes1> bins = SplitPoints<Lanes1>(zr[k], zi[k], zr[n - k], zi[n - k], sr[k - 1], sj[k - 1]);
        if (k != n - k) {
            packed[2 * k] = bins.lowR;
            packed[2 * k + 1] = bins.lowI;
        }
        packed[2 * (n - k)] = bins.highR;
        packed[2 * (n - k) + 1] = bins.highI;
    }
    packed[0] = dc + odd;
    packed[1] = dc - odd;
}

void Inverse(const KRealFFTPlan& plan, const float* packed, float* x, float factor, float* work) {
    using L = SplitLanes;
    using V = L::V;
    constexpr uint32_t kW = L::kWidth;
    const uint32_t n = plan.points;
    float* re = work;
    float* im = work + n;
    const float* sr = plan.superRe;
    const float* sj = plan.superIm;
    const uint32_t middle = n / 2;
    re[0] = packed[0] + packed[1];
    im[0] = packed[0] - packed[1];
    uint32_t k = 1;
    for (; k + kW <= middle; k += kW) {
        const uint32_t mirror = n - k - (kW - 1);
        V ar, ai, hr, hi;
        L::Deinterleave(packed + 2 * k, ar, ai);
        L::Deinterleave(packed + 2 * mirror, hr, hi);
        const V br = L::Reverse(hr);
        const V bi = L::Reverse(hi);
        const SplitBins<L> z = MergeBins<L>(ar, ai, br, bi, L::Load(sr + k - 1), L::Load(sj + k - 1));
        L::Store(re + k, z.lowR);
        L::Store(im + k, z.lowI);
        L::Store(re + mirror, L::Reverse(z.highR));
        L::Store(im + mirror, L::Reverse(z.highI));
    }
    for (; k <= middle && k >= 1; ++k) {
        const SplitBins<Lanes1> z = MergeBins<Lanes1>(packed[2 * k], packed[2 * k + 1], packed[2 * (n - k)],
                                                      packed[2 * (n - k) + 1], sr[k - 1], sj[k - 1]);
        if (k != n - k) {
            re[k] = z.lowR;
            im[k] = z.lowI;
        }
        re[n - k] = z.highR;
        im[n - k] = z.highI;
    }
    const float* zr = RunStages(plan.stages, plan.stageCount, true, re, im, work + 2 * n, work + 3 * n);
    const float* zi = zr + n;
    const bool scale = factor != 1.0f;
    const V f = L::Splat(factor);
    uint32_t t = 0;
    for (; t + kW <= n; t += kW) {
        V a = L::Load(zr + t);
        V b = L::Load(zi + t);
        if (scale) {
            a = L::Mul(a, f);
            b = L::Mul(b, f);
        }
        L::Interleave(a, b, x + 2 * t);
    }
    for (; t < n; ++t) {
        x[2 * t] = scale ? zr[t] * factor : zr[t];
        x[2 * t + 1] = scale ? zi[t] * factor : zi[t];
    }
}

void MultiplyPacked(const float* spectrum, float* data, uint32_t n) {
    if (n == 0) { return; }
    data[0] *= spectrum[0];
    if (n < 2) { return; }
    data[1] *= spectrum[1];
    uint32_t i = 2;
#if defined(__AVX2__)
    // Eight pairs at a time. The pairs are taken apart and put back within
    // each 128-bit half, so no lane crosses halves.
    for (; i + 16 <= n; i += 16) {
        const __m256 x0 = _mm256_loadu_ps(data + i);
        const __m256 x1 = _mm256_loadu_ps(data + i + 8);
        const __m256 s0 = _mm256_loadu_ps(spectrum + i);
        const __m256 s1 = _mm256_loadu_ps(spectrum + i + 8);
        const __m256 a = _mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 b = _mm256_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256 c = _mm256_shuffle_ps(s0, s1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 d = _mm256_shuffle_ps(s0, s1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256 re = _mm256_sub_ps(_mm256_mul_ps(a, c), _mm256_mul_ps(b, d));
        const __m256 im = _mm256_add_ps(_mm256_mul_ps(a, d), _mm256_mul_ps(b, c));
        _mm256_storeu_ps(data + i, _mm256_unpacklo_ps(re, im));
        _mm256_storeu_ps(data + i + 8, _mm256_unpackhi_ps(re, im));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        const __m128 x0 = _mm_loadu_ps(data + i);  // a0 b0 a1 b1
        const __m128 x1 = _mm_loadu_ps(data + i + 4);
        const __m128 s0 = _mm_loadu_ps(spectrum + i);  // c0 d0 c1 d1
        const __m128 s1 = _mm_loadu_ps(spectrum + i + 4);
        const __m128 a = _mm_shuffle_ps(x0, x1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 b = _mm_shuffle_ps(x0, x1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 c = _mm_shuffle_ps(s0, s1, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 d = _mm_shuffle_ps(s0, s1, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 re = _mm_sub_ps(_mm_mul_ps(a, c), _mm_mul_ps(b, d));
        const __m128 im = _mm_add_ps(_mm_mul_ps(a, d), _mm_mul_ps(b, c));
        _mm_storeu_ps(data + i, _mm_unpacklo_ps(re, im));
        _mm_storeu_ps(data + i + 4, _mm_unpackhi_ps(re, im));
    }
    for (; i + 1 < n; i += 2) {
        const float a = data[i];
        const float b = data[i + 1];
        const float c = spectrum[i];
        const float d = spectrum[i + 1];
        data[i] = a * c - b * d;
        data[i + 1] = a * d + b * c;
    }
}

namespace {

// One lane, for the ends of the loops below.
struct SplitLanes1 : Lanes1 {
    static V Zero() { return 0.0f; }
    static void Deinterleave(const float* in, V& re, V& im) {
        re = in[0];
        im = in[1];
    }
};

// Whether the first stage of a transform of x[0 .. n) followed by n zeros
// can run without loading the zeros: it has span 1, so each radix-2
// butterfly pairs a point z[o] of the data with the zero z[o + n / 2], each
// radix-4 one the points z[o], z[o + n / 4] with two zeros, and none
// multiplies by a twiddle.
bool TakesPaddingAsConstants(const KRealFFTStage& st) { return st.span == 1; }

// That first stage for the offsets from .. to (whole vectors of L), the
// data read straight from x. The butterflies are the stage's own, with the
// zeros as constants: every value is the one the full stage
// gives from a zero-filled buffer, and the products of constants fold away.
template <typename L>
void FirstStageOfPadded(int32_t radix, uint32_t stride, uint32_t from, uint32_t to, const float* x, float* dr,
                        float* di) {
    using V = typename L::V;
    const V zero = L::Zero();
    for (uint32_t o = from; o < to; o += L::kWidth) {
        V ar, ai, br, bi;
        L::Deinterleave(x + 2 * static_cast<std::size_t>(o), ar, ai);
        if (radix == 2) {
            br = zero;
            bi = zero;
            Butterfly2Core<L>(ar, ai, br, bi);
            L::Store(dr + o, ar);
            L::Store(di + o, ai);
            L::Store(dr + stride + o, br);
            L::Store(di + stride + o, bi);
        } else {
            L::Deinterleave(x + 2 * (static_cast<std::size_t>(o) + stride), br, bi);
            V cr = zero, ci = zero, xr = zero, xi = zero;
            Butterfly4Core<L>(false, ar, ai, br, bi, cr, ci, xr, xi);
            StoreQuarters<L>(dr + o, di + o, stride, ar, ai, br, bi, cr, ci, xr, xi);
        }
    }
}

// The first two stages in one pass when the first is of radix 2: the
// second (radix 4, span 2, stride s = n / 8) takes for span k the first
// stage's outputs at k n / 2 + q s + o, which are the low (k = 0) and high
// (k = 1) outputs of that stage's butterfly on z[q s + o] and a zero, so they
// never go to memory. Offsets from .. to, whole vectors of L.
template <typename L>
void FirstTwoStagesOfPadded(const KRealFFTStage& second, uint32_t from, uint32_t to, const float* x, float* dr,
                            float* di) {
    using V = typename L::V;
    const uint32_t s = second.stride;
    const float* tw = second.twiddles;
    const V zero = L::Zero();
    for (uint32_t o = from; o < to; o += L::kWidth) {
        V lowR[4], lowI[4], highR[4], highI[4];
        for (uint32_t q = 0; q < 4; ++q) {
            L::Deinterleave(x + 2 * (static_cast<std::size_t>(q) * s + o), lowR[q], lowI[q]);
            highR[q] = zero;
            highI[q] = zero;
            Butterfly2Core<L>(lowR[q], lowI[q], highR[q], highI[q]);
        }
        // Span 0's twiddles are 1, as in the full stage.
        Butterfly4Core<L>(false, lowR[0], lowI[0], lowR[1], lowI[1], lowR[2], lowI[2], lowR[3], lowI[3]);
        Butterfly4<L>(false, highR[0], highI[0], highR[1], highI[1], highR[2], highI[2], highR[3], highI[3],
                      L::Splat(tw[1]), L::Splat(tw[3]), L::Splat(tw[5]), L::Splat(tw[7]), L::Splat(tw[9]),
                      L::Splat(tw[11]));
        for (uint32_t k = 0; k < 2; ++k) {
            V* r = k == 0 ? lowR : highR;
            V* i = k == 0 ? lowI : highI;
            StoreQuarters<L>(dr + k * s + o, di + k * s + o, 2 * static_cast<std::size_t>(s), r[0], i[0], r[1], i[1],
                             r[2], i[2], r[3], i[3]);
        }
    }
}

// In place on the forward stages' result (zr, zi): Forward's split into
// bins, MultiplyPacked's product with the response's spectrum (in the
// engine's convolution layout: the real and imaginary parts of bins k, then
// of bins n - k, for k = 0 .. n / 2, bins 0 and N / 2 at k = 0) and
// Inverse's merge of the bins into the n points its stages take; every value
// by the operations those give it, bin pair k, n - k at a time, with no
// packed order in between.
void FilterSpectrum(const KRealFFTPlan& forward, const KRealFFTPlan& inverse, const float* spectrum, float* zr,
                    float* zi) {
    using L = SplitLanes;
    using V = L::V;
    constexpr uint32_t kW = L::kWidth;
    const uint32_t n = forward.points;
    const uint32_t middle = n / 2;
    const float* lowRe = spectrum;
    const float* lowIm = lowRe + middle + 1;
    const float* highRe = lowIm + middle + 1;
    const float* highIm = highRe + middle + 1;
    const float* fr = forward.superRe;
    const float* fi = forward.superIm;
    const float* ir = inverse.superRe;
    const float* ii = inverse.superIm;
    const float dc = zr[0];
    const float odd = zi[0];
    const float binZero = (dc + odd) * lowRe[0];
    const float binHalf = (dc - odd) * lowIm[0];
    zr[0] = binZero + binHalf;
    zi[0] = binZero - binHalf;
    uint32_t k = 1;
    for (; k + kW <= middle; k += kW) {
        const uint32_t mirror = n - k - (kW - 1);
        const SplitBins<L> bins = SplitPointsAt<L>(zr, zi, k, mirror, fr, fi);
        const V lowR = bins.lowR, lowI = bins.lowI, highR = bins.highR, highI = bins.highI;
        const V cl = L::Load(lowRe + k);
        const V dl = L::Load(lowIm + k);
        const V ch = L::Load(highRe + k);
        const V dh = L::Load(highIm + k);
        const V pr = L::Sub(L::Mul(lowR, cl), L::Mul(lowI, dl));
        const V pi = L::Add(L::Mul(lowR, dl), L::Mul(lowI, cl));
        const V qr = L::Sub(L::Mul(highR, ch), L::Mul(highI, dh));
        const V qi = L::Add(L::Mul(highR, dh), L::Mul(highI, ch));
        const SplitBins<L> z = MergeBins<L>(pr, pi, qr, qi, L::Load(ir + k - 1), L::Load(ii + k - 1));
        L::Store(zr + k, z.lowR);
        L::Store(zi + k, z.lowI);
        L::Store(zr + mirror, L::Reverse(z.highR));
        L::Store(zi + mirror, L::Reverse(z.highI));
    }
    for (; k <= middle && k >= 1; ++k) {
        const SplitBins<Lanes1> bins = SplitPoints<Lanes1>(zr[k], zi[k], zr[n - k], zi[n - k], fr[k - 1], fi[k - 1]);
        const float highR = bins.highR, highI = bins.highI;
        const float qr = highR * highRe[k] - highI * highIm[k];
        const float qi = highR * highIm[k] + highI * highRe[k];
        // The middle bin is its own partner: the packed order holds it once,
        // in the n - k form, and the merge reads that twice.
        float pr = qr;
        float pi = qi;
        if (k != n - k) {
            pr = bins.lowR * lowRe[k] - bins.lowI * lowIm[k];
            pi = bins.lowR * lowIm[k] + bins.lowI * lowRe[k];
        }
        const SplitBins<Lanes1> z = MergeBins<Lanes1>(pr, pi, qr, qi, ir[k - 1], ii[k - 1]);
        if (k != n - k) {
            zr[k] = z.lowR;
            zi[k] = z.lowI;
        }
        zr[n - k] = z.highR;
        zi[n - k] = z.highI;
    }
}

// How a block's samples are scaled: times factor when kByFactor, then
// times scale (kValue), to +0 (kZero) or not at all (kOne), as
// KVec::MulCInPlace scales. Known at compile time, so that the loops below
// test neither value as they run.
enum class ScaleBy { kOne, kZero, kValue };

template <bool kByFactor, ScaleBy kScale>
struct Scaling {
    float factor;
    float scale;
    template <typename L>
    typename L::V Apply(typename L::V v) const {
        if constexpr (kByFactor) { v = L::Mul(v, L::Splat(factor)); }
        if constexpr (kScale == ScaleBy::kZero) { v = L::Zero(); }
        if constexpr (kScale == ScaleBy::kValue) { v = L::Mul(v, L::Splat(scale)); }
        return v;
    }
    float Apply(float v) const {
        if constexpr (kByFactor) { v *= factor; }
        if constexpr (kScale == ScaleBy::kZero) { v = 0.0f; }
        if constexpr (kScale == ScaleBy::kValue) { v *= scale; }
        return v;
    }
};

// Calls body with the Scaling for factor and scale.
template <typename Body>
[[gnu::always_inline]] inline void WithScaling(float factor, float scale, const Body& body) {
    const auto byScale = [&](auto byFactor) {
        constexpr bool kByFactor = decltype(byFactor)::value;
        if (scale == 1.0f) {
            body(Scaling<kByFactor, ScaleBy::kOne>{factor, scale});
        } else if (scale == 0.0f) {
            body(Scaling<kByFactor, ScaleBy::kZero>{factor, scale});
        } else {
            body(Scaling<kByFactor, ScaleBy::kValue>{factor, scale});
        }
    };
    if (factor != 1.0f) {
        byScale(std::true_type{});
    } else {
        byScale(std::false_type{});
    }
}

// The inverse's n points as 2 n samples y, scaled by by: out[i] = y[i] +
// tail[i], then tail[i] = y[n + i], for i < n.
template <typename By>
void StoreOverlapAdd(uint32_t n, const float* yr, const float* yi, const By& by, float* tail, float* out) {
    using L = SplitLanes;
    using V = L::V;
    constexpr uint32_t kW = L::kWidth;
    const auto sample = [&](uint32_t i) { return by.Apply((i % 2 == 0 ? yr : yi)[i / 2]); };
    uint32_t t = 0;
    for (; t + kW <= n / 2; t += kW) {
        V lo, hi;
        L::Interleaved(by.template Apply<L>(L::Load(yr + t)), by.template Apply<L>(L::Load(yi + t)), lo, hi);
        L::Store(out + 2 * t, L::Add(lo, L::Load(tail + 2 * t)));
        L::Store(out + 2 * t + kW, L::Add(hi, L::Load(tail + 2 * t + kW)));
    }
    for (uint32_t i = 2 * t; i < n; ++i) { out[i] = sample(i) + tail[i]; }
    uint32_t i = n;
    if (n % 2 == 0) {
        for (t = n / 2; t + kW <= n; t += kW) {
            V lo, hi;
            L::Interleaved(by.template Apply<L>(L::Load(yr + t)), by.template Apply<L>(L::Load(yi + t)), lo, hi);
            L::Store(tail + 2 * t - n, lo);
            L::Store(tail + 2 * t - n + kW, hi);
        }
        i = 2 * t;
    }
    for (; i < 2 * n; ++i) { tail[i - n] = sample(i); }
}

// The convolution's inverse's last stage (radix 4, stride 1) stores its
// outputs as StoreOverlapAdd would: each quarter's points scaled and as
// interleaved samples, the first two quarters (the first n samples) added to
// the tail into out, the last two as the new tail, in the same places, which
// are read first.
template <typename L, typename By>
struct OverlapAddQuarters {
    using V = typename L::V;
    float* out;
    float* tail;
    uint32_t span;
    By by;

    void operator()(uint32_t k, V ar, V ai, V br, V bi, V cr, V ci, V xr, V xi) const {
        constexpr uint32_t kW = L::kWidth;
        const std::size_t first = 2 * static_cast<std::size_t>(k);
        const std::size_t second = first + 2 * static_cast<std::size_t>(span);
        const V t0 = L::Load(tail + first);
        const V t1 = L::Load(tail + first + kW);
        const V t2 = L::Load(tail + second);
        const V t3 = L::Load(tail + second + kW);
        V lo, hi;
        L::Interleaved(by.template Apply<L>(ar), by.template Apply<L>(ai), lo, hi);
        L::Store(out + first, L::Add(lo, t0));
        L::Store(out + first + kW, L::Add(hi, t1));
        L::Interleaved(by.template Apply<L>(br), by.template Apply<L>(bi), lo, hi);
        L::Store(out + second, L::Add(lo, t2));
        L::Store(out + second + kW, L::Add(hi, t3));
        L::Interleaved(by.template Apply<L>(cr), by.template Apply<L>(ci), lo, hi);
        L::Store(tail + first, lo);
        L::Store(tail + first + kW, hi);
        L::Interleaved(by.template Apply<L>(xr), by.template Apply<L>(xi), lo, hi);
        L::Store(tail + second, lo);
        L::Store(tail + second + kW, hi);
    }
};

}  // namespace

namespace {

// The forward stages of x[0 .. n) (n / 2 points) followed by n / 2 zero
// points, n = forward.points, in the split buffers first and second (2 n
// floats each): the first one or two stages take the zeros as constants
// where they can. Returns the real half of the result (imaginary n on).
float* ForwardStagesOfPadded(const KRealFFTPlan& forward, const float* x, float* first, float* second) {
    constexpr uint32_t kW = SplitLanes::kWidth;
    const uint32_t n = forward.points;
    if (forward.stageCount >= 2 && forward.stages[0].radix == 2 && forward.stages[1].radix == 4 &&
        TakesPaddingAsConstants(forward.stages[0])) {
        const KRealFFTStage& st = forward.stages[1];
        const uint32_t whole = st.stride / kW * kW;
        FirstTwoStagesOfPadded<SplitLanes>(st, 0, whole, x, first, first + n);
        FirstTwoStagesOfPadded<SplitLanes1>(st, whole, st.stride, x, first, first + n);
        return RunStages(forward.stages + 2, forward.stageCount - 2, false, first, first + n, second, second + n);
    }
    if (forward.stageCount >= 1 && TakesPaddingAsConstants(forward.stages[0])) {
        const KRealFFTStage& st = forward.stages[0];
        const uint32_t whole = st.stride / kW * kW;
        FirstStageOfPadded<SplitLanes>(st.radix, st.stride, 0, whole, x, second, second + n);
        FirstStageOfPadded<SplitLanes1>(st.radix, st.stride, whole, st.stride, x, second, second + n);
        return RunStages(forward.stages + 1, forward.stageCount - 1, false, second, second + n, first, first + n);
    }
    LoadPadded(n, x, n, first, first + n);
    return RunStages(forward.stages, forward.stageCount, false, first, first + n, second, second + n);
}

// The inverse's last stages from the n points in first (re, then im) to
// the 2 n samples, stored with StoreOverlapAdd's overlap-add; second is the
// other split buffer.
void InverseStagesOverlapAdd(const KRealFFTPlan& inverse, float* first, float* second, float factor, float scale,
                             float* tail, float* out) {
    const uint32_t n = inverse.points;
    // A last stage of radix 4 over stride 1 with whole groups of four spans
    // (every size from 32 on) writes the samples itself: no pass over the
    // points between it and the overlap-add.
    const int32_t last = inverse.stageCount - 1;
    if (last >= 0 && inverse.stages[last].radix == 4 && inverse.stages[last].stride == 1 &&
        inverse.stages[last].span % 4 == 0) {
        const KRealFFTStage& st = inverse.stages[last];
        const float* yr = RunStages(inverse.stages, last, true, first, first + n, second, second + n);
        WithScaling(factor, scale, [&](const auto& by) {
            using By = std::decay_t<decltype(by)>;
#if defined(__AVX2__)
            if (st.span % 8 == 0) {
                StageAcrossSpansWide(st, true, yr, yr + n, OverlapAddQuarters<SplitLanes8, By>{out, tail, st.span, by});
                return;
            }
#endif
            StageAcrossSpans(st, true, yr, yr + n, OverlapAddQuarters<SplitLanes4, By>{out, tail, st.span, by});
        });
        return;
    }
    const float* yr = RunStages(inverse.stages, inverse.stageCount, true, first, first + n, second, second + n);
    WithScaling(factor, scale, [&](const auto& by) { StoreOverlapAdd(n, yr, yr + n, by, tail, out); });
}

}  // namespace

void ConvolveBlock(const KRealFFTPlan& forward, const KRealFFTPlan& inverse, const float* spectrum, const float* x,
                   float factor, float scale, float* tail, float* out, float* work) {
    const uint32_t n = forward.points;
    float* first = work;
    float* second = work + 2 * static_cast<std::size_t>(n);
    float* zr = ForwardStagesOfPadded(forward, x, first, second);
    FilterSpectrum(forward, inverse, spectrum, zr, zr + n);
    float* other = zr == first ? second : first;
    InverseStagesOverlapAdd(inverse, zr, other, factor, scale, tail, out);
}

namespace {

// The response's bins in the engine's convolution layout: the real and
// imaginary parts of bins k, then of bins n - k, for k = 0 .. n / 2.
struct ConvolutionRows {
    const float* lowRe;
    const float* lowIm;
    const float* highRe;
    const float* highIm;
    ConvolutionRows(const float* spectrum, uint32_t middle)
        : lowRe(spectrum), lowIm(spectrum + middle + 1), highRe(lowIm + middle + 1), highIm(highRe + middle + 1) {}
};

// Bins k .. k + kW - 1 (low) and n - k .. n - k - kW + 1 (high, not yet
// reversed) of the split of (zr, zi), times the response's.
template <typename L>
[[gnu::always_inline]] inline SplitBins<L> FilteredBinsAt(const KRealFFTPlan& forward, const ConvolutionRows& h,
                                                          const float* zr, const float* zi, uint32_t k) {
    const uint32_t mirror = forward.points - k - (L::kWidth - 1);
    const SplitBins<L> bins = SplitPointsAt<L>(zr, zi, k, mirror, forward.superRe, forward.superIm);
    const typename L::V cl = L::Load(h.lowRe + k);
    const typename L::V dl = L::Load(h.lowIm + k);
    const typename L::V ch = L::Load(h.highRe + k);
    const typename L::V dh = L::Load(h.highIm + k);
    return {L::Sub(L::Mul(bins.lowR, cl), L::Mul(bins.lowI, dl)), L::Add(L::Mul(bins.lowR, dl), L::Mul(bins.lowI, cl)),
            L::Sub(L::Mul(bins.highR, ch), L::Mul(bins.highI, dh)),
            L::Add(L::Mul(bins.highR, dh), L::Mul(bins.highI, ch))};
}

// The bins 0 .. n of a real signal from its complex transform's n points
// (zr, zi), as SplitPoints makes them, into yr[0 .. n] and yi[0 .. n] (bins
// 0 and n real, their imaginary parts 0). With a spectrum (the engine's
// convolution layout) each bin is multiplied by the response's. With kFold
// the bins are folded once into n / 2 + 1 as ConvolveDecimatedBlock folds
// them when its short transform has half the points: Y[k] + conj(Y[n - k])
// into yr[k], yi[k] for k = 0 .. n / 2, each sum started from 0 as the fold
// starts it. Bins k and n - k come out of one split, so they never go to
// memory.
template <bool kFilter, bool kFold = false>
void SplitIntoBins(const KRealFFTPlan& forward, const float* spectrum, const float* zr, const float* zi, float* yr,
                   float* yi) {
    using L = SplitLanes;
    using V = L::V;
    constexpr uint32_t kW = L::kWidth;
    const uint32_t n = forward.points;
    const uint32_t middle = n / 2;
    const float* lowRe = spectrum;
    const float* lowIm = kFilter ? lowRe + middle + 1 : nullptr;
    const float* highRe = kFilter ? lowIm + middle + 1 : nullptr;
    const float* highIm = kFilter ? highRe + middle + 1 : nullptr;
    const float* fr = forward.superRe;
    const float* fi = forward.superIm;
    const float dc = zr[0];
    const float odd = zi[0];
    const float binZero = kFilter ? (dc + odd) * lowRe[0] : dc + odd;
    const float binHalf = kFilter ? (dc - odd) * lowIm[0] : dc - odd;
    if constexpr (kFold) {
        yr[0] = (0.0f + binZero) + binHalf;
        yi[0] = (0.0f + 0.0f) - 0.0f;
    } else {
        yr[0] = binZero;
        yi[0] = 0.0f;
        yr[n] = binHalf;
        yi[n] = 0.0f;
    }
    uint32_t k = 1;
    for (; k + kW <= middle; k += kW) {
        const uint32_t mirror = n - k - (kW - 1);
        const SplitBins<L> bins = SplitPointsAt<L>(zr, zi, k, mirror, fr, fi);
        V pr = bins.lowR, pi = bins.lowI, qr = bins.highR, qi = bins.highI;
        if constexpr (kFilter) {
            const V cl = L::Load(lowRe + k);
            const V dl = L::Load(lowIm + k);
            const V ch = L::Load(highRe + k);
            const V dh = L::Load(highIm + k);
            pr = L::Sub(L::Mul(bins.lowR, cl), L::Mul(bins.lowI, dl));
            pi = L::Add(L::Mul(bins.lowR, dl), L::Mul(bins.lowI, cl));
            qr = L::Sub(L::Mul(bins.highR, ch), L::Mul(bins.highI, dh));
            qi = L::Add(L::Mul(bins.highR, dh), L::Mul(bins.highI, ch));
        }
        if constexpr (kFold) {
            // Lane j holds bin k + j and, not yet reversed, bin n - k - j.
            L::Store(yr + k, L::Add(L::Add(L::Zero(), pr), qr));
            L::Store(yi + k, L::Sub(L::Add(L::Zero(), pi), qi));
        } else {
            L::Store(yr + k, pr);
            L::Store(yi + k, pi);
            L::Store(yr + mirror, L::Reverse(qr));
            L::Store(yi + mirror, L::Reverse(qi));
        }
    }
    for (; k <= middle && k >= 1; ++k) {
        const SplitBins<Lanes1> bins = SplitPoints<Lanes1>(zr[k], zi[k], zr[n - k], zi[n - k], fr[k - 1], fi[k - 1]);
        float pr = bins.lowR, pi = bins.lowI, qr = bins.highR, qi = bins.highI;
        if constexpr (kFilter) {
            pr = bins.lowR * lowRe[k] - bins.lowI * lowIm[k];
            pi = bins.lowR * lowIm[k] + bins.lowI * lowRe[k];
            qr = bins.highR * highRe[k] - bins.highI * highIm[k];
            qi = bins.highR * highIm[k] + bins.highI * highRe[k];
        }
        // The middle bin is its own partner: its n - k form is the one kept.
        if (k == n - k) {
            pr = qr;
            pi = qi;
        }
        if constexpr (kFold) {
            yr[k] = (0.0f + pr) + qr;
            yi[k] = (0.0f + pi) - qi;
        } else {
            yr[k] = pr;
            yi[k] = pi;
            yr[n - k] = qr;
            yi[n - k] = qi;
        }
    }
}

// Short bin q of the fold of the bins 0 .. n in yr, yi, one at a time: the
// sum over l < half of Y[l m + q], then over 1 <= l <= half of the
// conjugate of Y[l m - q], each started from 0, into foldRe[q], foldIm[q].
[[gnu::always_inline]] inline void FoldBin(const float* yr, const float* yi, uint32_t m, uint32_t half, uint32_t q,
                                           float* foldRe, float* foldIm) {
    float re = 0.0f;
    float im = 0.0f;
    for (uint32_t l = 0; l < half; ++l) {
        re += yr[l * m + q];
        im += yi[l * m + q];
    }
    for (uint32_t l = 1; l <= half; ++l) {
        re += yr[l * m - q];
        im -= yi[l * m - q];
    }
    foldRe[q] = re;
    foldIm[q] = im;
}

// The decimating block's folded bins Z[0 .. m / 2] into zr, zi, for
// folds of half = n / m >= 2 (n = forward.points, m = 2 ns): Z[q] = the sum
// over l < half of Y[l m + q], then over 1 <= l <= half of the conjugate of
// Y[l m - q], each started from 0, Y the filtered bins SplitIntoBins<true>
// makes. n / 2 is a multiple of m, so the split's last pairs, k = n / 2 - q
// for q < ns, hold both terms of l = half / 2 (bins n / 2 - q and
// n / 2 + q): the split stores its pairs below them in yr, yi as
// SplitIntoBins does and sums each later one with the stored terms where it
// makes it. Z[0] and Z[ns], whose terms meet other pairs' or the ends, are
// summed from memory. Needs ns > kW; kHalf is half, known at compile time
// so that the sums' loops unroll.
template <uint32_t kHalf>
void SplitIntoFoldedBins(const KRealFFTPlan& forward, uint32_t ns, const float* spectrum, const float* zr,
                         const float* zi, float* yr, float* yi, float* foldRe, float* foldIm) {
    using L = SplitLanes;
    using V = L::V;
    constexpr uint32_t kW = L::kWidth;
    const uint32_t n = forward.points;
    const uint32_t middle = n / 2;
    const uint32_t m = 2 * ns;
    constexpr uint32_t half = kHalf;
    constexpr uint32_t centre = half / 2;  // the l of the last pairs' terms
    const ConvolutionRows h(spectrum, middle);
    const float dc = zr[0];
    const float odd = zi[0];
    yr[0] = (dc + odd) * h.lowRe[0];
    yi[0] = 0.0f;
    yr[n] = (dc - odd) * h.lowIm[0];
    yi[n] = 0.0f;
    // Pairs 1 .. middle - ns to memory; the last vector may run past them
    // into pairs the sums below make again.
    const uint32_t last = middle - ns;
    for (uint32_t k = 1; k <= last; k += kW) {
        const SplitBins<L> bins = FilteredBinsAt<L>(forward, h, zr, zi, k);
        const uint32_t mirror = n - k - (kW - 1);
        L::Store(yr + k, bins.lowR);
        L::Store(yi + k, bins.lowI);
        L::Store(yr + mirror, L::Reverse(bins.highR));
        L::Store(yi + mirror, L::Reverse(bins.highI));
    }
    // Pairs k = middle - q for q = ns - 1 .. 1, kW at a time, the last
    // vector moved back onto its neighbour's pairs rather than cut: lane j
    // sums Z[middle - k - j], so the stored terms of the direct sum read
    // reversed, those of the conjugate one straight.
    for (uint32_t from = last + 1; from < middle; from += kW) {
        const uint32_t k = from + kW <= middle ? from : middle - kW;
        const SplitBins<L> bins = FilteredBinsAt<L>(forward, h, zr, zi, k);
        const uint32_t down = middle - k - (kW - 1);  // the lowest q of the lanes
        V re = L::Zero();
        V im = L::Zero();
        uint32_t l = 0;
        for (; l < centre; ++l) {
            re = L::Add(re, L::Reverse(L::Load(yr + l * m + down)));
            im = L::Add(im, L::Reverse(L::Load(yi + l * m + down)));
        }
        re = L::Add(re, bins.highR);
        im = L::Add(im, bins.highI);
        for (++l; l < half; ++l) {
            re = L::Add(re, L::Reverse(L::Load(yr + l * m + down)));
            im = L::Add(im, L::Reverse(L::Load(yi + l * m + down)));
        }
        const uint32_t back = middle - k;  // l m - q of lane j is l m - back + j
        for (l = 1; l < centre; ++l) {
            re = L::Add(re, L::Load(yr + (l * m - back)));
            im = L::Sub(im, L::Load(yi + (l * m - back)));
        }
        re = L::Add(re, bins.lowR);
        im = L::Sub(im, bins.lowI);
        for (++l; l <= half; ++l) {
            re = L::Add(re, L::Load(yr + (l * m - back)));
            im = L::Sub(im, L::Load(yi + (l * m - back)));
        }
        L::Store(foldRe + down, L::Reverse(re));
        L::Store(foldIm + down, L::Reverse(im));
    }
    // The middle bin is its own partner: its n - k form is the one kept.
    const SplitBins<Lanes1> bins = SplitPoints<Lanes1>(zr[middle], zi[middle], zr[middle], zi[middle],
                                                       forward.superRe[middle - 1], forward.superIm[middle - 1]);
    yr[middle] = bins.highR * h.highRe[middle] - bins.highI * h.highIm[middle];
    yi[middle] = bins.highR * h.highIm[middle] + bins.highI * h.highRe[middle];
    const uint32_t ends[2] = {0, ns};
    for (uint32_t q : ends) FoldBin(yr, yi, m, half, q, foldRe, foldIm);
}

// Bins held in memory, bins 0 .. n of yr and yi.
struct StoredBins {
    const float* yr;
    const float* yi;
    template <typename L>
    void Load(uint32_t b, typename L::V& r, typename L::V& i) const {
        r = L::Load(yr + b);
        i = L::Load(yi + b);
    }
    float Re(uint32_t b) const { return yr[b]; }
    float Im(uint32_t b) const { return yi[b]; }
};

// The stuffed block's bins, made where they are read: bin b is the
// response's (hr, hi, bins 0 .. n) times the short spectrum's bin b mod m
// (er, ei, m a power of two, with its first kW bins again after its last, so
// that a vector of bins from b on reads them in one piece), as
// ConvolveStuffedBlock's product forms them; bin n is real, hr[n] er[0].
struct ProductBins {
    const float* hr;
    const float* hi;
    const float* er;
    const float* ei;
    uint32_t mask;  // m - 1
    uint32_t n;
    template <typename L>
    void Load(uint32_t b, typename L::V& r, typename L::V& i) const {
        const typename L::V ar = L::Load(hr + b);
        const typename L::V ai = L::Load(hi + b);
        const typename L::V br = L::Load(er + (b & mask));
        const typename L::V bi = L::Load(ei + (b & mask));
        r = L::Sub(L::Mul(ar, br), L::Mul(ai, bi));
        i = L::Add(L::Mul(ar, bi), L::Mul(ai, br));
    }
    float Re(uint32_t b) const { return b == n ? hr[n] * er[0] : hr[b] * er[b & mask] - hi[b] * ei[b & mask]; }
    float Im(uint32_t b) const { return hr[b] * ei[b & mask] + hi[b] * er[b & mask]; }
};

// The n points an inverse's stages take, from the bins 0 .. n of the real
// signal (bins 0 and n read as real), as MergeBins makes them, into re and
// im (n each).
template <typename Bins>
void MergeFromBins(const KRealFFTPlan& inverse, const Bins& bins, float* re, float* im) {
    using L = SplitLanes;
    using V = L::V;
    constexpr uint32_t kW = L::kWidth;
    const uint32_t n = inverse.points;
    const uint32_t middle = n / 2;
    const float* sr = inverse.superRe;
    const float* sj = inverse.superIm;
    const float dc = bins.Re(0);
    const float nyquist = bins.Re(n);
    re[0] = dc + nyquist;
    im[0] = dc - nyquist;
    uint32_t k = 1;
    for (; k + kW <= middle; k += kW) {
        const uint32_t mirror = n - k - (kW - 1);
        V ar, ai, hr, hi;
        bins.template Load<L>(k, ar, ai);
        bins.template Load<L>(mirror, hr, hi);
        const SplitBins<L> z =
            MergeBins<L>(ar, ai, L::Reverse(hr), L::Reverse(hi), L::Load(sr + k - 1), L::Load(sj + k - 1));
        L::Store(re + k, z.lowR);
        L::Store(im + k, z.lowI);
        L::Store(re + mirror, L::Reverse(z.highR));
        L::Store(im + mirror, L::Reverse(z.highI));
    }
    for (; k <= middle && k >= 1; ++k) {
        const SplitBins<Lanes1> z =
            MergeBins<Lanes1>(bins.Re(k), bins.Im(k), bins.Re(n - k), bins.Im(n - k), sr[k - 1], sj[k - 1]);
        if (k != n - k) {
            re[k] = z.lowR;
            im[k] = z.lowI;
        }
        re[n - k] = z.highR;
        im[n - k] = z.highI;
    }
}

// The fused blocks' scratch, laid end to end in the caller's work area: the
// long transform's two stage buffers and split bins, then the short
// transform's, each bin row one longer than half its points.
struct FusedWork {
    float* first;
    float* second;
    float* yr;
    float* yi;
    float* shortFirst;
    float* shortSecond;
    float* sr;
    float* si;
};

inline FusedWork LayFusedWork(float* work, uint32_t n, uint32_t ns) {
    FusedWork w;
    w.first = work;
    w.second = w.first + 2 * static_cast<std::size_t>(n);
    w.yr = w.second + 2 * static_cast<std::size_t>(n);
    w.yi = w.yr + n + 1;
    w.shortFirst = w.yi + n + 1;
    w.shortSecond = w.shortFirst + 2 * static_cast<std::size_t>(ns);
    w.sr = w.shortSecond + 2 * static_cast<std::size_t>(ns);
    w.si = w.sr + ns + 1;
    return w;
}

}  // namespace

void ConvolveStuffedBlock(const KRealFFTPlan& shortForward, const KRealFFTPlan& longInverse, const float* spectrum,
                          const float* x, uint32_t step, float factor, float scale, float* tail, float* out,
                          float* work) {
    using L = SplitLanes;
    using V = L::V;
    constexpr uint32_t kW = L::kWidth;
    const uint32_t n = longInverse.points;
    const uint32_t ns = shortForward.points;
    const uint32_t m = 2 * ns;  // the short transform's size
    const auto [first, second, yr, yi, shortFirst, shortSecond, sr, si] = LayFusedWork(work, n, ns);
    // S's bins, each row followed by its first kW bins again.
    float* er = si + ns + 1;
    float* ei = er + m + kW;
    float* samples = ei + m + kW;
    // The non-zero samples: ns of the block's n, the first half of the
    // short transform's input. Given alone, they are read where they are.
    const float* nonZero = x;
    if (step != 1) {
        uint32_t j = 0;
        if (step == 2) {
            for (; j + kW <= ns; j += kW) {
                V even, odd;
                L::Deinterleave(x + 2 * static_cast<std::size_t>(j), even, odd);
                L::Store(samples + j, even);
            }
        }
        for (; j < ns; ++j) { samples[j] = x[static_cast<std::size_t>(j) * step]; }
        nonZero = samples;
    }
    const float* zr = ForwardStagesOfPadded(shortForward, nonZero, shortFirst, shortSecond);
    // S at every bin below m: bins 0 .. m / 2 straight from the split, the
    // upper half conjugate to the lower.
    SplitIntoBins<false>(shortForward, nullptr, zr, zr + ns, er, ei);
    uint32_t q = 1;
    for (; q + kW <= ns; q += kW) {
        const uint32_t at = m - q - (kW - 1);
        L::Store(er + at, L::Reverse(L::Load(er + q)));
        L::Store(ei + at, L::Sub(L::Zero(), L::Reverse(L::Load(ei + q))));
    }
    for (; q < ns; ++q) {
        er[m - q] = er[q];
        ei[m - q] = -ei[q];
    }
    // The long spectrum's bin b is the response's times S's bin b mod m.
    const float* hr = spectrum;
    const float* hi = spectrum + n + 1;
    if (m % kW == 0) {
        // Made as the merge reads them.
        for (q = 0; q < kW; ++q) {
            er[m + q] = er[q];
            ei[m + q] = ei[q];
        }
        MergeFromBins(longInverse, ProductBins{hr, hi, er, ei, m - 1, n}, first, first + n);
        InverseStagesOverlapAdd(longInverse, first, second, factor, scale, tail, out);
        return;
    }
    for (uint32_t start = 0; start < n; start += m) {
        q = 0;
        for (; q + kW <= m; q += kW) {
            const V ar = L::Load(hr + start + q);
            const V ai = L::Load(hi + start + q);
            const V br = L::Load(er + q);
            const V bi = L::Load(ei + q);
            L::Store(yr + start + q, L::Sub(L::Mul(ar, br), L::Mul(ai, bi)));
            L::Store(yi + start + q, L::Add(L::Mul(ar, bi), L::Mul(ai, br)));
        }
        for (; q < m; ++q) {
            yr[start + q] = hr[start + q] * er[q] - hi[start + q] * ei[q];
            yi[start + q] = hr[start + q] * ei[q] + hi[start + q] * er[q];
        }
    }
    yr[n] = hr[n] * er[0];
    yi[n] = 0.0f;
    yi[0] = 0.0f;
    MergeFromBins(longInverse, StoredBins{yr, yi}, first, first + n);
    InverseStagesOverlapAdd(longInverse, first, second, factor, scale, tail, out);
}

void ConvolveDecimatedBlock(const KRealFFTPlan& longForward, const KRealFFTPlan& shortInverse, const float* spectrum,
                            const float* x, float factor, float scale, float* tail, float* out, float* work) {
    using L = SplitLanes;
    using V = L::V;
    constexpr uint32_t kW = L::kWidth;
    const uint32_t n = longForward.points;
    const uint32_t ns = shortInverse.points;
    const uint32_t m = 2 * ns;
    const auto [first, second, yr, yi, shortFirst, shortSecond, zr, zi] = LayFusedWork(work, n, ns);
    const float* pr = ForwardStagesOfPadded(longForward, x, first, second);
    // With one fold (the short transform of half the points) the split
    // folds as it goes.
    const uint32_t half = n / m;
    if (half == 1) {
        SplitIntoBins<true, true>(longForward, spectrum, pr, pr + n, zr, zi);
        MergeFromBins(shortInverse, StoredBins{zr, zi}, shortFirst, shortFirst + ns);
        InverseStagesOverlapAdd(shortInverse, shortFirst, shortSecond, factor, scale, tail, out);
        return;
    }
    if (ns > kW && (half == 2 || half == 4)) {
        if (half == 2) {
            SplitIntoFoldedBins<2>(longForward, ns, spectrum, pr, pr + n, yr, yi, zr, zi);
        } else {
            SplitIntoFoldedBins<4>(longForward, ns, spectrum, pr, pr + n, yr, yi, zr, zi);
        }
        MergeFromBins(shortInverse, StoredBins{zr, zi}, shortFirst, shortFirst + ns);
        InverseStagesOverlapAdd(shortInverse, shortFirst, shortSecond, factor, scale, tail, out);
        return;
    }
    SplitIntoBins<true>(longForward, spectrum, pr, pr + n, yr, yi);
    // Z[q] = sum over l < k / 2 of Y[l m + q] and over 1 <= l <= k / 2 of
    // the conjugate of Y[l m - q], k = 2 n / m: the bins above n are the
    // conjugates of those below.
    uint32_t q = 0;
    for (; q + kW <= ns + 1; q += kW) {
        V re = L::Zero();
        V im = L::Zero();
        for (uint32_t l = 0; l < half; ++l) {
            re = L::Add(re, L::Load(yr + l * m + q));
            im = L::Add(im, L::Load(yi + l * m + q));
        }
        for (uint32_t l = 1; l <= half; ++l) {
            const uint32_t at = l * m - q - (kW - 1);
            re = L::Add(re, L::Reverse(L::Load(yr + at)));
            im = L::Sub(im, L::Reverse(L::Load(yi + at)));
        }
        L::Store(zr + q, re);
        L::Store(zi + q, im);
    }
    for (; q <= ns; ++q) FoldBin(yr, yi, m, half, q, zr, zi);
    MergeFromBins(shortInverse, StoredBins{zr, zi}, shortFirst, shortFirst + ns);
    InverseStagesOverlapAdd(shortInverse, shortFirst, shortSecond, factor, scale, tail, out);
}

}  // namespace REAL_FFT_BUILD
