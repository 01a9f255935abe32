// Base builds of the curve-segment kernels. Plain loops over stack chunks of
// x values, in the precision each segment type is rendered in; the compiler
// vectorises the elementwise parts.
#include "dsp/simd/curves/CurveSegmentKernels.h"

#include <emmintrin.h>

#include <cmath>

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

// The truncating conversions to a 32-bit integer (out-of-range values give
// the integer indefinite, as the processor's conversion does).
inline int32_t TruncF32(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t TruncF64(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// The double ramp of the double kernels, handed out in chunks: lanes of four
// (start + k*step), each block adding 2*step twice, the elements after the
// last full block continuing from start + m*step (the walk of VectorF64_01).
class RampLanesF64 {
public:
    RampLanesF64(double start, double step) : start_(start), step_(step), twoSteps_(2.0 * step) {
        lanes_[0] = start;
        lanes_[1] = start + step;
        lanes_[2] = lanes_[0] + twoSteps_;
        lanes_[3] = lanes_[1] + twoSteps_;
    }

    void Next(double* values, int32_t n) {
        int32_t j = 0;
        for (; j + 4 <= n; j += 4) {
            for (int k = 0; k < 4; ++k) values[j + k] = lanes_[k];
            for (int k = 0; k < 4; ++k) lanes_[k] = (lanes_[k] + twoSteps_) + twoSteps_;
        }
        if (j < n) {
            double value = start_ + static_cast<double>(index_ + j) * step_;
            for (; j < n; ++j) {
                values[j] = value;
                value += step_;
            }
        }
        index_ += n;
    }

private:
    double start_, step_, twoSteps_;
    double lanes_[4];
    int32_t index_ = 0;
};

// Calls f(output + done, x, n) for consecutive chunks of the ramp; x holds
// the chunk's ramp values in double.
template <typename Out, typename F>
inline void ForRampChunksF32(Out* output, double start, double step, int32_t count, F&& f) {
    if (count <= 0) return;
    detail::RampLanes<8, double> lanes(start, step);
    double x[kChunk];
    for (int32_t done = 0; done < count; done += kChunk) {
        const int32_t n = count - done < kChunk ? count - done : kChunk;
        lanes.Next(x, n);
        f(output + done, x, n);
    }
}

template <typename F>
inline void ForRampChunksF64(double* output, double start, double step, int32_t count, F&& f) {
    if (count <= 0) return;
    RampLanesF64 lanes(start, step);
    double x[kChunk];
    for (int32_t done = 0; done < count; done += kChunk) {
        const int32_t n = count - done < kChunk ? count - done : kChunk;
        lanes.Next(x, n);
        f(output + done, x, n);
    }
}

// The x layout of the kernels that write x first and transform in place: the
// ramp, or the start alone when the step is negligible.
inline void LayOutF32(float* output, double start, double step, int32_t count) {
    if (std::fabs(step) >= 1e-10)
        VectorF32_03(output, count, start, step);
    else
        KVec::Set(Fl(start), output, count);
}

inline void LayOutF64(double* output, double start, double step, int32_t count) {
    if (std::fabs(step) >= 1e-10)
        VectorF64_01(output, count, start, step);
    else
        KVec::Set(start, output, count);
}

// ---- formulas, one per segment type and precision ----

struct QuadraticF32 {
    explicit QuadraticF32(const double* r) : a2(Fl(r[0])), a1(Fl(r[1])), a0(Fl(r[2])) {}
    float operator()(float x) const { return (a2 * x + a1) * x + a0; }
    float a2, a1, a0;
};

struct QuadraticF64 {
    explicit QuadraticF64(const double* r) : a2(r[0]), a1(r[1]), a0(r[2]) {}
    double operator()(double x) const { return (a2 * x + a1) * x + a0; }
    double a2, a1, a0;
};

struct ParametricF64 {
    explicit ParametricF64(const double* r) : a2(r[0]), a1(r[1]), a0(r[2]), t0(r[5]), d(r[6]), e(r[7]), k(r[8]) {}
    double operator()(double x) const {
        double radicand = e * x + d;
        radicand = radicand > 0.0 ? radicand : 0.0;  // negative or NaN counts as 0
        const double t = std::sqrt(radicand) * k + t0;
        return (t * a2 + a1) * t + a0;
    }
    double a2, a1, a0, t0, d, e, k;
};

struct CubicF64 {
    explicit CubicF64(const double* r) : a3(r[0]), a2(r[1]), a1(r[2]), a0(r[3]) {}
    double operator()(double x) const { return ((x * a3 + a2) * x + a1) * x + a0; }
    double a3, a2, a1, a0;
};

// The quartic of an already shifted u.
struct QuarticF64 {
    explicit QuarticF64(const double* r) : shift(r[0]), c4(r[1]), c3(r[2]), c2(r[3]), c1(r[4]), c0(r[5]) {}
    double OfU(double u) const {
        const double u2 = u * u;
        return (c1 * u + c0) + u2 * ((c3 * u + c2) + u2 * c4);
    }
    double operator()(double x) const { return OfU(x + shift); }
    double shift, c4, c3, c2, c1, c0;
};

struct SplitQuarticF64 {
    explicit SplitQuarticF64(const double* r) : first(r), second(r + 6), split(r[12]) {}
    double operator()(double x) const { return x < split ? first(x) : second(x); }
    QuarticF64 first, second;
    double split;
};

struct PowerF32 {
    explicit PowerF32(const double* r)
        : shift(Fl(r[0])), scale(Fl(r[1])), base(Fl(r[2])), height(Fl(r[3])), p(Fl(r[4])), q(Fl(r[5])) {}
    float operator()(float x) const {
        const float u = (x + shift) * scale;
        float f = 1.0f - std::pow(u, p);
        f = f > 0.0f ? f : 0.0f;  // NaN counts as 0
        return (1.0f - std::pow(f, q)) * height + base;
    }
    float shift, scale, base, height, p, q;
};

struct PowerF64 {
    explicit PowerF64(const double* r) : shift(r[0]), scale(r[1]), base(r[2]), height(r[3]), p(r[4]), q(r[5]) {}
    double operator()(double x) const {
        const double u = (x + shift) * scale;
        double f = 1.0 - std::pow(u, p);
        f = f > 0.0 ? f : 0.0;  // NaN counts as 0
        return (1.0 - std::pow(f, q)) * height + base;
    }
    double shift, scale, base, height, p, q;
};

struct SplitPowerF64 {
    explicit SplitPowerF64(const double* r) : first(r), second(r + 6), split(r[12]) {}
    double operator()(double x) const { return x < split ? first(x) : second(x); }
    PowerF64 first, second;
    double split;
};

struct StaircaseF32 {
    explicit StaircaseF32(const double* r) : x0(Fl(r[1])), value(Fl(r[2])), rate(Fl(r[4])), height(Fl(r[5])) {}
    float operator()(float x) const { return static_cast<float>(TruncF32((x - x0) * rate)) * height + value; }
    float x0, value, rate, height;
};

struct StaircaseF64 {
    explicit StaircaseF64(const double* r) : x0(r[1]), value(r[2]), rate(r[4]), height(r[5]) {}
    double operator()(double x) const { return std::trunc((x - x0) * rate) * height + value; }
    double x0, value, rate, height;
};

struct PulseF32 {
    explicit PulseF32(const double* r) : x0(Fl(r[1])), first(Fl(r[2])), second(Fl(r[3])), rate(Fl(r[5])) {}
    float operator()(float x) const { return (TruncF32((x - x0) * rate) & 1) ? second : first; }
    float x0, first, second, rate;
};

struct PulseF64 {
    explicit PulseF64(const double* r) : x0(r[1]), first(r[2]), second(r[3]), rate(r[5]) {}
    double operator()(double x) const { return (TruncF64((x - x0) * rate) & 1) ? second : first; }
    double x0, first, second, rate;
};

struct SawtoothF32 {
    explicit SawtoothF32(const double* r) : x0(Fl(r[1])), base(Fl(r[2])), height(Fl(r[3])), rate(Fl(r[4])) {}
    float operator()(float x) const {
        const float u = (x - x0) * rate;
        return (u - std::floor(u)) * height + base;
    }
    float x0, base, height, rate;
};

struct SawtoothF64 {
    explicit SawtoothF64(const double* r) : x0(r[1]), base(r[2]), height(r[3]), rate(r[4]) {}
    double operator()(double x) const {
        const double u = (x - x0) * rate;
        return (u - std::floor(u)) * height + base;
    }
    double x0, base, height, rate;
};

struct TriangleF32 {
    explicit TriangleF32(const double* r) : x0(Fl(r[1])), base(Fl(r[2])), height(Fl(r[3])), rate(Fl(r[5])) {}
    float operator()(float x) const {
        const float u = (x - x0) * rate;
        const float f = u - std::floor(u);
        return (1.0f - std::fabs(2.0f * f - 1.0f)) * height + base;
    }
    float x0, base, height, rate;
};

struct TriangleF64 {
    explicit TriangleF64(const double* r) : x0(r[1]), base(r[2]), height(r[3]), rate(r[5]) {}
    double operator()(double x) const {
        const double u = (x - x0) * rate;
        const double f = u - std::floor(u);
        return (1.0 - std::fabs(2.0 * f - 1.0)) * height + base;
    }
    double x0, base, height, rate;
};

// The sine starts a quarter cycle back, so a segment begins at its minimum.
struct SineF32 {
    explicit SineF32(const double* r) : x0(Fl(r[1])), middle(Fl(r[2])), amplitude(Fl(r[3])), rate(Fl(r[5])) {}
    float operator()(float x) const { return std::sin((x - x0) * rate + -1.5707964f) * amplitude + middle; }
    float x0, middle, amplitude, rate;
};

struct SineF64 {
    explicit SineF64(const double* r) : x0(r[1]), middle(r[2]), amplitude(r[3]), rate(r[5]) {}
    double operator()(double x) const { return std::sin((x - x0) * rate + -1.5707963267948966) * amplitude + middle; }
    double x0, middle, amplitude, rate;
};

// ---- loop shapes ----

// Float output of a formula of float x over a ramp (x rounded per element).
template <typename F>
inline void RampFloatX(const F& f, float* output, double start, double step, int32_t count) {
    ForRampChunksF32(output, start, step, count, [&f](float* out, const double* x, int32_t n) {
        for (int32_t i = 0; i < n; ++i) out[i] = f(Fl(x[i]));
    });
}

// Float output of a formula of double x over a ramp (the result rounded).
template <typename F>
inline void RampDoubleX(const F& f, float* output, double start, double step, int32_t count) {
    ForRampChunksF32(output, start, step, count, [&f](float* out, const double* x, int32_t n) {
        for (int32_t i = 0; i < n; ++i) out[i] = Fl(f(x[i]));
    });
}

template <typename F>
inline void RampF64(const F& f, double* output, double start, double step, int32_t count) {
    ForRampChunksF64(output, start, step, count, [&f](double* out, const double* x, int32_t n) {
        for (int32_t i = 0; i < n; ++i) out[i] = f(x[i]);
    });
}

// In place over x already laid out in the output.
template <typename F, typename T>
inline void InPlace(const F& f, T* output, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = f(output[i]);
}

template <typename F>
inline void AtFloat(const F& f, float* output, const float* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = f(input[i]);
}

template <typename F>
inline void AtDoubleX(const F& f, float* output, const float* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = Fl(f(static_cast<double>(input[i])));
}

template <typename F>
inline void AtF64(const F& f, double* output, const double* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = f(input[i]);
}

// The pulse ramps walk x by pairs: x and x + step, then two additions of step.
template <typename T, typename F>
inline void PulseRamp(const F& f, T* output, double start, double step, int32_t count) {
    double x = start;
    int32_t i = 0;
    for (; i + 2 <= count; i += 2) {
        output[i] = f(static_cast<T>(x));
        output[i + 1] = f(static_cast<T>(x + step));
        x += step;
        x += step;
    }
    if (i < count) output[i] = f(static_cast<T>(x));
}

}  // namespace

// ---- float output ----

void VectorF32_51_Sse(const double* record, float* output, double start, double step, int32_t count) {
    // The segment folded into one ramp: (start*slope + intercept) + i*(step*slope).
    const double intercept = record[1], slope = record[2];
    ForRampChunksF32(output, start * slope + intercept, step * slope, count,
                     [](float* out, const double* v, int32_t n) {
                         for (int32_t i = 0; i < n; ++i) out[i] = Fl(v[i]);
                     });
}

void CurveSegmentF32_01_Sse(const double* record, float* output, const float* input, int32_t count) {
    VectorF32_15(output, input, count, Fl(record[2]), Fl(record[1]));
}

void CurveSegmentF32_02_Sse(const double* record, float* output, double start, double step, int32_t count) {
    RampFloatX(QuadraticF32(record), output, start, step, count);
}

void CurveSegmentF32_03_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtFloat(QuadraticF32(record), output, input, count);
}

