// Base builds of the curve-segment kernels. Plain loops over stack chunks of
// x values, in the precision each segment type is rendered in; the compiler
// vectorises the elementwise parts.
#include "dsp/simd/curves/CurveSegmentBuilds.h"

#include <emmintrin.h>

#include <cmath>
#include <numbers>

#include "dsp/simd/dispatch/SimdRamp.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "dsp/simd/vector/VectorF64Kernels.h"
#include "platform/vector/KVec.h"

namespace SimdKernels {

KVEC_VECTORIZE_BEGIN

namespace {

// Ramp x values are laid out in stack chunks of this many elements (a
// multiple of eight, so every chunk starts a lane block).
constexpr int32_t kChunk = 256;

inline float Fl(double v) { return static_cast<float>(v); }

// What differs between the float and the double output: the ramp walk (that
// of the vector ramp of the same type), the kernel that lays x out and the
// linear map at given x. (The stepped shapes truncate by overload, below.)
template <typename Out>
struct OutputType;

template <>
struct OutputType<float> {
    using Ramp = detail::RampLanes<8, double>;
    static void LayOutRamp(float* output, int32_t count, double start, double step) {
        FillRamp(output, count, start, step);
    }
    static void MultiplyAdd(float* output, const float* input, int32_t count, double factor, double addend) {
        ScaleThenOffset(output, input, count, Fl(factor), Fl(addend));
    }
};

template <>
struct OutputType<double> {
    using Ramp = detail::PairedRampLanes;
    static void LayOutRamp(double* output, int32_t count, double start, double step) {
        FillRampF64(output, count, start, step);
    }
    static void MultiplyAdd(double* output, const double* input, int32_t count, double factor, double addend) {
        ScaleThenOffsetF64(output, input, count, factor, addend);
    }
};

// The truncating conversions to a 32-bit integer (out-of-range values give
// the integer indefinite, as the processor's conversion does).
inline int32_t Trunc32(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t Trunc32(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// The whole steps of the staircase: through the 32-bit conversion in float,
// std::trunc in double.
inline float WholeSteps(float v) { return static_cast<float>(Trunc32(v)); }
inline double WholeSteps(double v) { return std::trunc(v); }

// Calls f(output + done, x, n) for consecutive chunks of the ramp; x holds
// the chunk's ramp values in double.
template <typename Out, typename F>
inline void ForRampChunks(Out* output, double start, double step, int32_t count, F&& f) {
    if (count <= 0) return;
    typename OutputType<Out>::Ramp lanes(start, step);
    double x[kChunk];
    for (int32_t done = 0; done < count; done += kChunk) {
        const int32_t n = count - done < kChunk ? count - done : kChunk;
        lanes.Next(x, n);
        f(output + done, x, n);
    }
}

// The x layout of the kernels that write x first and transform in place: the
// ramp, or the start alone when the step is negligible.
template <typename Out>
inline void LayOut(Out* output, double start, double step, int32_t count) {
    if (std::fabs(step) >= 1e-10)
        OutputType<Out>::LayOutRamp(output, count, start, step);
    else
        KVec::Set(static_cast<Out>(start), output, count);
}

// ---- formulas, one per segment type over the precision T it computes in ----
// The coefficients are rounded to T once; x arrives in T.

template <typename T>
struct Quadratic {
    using Value = T;
    explicit Quadratic(const double* r) : a2(T(r[0])), a1(T(r[1])), a0(T(r[2])) {}
    T operator()(T x) const { return (a2 * x + a1) * x + a0; }
    T a2, a1, a0;
};

struct Parametric {
    using Value = double;
    explicit Parametric(const double* r) : a2(r[0]), a1(r[1]), a0(r[2]), t0(r[5]), d(r[6]), e(r[7]), k(r[8]) {}
    double operator()(double x) const {
        double radicand = e * x + d;
        radicand = radicand > 0.0 ? radicand : 0.0;  // negative or NaN counts as 0
        const double t = std::sqrt(radicand) * k + t0;
        return (t * a2 + a1) * t + a0;
    }
    double a2, a1, a0, t0, d, e, k;
};

struct CubicSegment {
    using Value = double;
    explicit CubicSegment(const double* r) : a3(r[0]), a2(r[1]), a1(r[2]), a0(r[3]) {}
    double operator()(double x) const { return ((x * a3 + a2) * x + a1) * x + a0; }
    double a3, a2, a1, a0;
};

// The quartic of an already shifted u.
struct Quartic {
    using Value = double;
    explicit Quartic(const double* r) : shift(r[0]), c4(r[1]), c3(r[2]), c2(r[3]), c1(r[4]), c0(r[5]) {}
    double OfU(double u) const {
        const double u2 = u * u;
        return (c1 * u + c0) + u2 * ((c3 * u + c2) + u2 * c4);
    }
    double operator()(double x) const { return OfU(x + shift); }
    double shift, c4, c3, c2, c1, c0;
};

template <typename T>
struct Power {
    using Value = T;
    explicit Power(const double* r)
        : shift(T(r[0])), scale(T(r[1])), base(T(r[2])), height(T(r[3])), p(T(r[4])), q(T(r[5])) {}
    T operator()(T x) const {
        const T u = (x + shift) * scale;
        T f = T(1) - std::pow(u, p);
        f = f > T(0) ? f : T(0);  // NaN counts as 0
        return (T(1) - std::pow(f, q)) * height + base;
    }
    T shift, scale, base, height, p, q;
};

// Two pieces of one shape, the second from x = split on (record words 0-5,
// 6-11 and 12).
template <typename Piece>
struct Split {
    using Value = double;
    explicit Split(const double* r) : first(r), second(r + 6), split(r[12]) {}
    double operator()(double x) const { return x < split ? first(x) : second(x); }
    Piece first, second;
    double split;
};

template <typename T>
struct Staircase {
    using Value = T;
    explicit Staircase(const double* r) : x0(T(r[1])), value(T(r[2])), rate(T(r[4])), height(T(r[5])) {}
    T operator()(T x) const { return WholeSteps((x - x0) * rate) * height + value; }
    T x0, value, rate, height;
};

template <typename T>
struct Pulse {
    using Value = T;
    explicit Pulse(const double* r) : x0(T(r[1])), first(T(r[2])), second(T(r[3])), rate(T(r[5])) {}
    T operator()(T x) const { return (Trunc32((x - x0) * rate) & 1) ? second : first; }
    T x0, first, second, rate;
};

template <typename T>
struct Sawtooth {
    using Value = T;
    explicit Sawtooth(const double* r) : x0(T(r[1])), base(T(r[2])), height(T(r[3])), rate(T(r[4])) {}
    T operator()(T x) const {
        const T u = (x - x0) * rate;
        return (u - std::floor(u)) * height + base;
    }
    T x0, base, height, rate;
};

template <typename T>
struct Triangle {
    using Value = T;
    explicit Triangle(const double* r) : x0(T(r[1])), base(T(r[2])), height(T(r[3])), rate(T(r[5])) {}
    T operator()(T x) const {
        const T u = (x - x0) * rate;
        const T f = u - std::floor(u);
        return (T(1) - std::fabs(T(2) * f - T(1))) * height + base;
    }
    T x0, base, height, rate;
};

// The sine starts a quarter cycle back, so a segment begins at its minimum.
template <typename T>
struct SineSegment {
    using Value = T;
    explicit SineSegment(const double* r) : x0(T(r[1])), middle(T(r[2])), amplitude(T(r[3])), rate(T(r[5])) {}
    T operator()(T x) const { return std::sin((x - x0) * rate + -(std::numbers::pi_v<T> / T(2))) * amplitude + middle; }
    T x0, middle, amplitude, rate;
};

// ---- loop shapes ----

// A formula over a ramp: x rounded to the formula's precision per element,
// the result rounded to the output's.
template <typename F, typename Out>
inline void OverRamp(const F& f, Out* output, double start, double step, int32_t count) {
    ForRampChunks(output, start, step, count, [&f](Out* out, const double* x, int32_t n) {
        for (int32_t i = 0; i < n; ++i) out[i] = static_cast<Out>(f(static_cast<typename F::Value>(x[i])));
    });
}

// A formula at given x, with the same roundings.
template <typename F, typename Out>
inline void AtGiven(const F& f, Out* output, const Out* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = static_cast<Out>(f(static_cast<typename F::Value>(input[i])));
}

// In place over x already laid out in the output.
template <typename F, typename Out>
inline void InPlace(const F& f, Out* output, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = f(output[i]);
}

// The ramp kernels that write x into the output first and transform it there.
template <typename F, typename Out>
inline void LaidOutRamp(const F& f, Out* output, double start, double step, int32_t count) {
    if (count <= 0) return;
    LayOut(output, start, step, count);
    InPlace(f, output, count);
}

// The pulse ramps walk x by pairs: x and x + step, then two additions of step.
template <typename F, typename Out>
inline void PulseRamp(const F& f, Out* output, double start, double step, int32_t count) {
    double x = start;
    int32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        output[i] = f(static_cast<Out>(x));
        output[i + 1] = f(static_cast<Out>(x + step));
        x += step;
        x += step;
    }
    if (i < count) output[i] = f(static_cast<Out>(x));
}

// ---- the kernels, one template over the output type ----

template <typename Out>
struct Segment {
    static void LinearRamp(const double* record, Out* output, double start, double step, int32_t count) {
        // The segment folded into one ramp: (start*slope + intercept) + i*(step*slope).
        const double intercept = record[1], slope = record[2];
        ForRampChunks(output, start * slope + intercept, step * slope, count, [](Out* out, const double* v, int32_t n) {
            for (int32_t i = 0; i < n; ++i) out[i] = static_cast<Out>(v[i]);
        });
    }
    static void LinearAt(const double* record, Out* output, const Out* input, int32_t count) {
        OutputType<Out>::MultiplyAdd(output, input, count, record[2], record[1]);
    }
    static void QuadraticRamp(const double* record, Out* output, double start, double step, int32_t count) {
        OverRamp(Quadratic<Out>(record), output, start, step, count);
    }
    static void QuadraticAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Quadratic<Out>(record), output, input, count);
    }
    static void ParametricRamp(const double* record, Out* output, double start, double step, int32_t count) {
        OverRamp(Parametric(record), output, start, step, count);
    }
    static void ParametricAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Parametric(record), output, input, count);
    }
    static void CubicRamp(const double* record, Out* output, double start, double step, int32_t count) {
        OverRamp(CubicSegment(record), output, start, step, count);
    }
    static void CubicAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(CubicSegment(record), output, input, count);
    }
    static void QuarticRamp(const double* record, Out* output, double start, double step, int32_t count) {
        // The shift joins the start once: the ramp runs over u directly.
        const Quartic q(record);
        ForRampChunks(output, start + q.shift, step, count, [&q](Out* out, const double* u, int32_t n) {
            for (int32_t i = 0; i < n; ++i) out[i] = static_cast<Out>(q.OfU(u[i]));
        });
    }
    static void QuarticAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Quartic(record), output, input, count);
    }
    static void SplitQuarticAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Split<Quartic>(record), output, input, count);
    }
    static void PowerRamp(const double* record, Out* output, double start, double step, int32_t count) {
        LaidOutRamp(Power<Out>(record), output, start, step, count);
    }
    static void PowerAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Power<Out>(record), output, input, count);
    }
    static void SplitPowerAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Split<Power<double>>(record), output, input, count);
    }
    static void StaircaseRamp(const double* record, Out* output, double start, double step, int32_t count) {
        LaidOutRamp(Staircase<Out>(record), output, start, step, count);
    }
    static void StaircaseAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Staircase<Out>(record), output, input, count);
    }
    static void PulseRamp(const double* record, Out* output, double start, double step, int32_t count) {
        ::SimdKernels::PulseRamp(Pulse<Out>(record), output, start, step, count);
    }
    static void PulseAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Pulse<Out>(record), output, input, count);
    }
    static void SawtoothRamp(const double* record, Out* output, double start, double step, int32_t count) {
        OverRamp(Sawtooth<Out>(record), output, start, step, count);
    }
    static void SawtoothAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Sawtooth<Out>(record), output, input, count);
    }
    static void TriangleRamp(const double* record, Out* output, double start, double step, int32_t count) {
        OverRamp(Triangle<Out>(record), output, start, step, count);
    }
    static void TriangleAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(Triangle<Out>(record), output, input, count);
    }
    static void SineRamp(const double* record, Out* output, double start, double step, int32_t count) {
        LaidOutRamp(SineSegment<Out>(record), output, start, step, count);
    }
    static void SineAt(const double* record, Out* output, const Out* input, int32_t count) {
        AtGiven(SineSegment<Out>(record), output, input, count);
    }
};

}  // namespace

