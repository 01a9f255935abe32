// AVX2 build of the curve-segment kernels, compiled with the AVX2 and FMA
// flags. Every formula's multiply-add pairs are fused; grid positions are
// formed in double lanes (fma(dx, k, x0), each further group adding L*dx,
// the tail restarting at fma(dx, i, x0)); the power and sine kinds evaluate
// their functions with the inline approximations in 8-lane (4-lane double)
// blocks and one half block, and call the C library for the last elements.
// Only builtins, intrinsics and functions compiled elsewhere are called (see
// SimdKernelTable.h); slot calls go through the base-compiled helpers of
// CurveSegmentBuilds.h.
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/approximations/ApproxAvx2.h"
#include "dsp/simd/curves/CurveSegmentBuilds.h"
#include "platform/vector/KVec.h"

namespace SimdKernels {

KVEC_VECTORIZE_BEGIN

namespace {

using approx::ForBlocksF32;
using approx::ForBlocksF64;

inline float Fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }

// Lanes per position group: eight for float output, four for double.
template <typename Out>
constexpr int kLanes = sizeof(Out) == 4 ? 8 : 4;

// The grid walk: use(i, x, inTurn) for every element; x in double.
template <int L, int Turn, typename Use>
inline void Grid(int32_t count, double x0, double dx, Use&& use) {
    static_assert(Turn % L == 0, "a turn is whole groups");
    if (count <= 0) return;
    const int32_t whole = count / Turn * Turn;
    if (whole > 0) {
        const double d = static_cast<double>(L) * dx;
        double lanes[L];
        for (int k = 0; k < L; ++k) lanes[k] = Fma(dx, static_cast<double>(k), x0);
        for (int32_t i = 0; i < whole; i += L) {
            for (int k = 0; k < L; ++k) use(i + k, lanes[k], true);
            for (int k = 0; k < L; ++k) lanes[k] += d;
        }
    }
    double x = Fma(dx, static_cast<double>(whole), x0);
    for (int32_t i = whole; i < count; ++i) {
        use(i, x, false);
        x += dx;
    }
}

// x into out, for the kinds that evaluate in place: the ramp kernel through
// its slot, or x0 alone when the step is negligible.
template <typename Out>
inline void LayOut(Out* out, double x0, double dx, int32_t count) {
    if (count <= 0) return;
    if (__builtin_fabs(dx) >= 1e-10) {
        detail::CallFillRamp(out, count, x0, dx);
    } else {
        const Out v = static_cast<Out>(x0);
        for (int32_t i = 0; i < count; ++i) out[i] = v;
    }
}

// ---- polynomial kinds ----

template <typename T>
struct Quadratic {
    explicit Quadratic(const double* r) : a(T(r[0])), b(T(r[1])), c(T(r[2])) {}
    T operator()(T x, bool) const { return Fma(Fma(a, x, b), x, c); }
    T a, b, c;
};

struct Bezier {
    explicit Bezier(const double* r) : A(r[0]), B(r[1]), C(r[2]), t0(r[5]), s(r[6]), g(r[7]), h(r[8]) {}
    double operator()(double x, bool) const {
        double radicand = Fma(g, x, s);
        radicand = radicand > 0.0 ? radicand : 0.0;  // negative or NaN counts as 0
        const double t = Fma(h, __builtin_sqrt(radicand), t0);
        return Fma(Fma(A, t, B), t, C);
    }
    double A, B, C, t0, s, g, h;
};

struct Cubic {
    explicit Cubic(const double* r) : a(r[0]), b(r[1]), c(r[2]), d(r[3]) {}
    double operator()(double x, bool) const { return Fma(Fma(Fma(a, x, b), x, c), x, d); }
    double a, b, c, d;
};

struct Quartic {
    explicit Quartic(const double* r) : o(r[0]), c4(r[1]), c3(r[2]), c2(r[3]), c1(r[4]), c0(r[5]) {}
    // Vector blocks and the one-at-a-time tail group the terms differently.
    double OfU(double u, bool inTurn) const {
        const double u2 = u * u;
        if (inTurn) return Fma(Fma(c4, u2, Fma(c3, u, c2)), u2, Fma(c1, u, c0));
        const double p = c1 * u + c0;
        const double q = (c3 * u + c2) + c4 * u2;
        return Fma(u2, q, p);
    }
    double operator()(double x, bool inTurn) const { return OfU(x + o, inTurn); }
    double o, c4, c3, c2, c1, c0;
};

struct SplitQuartic {
    explicit SplitQuartic(const double* r) : lower(r), upper(r + 6), xs(r[12]) {}
    double operator()(double x, bool inTurn) const { return x >= xs ? upper(x, inTurn) : lower(x, inTurn); }
    Quartic lower, upper;
    double xs;
};

// A formula F over T (the arithmetic of the kind) on a grid.
template <int Turn, typename T, typename F, typename Out>
inline void OnGrid(const F& f, Out* out, double x0, double dx, int32_t count) {
    Grid<kLanes<Out>, Turn>(count, x0, dx,
                            [&](int32_t i, double x, bool inTurn) { out[i] = static_cast<Out>(f(T(x), inTurn)); });
}

// A formula at given x; out may be x.
template <int Turn, typename T, typename F, typename Out>
inline void AtGiven(const F& f, Out* out, const Out* x, int32_t count) {
    const int32_t whole = count > 0 ? count / Turn * Turn : 0;
    for (int32_t i = 0; i < whole; ++i) out[i] = static_cast<Out>(f(T(x[i]), true));
    for (int32_t i = whole; i < count; ++i) out[i] = static_cast<Out>(f(T(x[i]), false));
}

// ---- power kinds ----

template <typename T>
struct PowerBlock {
    explicit PowerBlock(const double* r) : o(T(r[0])), s(T(r[1])), y0(T(r[2])), r(T(r[3])), e(T(r[4])), ie(T(r[5])) {}
    T Tail(T x) const {
        const T u = (x + o) * s;
        T q = T(1) - Pow(u, e);
        q = q > T(0) ? q : T(0);
        return Fma(T(1) - Pow(q, ie), r, y0);
    }
    static float Pow(float a, float b) { return __builtin_powf(a, b); }
    static double Pow(double a, double b) { return __builtin_pow(a, b); }
    T o, s, y0, r, e, ie;
};

void PowerCurveBodyF32_Avx2(const PowerBlock<float>& b, float* out, const float* x, int32_t count) {
    const __m256 o = _mm256_set1_ps(b.o), s = _mm256_set1_ps(b.s), y0 = _mm256_set1_ps(b.y0);
    const __m256 r = _mm256_set1_ps(b.r), e = _mm256_set1_ps(b.e), ie = _mm256_set1_ps(b.ie);
    const __m256 one = _mm256_set1_ps(1.0f);
    const int32_t done = ForBlocksF32(count, [&](int32_t i, bool full) {
        const __m256 xv = full ? _mm256_loadu_ps(x + i) : approx::LoadHalfPs(x + i);
        const __m256 u = _mm256_mul_ps(_mm256_add_ps(xv, o), s);
        const __m256 q = _mm256_max_ps(_mm256_sub_ps(one, approx::ApproxPowF32(u, e)), _mm256_setzero_ps());
        const __m256 y = _mm256_fmadd_ps(_mm256_sub_ps(one, approx::ApproxPowF32(q, ie)), r, y0);
        if (full)
            _mm256_storeu_ps(out + i, y);
        else
            approx::StoreHalfPs(out + i, y);
    });
    for (int32_t i = done; i < count; ++i) out[i] = b.Tail(x[i]);
}

void PowerCurveBodyF64_Avx2(const PowerBlock<double>& b, double* out, const double* x, int32_t count) {
    const __m256d o = _mm256_set1_pd(b.o), s = _mm256_set1_pd(b.s), y0 = _mm256_set1_pd(b.y0);
    const __m256d r = _mm256_set1_pd(b.r), e = _mm256_set1_pd(b.e), ie = _mm256_set1_pd(b.ie);
    const __m256d one = _mm256_set1_pd(1.0);
    const int32_t done = ForBlocksF64(count, [&](int32_t i, bool full) {
        const __m256d xv = full ? _mm256_loadu_pd(x + i) : approx::LoadHalfPd(x + i);
        const __m256d u = _mm256_mul_pd(_mm256_add_pd(xv, o), s);
        const __m256d q = _mm256_max_pd(_mm256_sub_pd(one, approx::ApproxPowF64(u, e)), _mm256_setzero_pd());
        const __m256d y = _mm256_fmadd_pd(_mm256_sub_pd(one, approx::ApproxPowF64(q, ie)), r, y0);
        if (full)
            _mm256_storeu_pd(out + i, y);
        else
            approx::StoreHalfPd(out + i, y);
    });
    for (int32_t i = done; i < count; ++i) out[i] = b.Tail(x[i]);
}

inline void PowerBody(const double* r, float* out, const float* x, int32_t count) {
    PowerCurveBodyF32_Avx2(PowerBlock<float>(r), out, x, count);
}
inline void PowerBody(const double* r, double* out, const double* x, int32_t count) {
    PowerCurveBodyF64_Avx2(PowerBlock<double>(r), out, x, count);
}

// Split power: pow for every element, in double for both widths.
struct SplitPower {
    explicit SplitPower(const double* r) : lower(r), upper(r + 6), xs(r[12]) {}
    double operator()(double x, bool) const {
        const PowerBlock<double>& b = x < xs ? lower : upper;
        const double u = (x + b.o) * b.s;
        double q = 1.0 - __builtin_pow(u, b.e);
        q = q > 0.0 ? q : 0.0;
        return Fma(b.r, 1.0 - __builtin_pow(q, b.ie), b.y0);
    }
    PowerBlock<double> lower, upper;
    double xs;
};

// ---- periodic kinds ----

// Steps: vector blocks truncate through a 32-bit integer, the last elements
// in floating point.
void StepsBody(const double* rec, float* out, const float* x, int32_t count) {
    const float x0 = float(rec[1]), y0 = float(rec[2]), k = float(rec[4]), height = float(rec[5]);
    const __m256 vx0 = _mm256_set1_ps(x0), vy0 = _mm256_set1_ps(y0), vk = _mm256_set1_ps(k);
    const __m256 vh = _mm256_set1_ps(height);
    const int32_t done = ForBlocksF32(count, [&](int32_t i, bool full) {
        const __m256 xv = full ? _mm256_loadu_ps(x + i) : approx::LoadHalfPs(x + i);
        const __m256 steps = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(xv, vx0), vk)));
        const __m256 y = _mm256_fmadd_ps(vh, steps, vy0);
        if (full)
            _mm256_storeu_ps(out + i, y);
        else
            approx::StoreHalfPs(out + i, y);
    });
    for (int32_t i = done; i < count; ++i) out[i] = Fma(height, __builtin_truncf((x[i] - x0) * k), y0);
}