void CurveSegmentF32_04_Sse(const double* record, float* output, double start, double step, int32_t count) {
    RampDoubleX(ParametricF64(record), output, start, step, count);
}

void CurveSegmentF32_05_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtDoubleX(ParametricF64(record), output, input, count);
}

void CurveSegmentF32_06_Sse(const double* record, float* output, double start, double step, int32_t count) {
    RampDoubleX(CubicF64(record), output, start, step, count);
}

void CurveSegmentF32_07_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtDoubleX(CubicF64(record), output, input, count);
}

void CurveSegmentF32_08_Sse(const double* record, float* output, double start, double step, int32_t count) {
    // The shift joins the start once: the ramp runs over u directly.
    const QuarticF64 q(record);
    ForRampChunksF32(output, start + q.shift, step, count, [&q](float* out, const double* u, int32_t n) {
        for (int32_t i = 0; i < n; ++i) out[i] = Fl(q.OfU(u[i]));
    });
}

void CurveSegmentF32_09_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtDoubleX(QuarticF64(record), output, input, count);
}

void CurveSegmentF32_10_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtDoubleX(SplitQuarticF64(record), output, input, count);
}

void CurveSegmentF32_11_Sse(const double* record, float* output, double start, double step, int32_t count) {
    if (count <= 0) return;
    LayOutF32(output, start, step, count);
    InPlace(PowerF32(record), output, count);
}