// The base build of each slot: the segment kernel of its output type.
#define VEXHOLT_CURVE_BASE_RAMP(Name, Out, Kind)                                                   \
    void Name##_Sse(const double* record, Out* output, double start, double step, int32_t count) { \
        Segment<Out>::Kind(record, output, start, step, count);                                    \
    }
#define VEXHOLT_CURVE_BASE_AT(Name, Out, Kind)                                            \
    void Name##_Sse(const double* record, Out* output, const Out* input, int32_t count) { \
        Segment<Out>::Kind(record, output, input, count);                                 \
    }
#define VEXHOLT_CURVE_BASE_PAIR(Unused, Shape, Kind, NameF32, NameF64) \
    VEXHOLT_CURVE_BASE_##Shape(NameF32, float, Kind) VEXHOLT_CURVE_BASE_##Shape(NameF64, double, Kind)

VEXHOLT_CURVE_SEGMENT_KINDS(VEXHOLT_CURVE_BASE_PAIR, )

#undef VEXHOLT_CURVE_BASE_PAIR
#undef VEXHOLT_CURVE_BASE_AT
#undef VEXHOLT_CURVE_BASE_RAMP

namespace detail {
void CallFillRamp(float* output, int32_t count, double start, double step) { FillRamp(output, count, start, step); }
void CallFillRamp(double* output, int32_t count, double start, double step) { FillRampF64(output, count, start, step); }
void CallScaleThenOffset(float* output, const float* input, int32_t count, float factor, float addend) {
    ScaleThenOffset(output, input, count, factor, addend);
}
void CallScaleThenOffset(double* output, const double* input, int32_t count, double factor, double addend) {
    ScaleThenOffsetF64(output, input, count, factor, addend);
}
}  // namespace detail

KVEC_VECTORIZE_END

}  // namespace SimdKernels
