// Base build of the IIR section kernels: every stage in double precision,
// two samples per step for single sections, block matrices for cascades.
#include "dsp/simd/filters/IirSectionBuilds.h"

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

// Single-section run shared by the double and float kernels. The state is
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

// The eight fourth-order values of a pair live in the two section records:
// x1, x2 in the x places of A, x3, x4 in those of B; y1, y2 in the y places
// of A, y3, y4 in those of B.
inline void GatherPairState(const double* a, const double* b, double* g) {
    g[0] = a[1];
    g[1] = a[3];
    g[2] = b[1];
    g[3] = b[3];
    g[4] = a[0];
    g[5] = a[2];
    g[6] = b[0];
    g[7] = b[2];
}

inline void ScatterPairState(const double* g, double* a, double* b) {
    a[1] = g[0];
    a[3] = g[1];
    b[1] = g[2];
    b[3] = g[3];
    a[0] = g[4];
    a[2] = g[5];
    b[0] = g[6];
    b[2] = g[7];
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

struct DirectAccess {
    KBiquadFilter* sections;
    double* states;
    KBiquadFilter* Section(int i) const { return sections + i; }
    double* State(int i) const { return states + kBiquadStateSize * i; }
};

struct IndirectAccess {
    KBiquadFilter* const* sections;
    double* const* states;
    KBiquadFilter* Section(int i) const { return sections[i]; }
    double* State(int i) const { return states[i]; }
};

// One stage of a per-sample cascade: a single section or a fourth-order pair,
// its state copied into locals for the run.
struct Stage {
    const double* b = nullptr;  // single: C0..C4; pair: B0..B4
    const double* f = nullptr;  // pair only: F1..F4
    double* a = nullptr;        // state record (single) or first record (pair)
    double* second = nullptr;   // pair only: second record
    double g[8] = {};           // single: y1, x1, y2, x2; pair: x1..x4, y1..y4
    bool isPair = false;
};

inline double RunStage(Stage& s, double x) {
    if (s.isPair) return PairStep(s.b, s.f, s.g, x);
    const double* c = s.b;
    double* g = s.g;
    const double y = Limit(c[0] * x + c[2] * g[1] + c[4] * g[3] + c[1] * g[0] + c[3] * g[2]);
    g[3] = g[1];
    g[1] = x;
    g[2] = g[0];
    g[0] = y;
    return y;
}

// Up to four sections starting at `first`, per sample, from in to out.
template <typename Access>
void CascadeGroup(const Access& access, int first, int n, const float* in, float* out, int32_t count, bool pair) {
    if (n == 1) {
        IirSection02_Sse(access.Section(first), access.State(first), in, out, count);
        return;
    }
    Stage stages[4];
    int stageCount = 0;
    int i = 0;
    while (i < n) {
        Stage& s = stages[stageCount++];
        KBiquadFilter* section = access.Section(first + i);
        if (pair && i + 1 < n) {
            KBiquadFilter* next = access.Section(first + i + 1);
            double* stateA = access.State(first + i);
            double* stateB = access.State(first + i + 1);
            KBiquadPairState* ps = section->PrepareSectionPair(next, stateA, stateB);
            s.isPair = true;
            s.b = ps->b;
            s.f = ps->f;
            s.a = stateA;
            s.second = stateB;
            GatherPairState(stateA, stateB, s.g);
            i += 2;
        } else {
            s.b = section->c;
            s.a = access.State(first + i);
            std::memcpy(s.g, s.a, kBiquadStateSize * sizeof(double));
            i += 1;
        }
    }
    for (int k = 0; k < count; ++k) {
        double v = static_cast<double>(in[k]);
        for (int j = 0; j < stageCount; ++j) v = RunStage(stages[j], v);
        out[k] = static_cast<float>(v);
    }
    for (int j = 0; j < stageCount; ++j) {
        Stage& s = stages[j];
        if (s.isPair) {
            ScatterPairState(s.g, s.a, s.second);
        } else {
            std::memcpy(s.a, s.g, kBiquadStateSize * sizeof(double));
        }
    }
}

template <typename Access>
void CascadeSamples(const Access& access, int32_t sectionCount, const float* in, float* out, int32_t count,
                    uint8_t pairFlag) {
    if (count <= 0 || sectionCount < 1) return;
    const bool pair = pairFlag != 0 && access.Section(0)->pairAllowed != 0;
    int first = 0;
    const float* source = in;
    while (first < sectionCount) {
        const int n = sectionCount - first < 4 ? sectionCount - first : 4;
        CascadeGroup(access, first, n, source, out, count, pair);
        source = out;
        first += n;
    }
}

constexpr int kChunk = 256;

template <typename Access>
void CascadeBlock(const Access& access, int32_t sectionCount, const float* in, float* out, int32_t count,
                  uint8_t pairFlag) {
    if (count <= 0) return;
    if (sectionCount <= 0) {
        if (in != out) std::memmove(out, in, static_cast<std::size_t>(count) * sizeof(float));
        return;
    }
    const bool pair = pairFlag != 0 && access.Section(0)->pairAllowed != 0;
    int done = 0;
    if (count >= 8) {
        const int main = count & ~3;
        alignas(32) double buffers[2][kChunk];
        for (int pos = 0; pos < main; pos += kChunk) {
            const int chunk = main - pos < kChunk ? main - pos : kChunk;
            for (int k = 0; k < chunk; ++k) buffers[0][k] = static_cast<double>(in[pos + k]);
            int cur = 0;
            int i = 0;
            if (pair) {
                for (; i + 1 < sectionCount; i += 2) {
                    double* stateA = access.State(i);
                    double* stateB = access.State(i + 1);
                    KBiquadPairState* ps = access.Section(i)->PrepareSectionPair(access.Section(i + 1), stateA, stateB);
                    std::memcpy(buffers[cur ^ 1], buffers[cur], static_cast<std::size_t>(chunk) * sizeof(double));
                    cur ^= 1;
                    double g[8];
                    GatherPairState(stateA, stateB, g);
                    IirSection05_Sse(ps, g, buffers[cur], chunk);
                    ScatterPairState(g, stateA, stateB);
                }
            }
            for (; i < sectionCount; ++i) {
                IirSection01_Sse(access.Section(i), access.State(i), buffers[cur], buffers[cur ^ 1], chunk);
                cur ^= 1;
            }
            for (int k = 0; k < chunk; ++k) out[pos + k] = static_cast<float>(buffers[cur][k]);
        }
        done = main;
    }
    CascadeSamples(access, sectionCount, in + done, out + done, count - done, pair ? 1 : 0);
}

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
    RunSection(section->c, state, in, out, count);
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
    CascadeBlock(DirectAccess{sections, states}, sectionCount, in, out, count, pair);
}

void IirSection10_Sse(KBiquadFilter* const* sections, double* const* states, int32_t sectionCount, const float* in,
                      float* out, int32_t count, uint8_t pair) {
    CascadeBlock(IndirectAccess{sections, states}, sectionCount, in, out, count, pair);
}

}  // namespace SimdKernels