void CurveSegmentF32_12_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtFloat(PowerF32(record), output, input, count);
}

void CurveSegmentF32_13_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtDoubleX(SplitPowerF64(record), output, input, count);
}

void CurveSegmentF32_14_Sse(const double* record, float* output, double start, double step, int32_t count) {
    if (count <= 0) return;
    LayOutF32(output, start, step, count);
    InPlace(StaircaseF32(record), output, count);
}

void CurveSegmentF32_15_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtFloat(StaircaseF32(record), output, input, count);
}

void CurveSegmentF32_16_Sse(const double* record, float* output, double start, double step, int32_t count) {
    PulseRamp<float>(PulseF32(record), output, start, step, count);
}

void CurveSegmentF32_17_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtFloat(PulseF32(record), output, input, count);
}

void CurveSegmentF32_18_Sse(const double* record, float* output, double start, double step, int32_t count) {
    RampFloatX(SawtoothF32(record), output, start, step, count);
}

void CurveSegmentF32_19_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtFloat(SawtoothF32(record), output, input, count);
}

void CurveSegmentF32_20_Sse(const double* record, float* output, double start, double step, int32_t count) {
    RampFloatX(TriangleF32(record), output, start, step, count);
}

void CurveSegmentF32_21_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtFloat(TriangleF32(record), output, input, count);
}