void StepsBody(const double* rec, double* out, const double* x, int32_t count) {
    const double x0 = rec[1], y0 = rec[2], k = rec[4], height = rec[5];
    const __m256d vx0 = _mm256_set1_pd(x0), vy0 = _mm256_set1_pd(y0), vk = _mm256_set1_pd(k);
    const __m256d vh = _mm256_set1_pd(height);
    const int32_t done = ForBlocksF64(count, [&](int32_t i, bool full) {
        const __m256d xv = full ? _mm256_loadu_pd(x + i) : approx::LoadHalfPd(x + i);
        const __m256d steps = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_sub_pd(xv, vx0), vk)));
        const __m256d y = _mm256_fmadd_pd(vh, steps, vy0);
        if (full)
            _mm256_storeu_pd(out + i, y);
        else
            approx::StoreHalfPd(out + i, y);
    });
    for (int32_t i = done; i < count; ++i) out[i] = Fma(height, __builtin_trunc((x[i] - x0) * k), y0);
}

inline int32_t Trunc32(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t Trunc32(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

template <typename T>
struct Square {
    explicit Square(const double* r) : x0(T(r[1])), a(T(r[2])), b(T(r[3])), k(T(r[5])) {}
    T operator()(T x, bool) const { return (Trunc32((x - x0) * k) & 1) ? b : a; }
    T x0, a, b, k;
};

// The square grid: the turn's positions are fma(dx, j, x0) + m*dx.
template <typename Out>
inline void SquareGrid(const Square<Out>& f, Out* out, double x0, double dx, int32_t count) {
    constexpr int kTurn = kLanes<Out>;
    if (count <= 0) return;
    const int32_t whole = count / kTurn * kTurn;
    for (int32_t j = 0; j < whole; j += kTurn) {
        const double first = Fma(dx, static_cast<double>(j), x0);
        for (int m = 0; m < kTurn; ++m) out[j + m] = f(static_cast<Out>(first + static_cast<double>(m) * dx), true);
    }
    double x = Fma(dx, static_cast<double>(whole), x0);
    for (int32_t i = whole; i < count; ++i) {
        out[i] = f(static_cast<Out>(x), false);
        x += dx;
    }
}

template <typename T>
struct Sawtooth {
    explicit Sawtooth(const double* r) : x0(T(r[1])), base(T(r[2])), amplitude(T(r[3])), f(T(r[4])) {}
    T operator()(T x, bool) const {
        const T v = (x - x0) * f;
        return Fma(amplitude, v - Floor(v), base);
    }
    static float Floor(float v) { return __builtin_floorf(v); }
    static double Floor(double v) { return __builtin_floor(v); }
    T x0, base, amplitude, f;
};

template <typename T>
struct Triangle {
    explicit Triangle(const double* r) : x0(T(r[1])), base(T(r[2])), amplitude(T(r[3])), f(T(r[5])) {}
    T operator()(T x, bool) const {
        const T v = f * (x - x0);
        const T w = v - Sawtooth<T>::Floor(v);
        return Fma(amplitude, T(1) - Abs(Fma(T(2), w, T(-1))), base);
    }
    static float Abs(float v) { return __builtin_fabsf(v); }
    static double Abs(double v) { return __builtin_fabs(v); }
    T x0, base, amplitude, f;
};

void SineBody(const double* rec, float* out, const float* x, int32_t count) {
    const float x0 = float(rec[1]), centre = float(rec[2]), amplitude = float(rec[3]), rate = float(rec[5]);
    constexpr float kMinusHalfPi = -1.5707964f;
    const __m256 vx0 = _mm256_set1_ps(x0), vc = _mm256_set1_ps(centre), va = _mm256_set1_ps(amplitude);
    const __m256 vr = _mm256_set1_ps(rate), vq = _mm256_set1_ps(kMinusHalfPi);
    const int32_t done = ForBlocksF32(count, [&](int32_t i, bool full) {
        const __m256 xv = full ? _mm256_loadu_ps(x + i) : approx::LoadHalfPs(x + i);
        const __m256 w = _mm256_fmadd_ps(_mm256_sub_ps(xv, vx0), vr, vq);
        const __m256 y = _mm256_fmadd_ps(va, approx::ApproxSinF32(w), vc);
        if (full)
            _mm256_storeu_ps(out + i, y);
        else
            approx::StoreHalfPs(out + i, y);
    });
    for (int32_t i = done; i < count; ++i)
        out[i] = Fma(amplitude, __builtin_sinf(Fma(x[i] - x0, rate, kMinusHalfPi)), centre);
}

// The double sine of both forms: the block (x0, rate, centre, amplitude).
void SineCurveBodyF64_Avx2(const double (&b)[4], double* out, const double* x, int32_t count) {
    constexpr double kMinusHalfPi = -1.5707963267948966;
    const __m256d vx0 = _mm256_set1_pd(b[0]), vr = _mm256_set1_pd(b[1]), vc = _mm256_set1_pd(b[2]);
    const __m256d va = _mm256_set1_pd(b[3]), vq = _mm256_set1_pd(kMinusHalfPi);
    const int32_t done = ForBlocksF64(count, [&](int32_t i, bool full) {
        const __m256d xv = full ? _mm256_loadu_pd(x + i) : approx::LoadHalfPd(x + i);
        const __m256d w = _mm256_fmadd_pd(_mm256_sub_pd(xv, vx0), vr, vq);
        const __m256d y = _mm256_fmadd_pd(va, approx::ApproxSinF64(w), vc);
        if (full)
            _mm256_storeu_pd(out + i, y);
        else
            approx::StoreHalfPd(out + i, y);
    });
    for (int32_t i = done; i < count; ++i)
        out[i] = Fma(b[3], __builtin_sin(Fma(x[i] - b[0], b[1], kMinusHalfPi)), b[2]);
}

inline void SineBody(const double* rec, double* out, const double* x, int32_t count) {
    const double block[4] = {rec[1], rec[5], rec[2], rec[3]};
    SineCurveBodyF64_Avx2(block, out, x, count);
}

// ---- the kernels, over the output type ----

template <typename Out>
struct Segment {
    // Turns of the polynomial kinds: float output, double output.
    static constexpr int kQuadraticTurn = sizeof(Out) == 4 ? 32 : 16;
    static constexpr int kBezierTurn = sizeof(Out) == 4 ? 8 : 4;
    static constexpr int kCubicTurn = sizeof(Out) == 4 ? 8 : 16;
    static constexpr int kQuarticTurn = 8;
    static constexpr int kSplitTurn = sizeof(Out) == 4 ? 8 : 4;
    static constexpr int kWaveTurn = 16;

    static void LinearRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        if (count <= 0) return;
        const double intercept = r[1], slope = r[2];
        if constexpr (sizeof(Out) == 4) {
            // The float ramp of the vector ramp kernel over the folded segment.
            const double start = Fma(x0, slope, intercept), step = slope * dx;
            const int32_t whole = count / 32 * 32;
            double lanes[8];
            for (int k = 0; k < 8; ++k) lanes[k] = Fma(static_cast<double>(k), step, start);
            for (int32_t i = 0; i < whole; i += 8) {
                for (int k = 0; k < 8; ++k) out[i + k] = static_cast<float>(lanes[k]);
                for (int k = 0; k < 8; ++k) lanes[k] += 8.0 * step;
            }
            double v = Fma(static_cast<double>(whole), step, start);
            for (int32_t i = whole; i < count; ++i) {
                out[i] = static_cast<float>(v);
                v += step;
            }
        } else {
            // The output ramps instead of x: lanes fma(dy, k, y0) plus 4*dy a vector.
            const double y0 = Fma(slope, x0, intercept), dy = slope * dx;
            const int32_t whole = count / 16 * 16;
            double lanes[4];
            for (int k = 0; k < 4; ++k) lanes[k] = Fma(dy, static_cast<double>(k), y0);
            for (int32_t i = 0; i < whole; i += 4) {
                for (int k = 0; k < 4; ++k) out[i + k] = lanes[k];
                for (int k = 0; k < 4; ++k) lanes[k] += 4.0 * dy;
            }
            double v = Fma(dy, static_cast<double>(whole), y0);
            for (int32_t i = whole; i < count; ++i) {
                out[i] = v;
                v += dy;
            }
        }
    }
    static void LinearAt(const double* r, Out* out, const Out* x, int32_t count) {
        detail::CallScaleThenOffset(out, x, count, static_cast<Out>(r[2]), static_cast<Out>(r[1]));
    }
    static void QuadraticRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        OnGrid<kQuadraticTurn, Out>(Quadratic<Out>(r), out, x0, dx, count);
    }
    static void QuadraticAt(const double* r, Out* out, const Out* x, int32_t count) {
        AtGiven<kQuadraticTurn, Out>(Quadratic<Out>(r), out, x, count);
    }
    static void ParametricRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        OnGrid<kBezierTurn, double>(Bezier(r), out, x0, dx, count);
    }
    static void ParametricAt(const double* r, Out* out, const Out* x, int32_t count) {
        AtGiven<kBezierTurn, double>(Bezier(r), out, x, count);
    }
    static void CubicRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        OnGrid<kCubicTurn, double>(Cubic(r), out, x0, dx, count);
    }
    static void CubicAt(const double* r, Out* out, const Out* x, int32_t count) {
        AtGiven<kCubicTurn, double>(Cubic(r), out, x, count);
    }
    static void QuarticRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        // The offset joins the start once: the grid runs over u.
        const Quartic q(r);
        Grid<kLanes<Out>, kQuarticTurn>(count, x0 + q.o, dx, [&](int32_t i, double u, bool inTurn) {
            out[i] = static_cast<Out>(q.OfU(u, inTurn));
        });
    }
    static void QuarticAt(const double* r, Out* out, const Out* x, int32_t count) {
        AtGiven<kQuarticTurn, double>(Quartic(r), out, x, count);
    }
    static void SplitQuarticAt(const double* r, Out* out, const Out* x, int32_t count) {
        AtGiven<kSplitTurn, double>(SplitQuartic(r), out, x, count);
    }
    static void PowerRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        if (count <= 0) return;
        LayOut(out, x0, dx, count);
        PowerBody(r, out, out, count);
    }
    static void PowerAt(const double* r, Out* out, const Out* x, int32_t count) {
        if (count > 0) PowerBody(r, out, x, count);
    }
    static void SplitPowerAt(const double* r, Out* out, const Out* x, int32_t count) {
        AtGiven<4, double>(SplitPower(r), out, x, count);
    }
    static void StaircaseRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        if (count <= 0) return;
        LayOut(out, x0, dx, count);
        StepsBody(r, out, out, count);
    }
    static void StaircaseAt(const double* r, Out* out, const Out* x, int32_t count) {
        if (count > 0) StepsBody(r, out, x, count);
    }
    static void PulseRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        SquareGrid(Square<Out>(r), out, x0, dx, count);
    }
    static void PulseAt(const double* r, Out* out, const Out* x, int32_t count) {
        AtGiven<kLanes<Out>, Out>(Square<Out>(r), out, x, count);
    }
    static void SawtoothRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        OnGrid<kWaveTurn, Out>(Sawtooth<Out>(r), out, x0, dx, count);
    }
    static void SawtoothAt(const double* r, Out* out, const Out* x, int32_t count) {
        AtGiven<kWaveTurn, Out>(Sawtooth<Out>(r), out, x, count);
    }
    static void TriangleRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        OnGrid<kWaveTurn, Out>(Triangle<Out>(r), out, x0, dx, count);
    }
    static void TriangleAt(const double* r, Out* out, const Out* x, int32_t count) {
        AtGiven<kWaveTurn, Out>(Triangle<Out>(r), out, x, count);
    }
    static void SineRamp(const double* r, Out* out, double x0, double dx, int32_t count) {
        if (count <= 0) return;
        LayOut(out, x0, dx, count);
        SineBody(r, out, out, count);
    }
    static void SineAt(const double* r, Out* out, const Out* x, int32_t count) {
        if (count > 0) SineBody(r, out, x, count);
    }
};

}  // namespace

#define VEXHOLT_CURVE_AVX2_RAMP(Name, Out, Kind)                                                    \
    void Name##_Avx2(const double* record, Out* output, double start, double step, int32_t count) { \
        Segment<Out>::Kind(record, output, start, step, count);                                     \
    }
#define VEXHOLT_CURVE_AVX2_AT(Name, Out, Kind)                                             \
    void Name##_Avx2(const double* record, Out* output, const Out* input, int32_t count) { \
        Segment<Out>::Kind(record, output, input, count);                                  \
    }
#define VEXHOLT_CURVE_AVX2_PAIR(Unused, Shape, Kind, NameF32, NameF64) \
    VEXHOLT_CURVE_AVX2_##Shape(NameF32, float, Kind) VEXHOLT_CURVE_AVX2_##Shape(NameF64, double, Kind)

VEXHOLT_CURVE_SEGMENT_KINDS(VEXHOLT_CURVE_AVX2_PAIR, )

#undef VEXHOLT_CURVE_AVX2_PAIR
#undef VEXHOLT_CURVE_AVX2_AT
#undef VEXHOLT_CURVE_AVX2_RAMP

KVEC_VECTORIZE_END

}  // namespace SimdKernels
