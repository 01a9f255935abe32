// Base build of the IIR section kernels: every stage in double precision,
// two samples per step for the double section and four (the float
// sections' quads, IirSectionChannelsBody.h) for the float one; the cascades run the shared
// cascade body over these kernels.
#include "dsp/simd/filters/IirSectionBuilds.h"

#include "dsp/simd/filters/IirCascadeBody.h"
#include "dsp/simd/filters/IirSectionChannelsBody.h"

#include <cmath>
#include <cstring>

#include "dsp/simd/filters/KBiquadFilter.h"

namespace SimdKernels {
namespace {

// The same operand order as the wide builds' minpd/maxpd: a NaN becomes the
// upper bound, so a NaN never stays in a section's history.
inline double Limit(double v) {
    const double upper = v < kIirOutputLimit ? v : kIirOutputLimit;
    return upper > -kIirOutputLimit ? upper : -kIirOutputLimit;
}

// The double section's run. The state is
// held in locals and written back once; two samples per step, the second
// computed from the limited first so that the limit holds at every position.
template <typename In, typename Out>
void RunSection(const double* c, double* state, const In* in, Out* out, int32_t count) {
    if (count <= 0) return;
    const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4];
    double y1 = state[0], x1 = state[1], y2 = state[2], x2 = state[3];
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const double xa = static_cast<double>(in[i]);
        const double xb = static_cast<double>(in[i + 1]);
        const double ya = Limit(c0 * xa + c2 * x1 + c4 * x2 + c1 * y1 + c3 * y2);
        const double yb = Limit(c0 * xb + c2 * xa + c4 * x1 + c1 * ya + c3 * y1);
        out[i] = static_cast<Out>(ya);
        out[i + 1] = static_cast<Out>(yb);
        x2 = xa;
        x1 = xb;
        y2 = ya;
        y1 = yb;
    }
    if (i < count) {
        const double x = static_cast<double>(in[i]);
        const double y = Limit(c0 * x + c2 * x1 + c4 * x2 + c1 * y1 + c3 * y2);
        out[i] = static_cast<Out>(y);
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

inline double PairStep(const double* b, const double* f, double* g, double x) {
    const double y = Limit(b[0] * x + b[1] * g[0] + b[2] * g[1] + b[3] * g[2] + b[4] * g[3] + f[0] * g[4] +
                           f[1] * g[5] + f[2] * g[6] + f[3] * g[7]);
    g[3] = g[2];
    g[2] = g[1];
    g[1] = g[0];
    g[0] = x;
    g[7] = g[6];
    g[6] = g[5];
    g[5] = g[4];
    g[4] = y;
    return y;
}

// The base build's policy for the cascade body: the sample steps above and
// the base block kernels called directly.
struct BasePolicy {
    static double Biquad(const double* c, double x, double y1, double x1, double y2, double x2) {
        return Limit(c[0] * x + c[2] * x1 + c[4] * x2 + c[1] * y1 + c[3] * y2);
    }
    static double PairSample(const double* b, const double* f, double* g, double x) { return PairStep(b, f, g, x); }
    static void Section(KBiquadFilter* s, double* state, const double* in, double* out, int32_t n) {
        IirSection01_Sse(s, state, in, out, n);
    }
    static void SectionF32(KBiquadFilter* s, double* state, const float* in, float* out, int32_t n) {
        IirSection02_Sse(s, state, in, out, n);
    }
    static void Pair(KBiquadPairState* p, double* state, double* data, int32_t n) {
        IirSection05_Sse(p, state, data, n);
    }
    static void Widen(const float* in, double* out, int32_t n) {
        for (int32_t k = 0; k < n; ++k) out[k] = static_cast<double>(in[k]);
    }
    static void Narrow(const double* in, float* out, int32_t n) {
        for (int32_t k = 0; k < n; ++k) out[k] = static_cast<float>(in[k]);
    }
};

}  // namespace

namespace detail {
void CallSectionBlockMatrix(KBiquadFilter* section) { IirSectionBlockMatrix(section); }
void CallPairBlockMatrix(KBiquadPairState* pair) { IirPairBlockMatrix(pair); }
void CallSection(KBiquadFilter* section, double* state, const double* input, double* output, int32_t count) {
    IirProcessSection(section, state, input, output, count);
}
void CallSectionF32(KBiquadFilter* section, double* state, const float* input, float* output, int32_t count) {
    IirProcessSectionF32(section, state, input, output, count);
}
void CallPair(KBiquadPairState* pair, double* state, double* buffer, int32_t count) {
    IirProcessPair(pair, state, buffer, count);
}
}  // namespace detail

void IirSection01_Sse(KBiquadFilter* section, double* state, const double* in, double* out, int32_t count) {
    RunSection(section->c, state, in, out, count);
}

void IirSection02_Sse(KBiquadFilter* section, double* state, const float* in, float* out, int32_t count) {
    iirquad::RunOne<iirquad::Sse2Quad<BasePolicy>>(section->c, state, in, out, count);
}

void IirSection03_Sse(KBiquadFilter* section, double* state, const float* in, float* out, int32_t count,
                      double amount) {
    if (count <= 0) return;
    const double* c = section->c;
    double y1 = state[0], x1 = state[1], y2 = state[2], x2 = state[3];
    for (int i = 0; i < count; ++i) {
        const double x = static_cast<double>(in[i]);
        const double v = Limit(c[0] * x + c[2] * x1 + c[4] * x2 + c[1] * y1 + c[3] * y2);
        out[i] = static_cast<float>(v);
        // Odd polynomial close to tanh, continuous at 2.65.
        const double t = std::fabs(v);
        double r;
        if (t >= 2.65) {
            r = 0.016643047382363805 * t + 0.9461024711289657;
        } else {
            const double t2 = t * t;
            r = ((0.006991251452063807 * t2 - 0.07531478194505326 * t + 0.3059115174837643) * t2 -
                 0.5168815521901706 * t + 0.04239076087833382) *
                    t2 +
                0.9987566805102688 * t;
        }
        const double s = std::copysign(r, v);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = v + amount * (s - v);
    }
    state[0] = y1;
    state[1] = x1;
    state[2] = y2;
    state[3] = x2;
}

double IirSection04_Sse(float* out, const float* in, int32_t count, double gain, double feedback, double state) {
    if (count <= 0) return state;
    const double g = gain, a = feedback;
    const double ag = a * g, a2 = a * a;
    double y = state;
    int i = 0;
    for (; i + 1 < count; i += 2) {
        const double x0 = static_cast<double>(in[i]);
        const double x1 = static_cast<double>(in[i + 1]);
        const double ya = g * x0 + a * y;
        const double yb = ag * x0 + g * x1 + a2 * y;
        out[i] = static_cast<float>(ya);
        out[i + 1] = static_cast<float>(yb);
        y = yb;
    }
    if (i < count) {
        y = g * static_cast<double>(in[i]) + a * y;
        out[i] = static_cast<float>(y);
    }
    return y;
}

void IirSection05_Sse(KBiquadPairState* pair, double* state, double* buffer, int32_t count) {
    if (count <= 0) return;
    double g[8];
    std::memcpy(g, state, sizeof(g));
    const double* b = pair->b;
    const double* f = pair->f;
    for (int i = 0; i < count; ++i) buffer[i] = PairStep(b, f, g, buffer[i]);
    std::memcpy(state, g, sizeof(g));
}

void IirSection06_Sse(KBiquadPairState* pair, const KBiquadFilter* first, const KBiquadFilter* second) {
    const double* c = first->c;
    const double* d = second->c;
    const double p1 = c[1], p2 = c[3], q1 = d[1], q2 = d[3];
    pair->b[0] = c[0] * d[0];
    pair->b[1] = c[0] * d[2] + d[0] * c[2];
    pair->b[2] = c[0] * d[4] + d[0] * c[4] + c[2] * d[2];
    pair->b[3] = d[2] * c[4] + c[2] * d[4];
    pair->b[4] = c[4] * d[4];
    pair->f[0] = p1 + q1;
    pair->f[1] = p2 + q2 - p1 * q1;
    pair->f[2] = -(p1 * q2 + q1 * p2);
    pair->f[3] = -p2 * q2;
    pair->changed = 1;
}

void IirSection07_Sse(KBiquadFilter* section) {
    const double c1 = section->c[1], c3 = section->c[3];
    const double h0 = 1.0;
    const double h1 = c1;
    const double h2 = c1 * c1 + c3;
    const double h3 = c1 * c1 * c1 + 2.0 * c1 * c3;
    const double h4 = c1 * c1 * c1 * c1 + 3.0 * c1 * c1 * c3 + c3 * c3;
    const double rows[24] = {
        c3 * h0, c3 * h1, c3 * h2, c3 * h3,  // y[n-2]
        h1,      h2,      h3,      h4,       // y[n-1]
        h0,      h1,      h2,      h3,       // v[n]
        0.0,     h0,      h1,      h2,       // v[n+1]
        0.0,     0.0,     h0,      h1,       // v[n+2]
        0.0,     0.0,     0.0,     h0,       // v[n+3]
    };
    double* matrix = section->BlockMatrixStorage();
    std::memcpy(matrix, rows, sizeof(rows));
    section->blockMatrix = matrix;
    section->changed = 0;
}

void IirSection08_Sse(KBiquadPairState* pair) {
    // Row r: the weights of one value in y[n] ... y[n+3], found by running the
    // recursion over four samples with that value 1 and every other value 0.
    // Values: x[n-1..n-4], x[n..n+3], y[n-1..n-4].
    double* matrix = pair->blockMatrixArea;
    for (int r = 0; r < 12; ++r) {
        double x[8] = {};  // x[n-4] ... x[n+3] at 0 ... 7
        double y[8] = {};  // y[n-4] ... y[n+3] at 0 ... 7
        if (r < 4) {
            x[3 - r] = 1.0;
        } else if (r < 8) {
            x[4 + (r - 4)] = 1.0;
        } else {
            y[3 - (r - 8)] = 1.0;
        }
        for (int k = 0; k < 4; ++k) {
            const int t = 4 + k;
            double v = 0.0;
            for (int j = 0; j <= 4; ++j) v += pair->b[j] * x[t - j];
            for (int j = 1; j <= 4; ++j) v += pair->f[j - 1] * y[t - j];
            y[t] = v;
            matrix[4 * r + k] = v;
        }
    }
    pair->blockMatrix = matrix;
    pair->changed = 0;
}

void IirSection09_Sse(KBiquadFilter* sections, double* states, int32_t sectionCount, const float* in, float* out,
                      int32_t count, uint8_t pair) {
    iircascade::Cascade<BasePolicy>(iircascade::DirectAccess<BasePolicy>{sections, states}, sectionCount, in, out,
                                    count, pair);
}

void IirSection10_Sse(KBiquadFilter* const* sections, double* const* states, int32_t sectionCount, const float* in,
                      float* out, int32_t count, uint8_t pair) {
    iircascade::Cascade<BasePolicy>(iircascade::IndirectAccess<BasePolicy>{sections, states}, sectionCount, in, out,
                                    count, pair);
}

}  // namespace SimdKernels