void CurveSegmentF32_22_Sse(const double* record, float* output, double start, double step, int32_t count) {
    if (count <= 0) return;
    LayOutF32(output, start, step, count);
    InPlace(SineF32(record), output, count);
}

void CurveSegmentF32_23_Sse(const double* record, float* output, const float* input, int32_t count) {
    AtFloat(SineF32(record), output, input, count);
}

// ---- double output ----

void CurveSegmentF64_01_Sse(const double* record, double* output, double start, double step, int32_t count) {
    const double intercept = record[1], slope = record[2];
    ForRampChunksF64(output, start * slope + intercept, step * slope, count,
                     [](double* out, const double* v, int32_t n) {
                         for (int32_t i = 0; i < n; ++i) out[i] = v[i];
                     });
}

void CurveSegmentF64_02_Sse(const double* record, double* output, const double* input, int32_t count) {
    VectorF64_04(output, input, count, record[2], record[1]);
}

void CurveSegmentF64_03_Sse(const double* record, double* output, double start, double step, int32_t count) {
    RampF64(QuadraticF64(record), output, start, step, count);
}

void CurveSegmentF64_04_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(QuadraticF64(record), output, input, count);
}

void CurveSegmentF64_05_Sse(const double* record, double* output, double start, double step, int32_t count) {
    RampF64(ParametricF64(record), output, start, step, count);
}

void CurveSegmentF64_06_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(ParametricF64(record), output, input, count);
}

void CurveSegmentF64_07_Sse(const double* record, double* output, double start, double step, int32_t count) {
    RampF64(CubicF64(record), output, start, step, count);
}

void CurveSegmentF64_08_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(CubicF64(record), output, input, count);
}

void CurveSegmentF64_09_Sse(const double* record, double* output, double start, double step, int32_t count) {
    const QuarticF64 q(record);
    ForRampChunksF64(output, start + q.shift, step, count, [&q](double* out, const double* u, int32_t n) {
        for (int32_t i = 0; i < n; ++i) out[i] = q.OfU(u[i]);
    });
}

void CurveSegmentF64_10_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(QuarticF64(record), output, input, count);
}

void CurveSegmentF64_11_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(SplitQuarticF64(record), output, input, count);
}

void CurveSegmentF64_12_Sse(const double* record, double* output, double start, double step, int32_t count) {
    if (count <= 0) return;
    LayOutF64(output, start, step, count);
    InPlace(PowerF64(record), output, count);
}

void CurveSegmentF64_13_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(PowerF64(record), output, input, count);
}

void CurveSegmentF64_14_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(SplitPowerF64(record), output, input, count);
}

void CurveSegmentF64_15_Sse(const double* record, double* output, double start, double step, int32_t count) {
    if (count <= 0) return;
    LayOutF64(output, start, step, count);
    InPlace(StaircaseF64(record), output, count);
}

void CurveSegmentF64_16_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(StaircaseF64(record), output, input, count);
}

void CurveSegmentF64_17_Sse(const double* record, double* output, double start, double step, int32_t count) {
    PulseRamp<double>(PulseF64(record), output, start, step, count);
}

void CurveSegmentF64_18_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(PulseF64(record), output, input, count);
}

void CurveSegmentF64_19_Sse(const double* record, double* output, double start, double step, int32_t count) {
    RampF64(SawtoothF64(record), output, start, step, count);
}

void CurveSegmentF64_20_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(SawtoothF64(record), output, input, count);
}

void CurveSegmentF64_21_Sse(const double* record, double* output, double start, double step, int32_t count) {
    RampF64(TriangleF64(record), output, start, step, count);
}

void CurveSegmentF64_22_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(TriangleF64(record), output, input, count);
}

void CurveSegmentF64_23_Sse(const double* record, double* output, double start, double step, int32_t count) {
    if (count <= 0) return;
    LayOutF64(output, start, step, count);
    InPlace(SineF64(record), output, count);
}

void CurveSegmentF64_24_Sse(const double* record, double* output, const double* input, int32_t count) {
    AtF64(SineF64(record), output, input, count);
}

KVEC_VECTORIZE_END

}  // namespace SimdKernels
