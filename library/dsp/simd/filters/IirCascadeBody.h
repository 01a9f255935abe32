#pragma once
// The cascade kernels (slots 153 and 154) written once over a policy type P
// that each build file defines in its own unnamed namespace, so that every
// instantiation belongs to one build file (no code compiled for a wide
// instruction set can stand in for another build's). P provides:
//   Biquad(c, x, y1, x1, y2, x2)   one limited biquad sample;
//   PairSample(b, f, g, x)         one limited fourth-order sample, g = x1..x4,
//                                  y1..y4 shifted on;
//   Section, SectionF32, Pair      the build's slots 145, 146 and 149;
//   Widen(in, out, n), Narrow(in, out, n)  float <-> double, n a multiple of 4.
//
// Long blocks run in 256-sample double chunks, section after section (or
// pair after pair) through the block kernels; the rest, and short calls,
// sample by sample in groups of up to four sections, with the same pairs
// (0 and 1, 2 and 3, ...) and the same history layout, so a history carries
// on whichever path the next call takes.
#include <cstdint>
#include <cstring>

#include "dsp/simd/filters/KBiquadFilter.h"

namespace SimdKernels::iircascade {

template <class P>
struct DirectAccess {
    KBiquadFilter* sections;
    double* states;
    KBiquadFilter* Section(int i) const { return sections + i; }
    double* State(int i) const { return states + kBiquadStateSize * i; }
};

template <class P>
struct IndirectAccess {
    KBiquadFilter* const* sections;
    double* const* states;
    KBiquadFilter* Section(int i) const { return sections[i]; }
    double* State(int i) const { return states[i]; }
};

// A pair's eight fourth-order values in its two records: x1, x2 in the x
// places of the first, x3, x4 in those of the second; the y values alike.
template <class P>
inline void GatherPair(const double* a, const double* b, double* g) {
    g[0] = a[1];
    g[1] = a[3];
    g[2] = b[1];
    g[3] = b[3];
    g[4] = a[0];
    g[5] = a[2];
    g[6] = b[0];
    g[7] = b[2];
}

template <class P>
inline void ScatterPair(const double* g, double* a, double* b) {
    a[1] = g[0];
    a[3] = g[1];
    b[1] = g[2];
    b[3] = g[3];
    a[0] = g[4];
    a[2] = g[5];
    b[0] = g[6];
    b[2] = g[7];
}

template <class P>
struct Stage {
    const double* b = nullptr;  // single: C0..C4; pair: B0..B4
    const double* f = nullptr;  // pair only
    double* a = nullptr;
    double* second = nullptr;
    double g[8] = {};  // single: y1, x1, y2, x2; pair: x1..x4, y1..y4
    bool isPair = false;
};

template <class P>
inline double RunStage(Stage<P>& s, double x) {
    if (s.isPair) return P::PairSample(s.b, s.f, s.g, x);
    double* g = s.g;
    const double y = P::Biquad(s.b, x, g[0], g[1], g[2], g[3]);
    g[3] = g[1];
    g[1] = x;
    g[2] = g[0];
    g[0] = y;
    return y;
}

// Up to four sections from `first`, sample by sample, from in to out.
template <class P, typename Access>
void CascadeGroup(const Access& access, int first, int n, const float* in, float* out, int32_t count, bool pair) {
    if (n == 1) {
        P::SectionF32(access.Section(first), access.State(first), in, out, count);
        return;
    }
    Stage<P> stages[4];
    int stageCount = 0;
    for (int i = 0; i < n;) {
        Stage<P>& s = stages[stageCount++];
        KBiquadFilter* section = access.Section(first + i);
        s.a = access.State(first + i);
        if (pair && i + 1 < n) {
            s.second = access.State(first + i + 1);
            KBiquadPairState* ps = section->PrepareSectionPair(access.Section(first + i + 1), s.a, s.second);
            s.isPair = true;
            s.b = ps->b;
            s.f = ps->f;
            GatherPair<P>(s.a, s.second, s.g);
            i += 2;
        } else {
            s.b = section->c;
            std::memcpy(s.g, s.a, kBiquadStateSize * sizeof(double));
            i += 1;
        }
    }
    for (int32_t k = 0; k < count; ++k) {
        double v = static_cast<double>(in[k]);
        for (int j = 0; j < stageCount; ++j) v = RunStage<P>(stages[j], v);
        out[k] = static_cast<float>(v);
    }
    for (int j = 0; j < stageCount; ++j) {
        Stage<P>& s = stages[j];
        if (s.isPair) {
            ScatterPair<P>(s.g, s.a, s.second);
        } else {
            std::memcpy(s.a, s.g, kBiquadStateSize * sizeof(double));
        }
    }
}

template <class P, typename Access>
void CascadeSamples(const Access& access, int32_t sectionCount, const float* in, float* out, int32_t count, bool pair) {
    if (count <= 0 || sectionCount < 1) return;
    const float* source = in;
    for (int first = 0; first < sectionCount; first += 4) {
        const int n = sectionCount - first < 4 ? sectionCount - first : 4;
        CascadeGroup<P>(access, first, n, source, out, count, pair);
        source = out;
    }
}

template <class P, typename Access>
void Cascade(const Access& access, int32_t sectionCount, const float* in, float* out, int32_t count, uint8_t pairFlag) {
    constexpr int kChunk = 256;
    if (count <= 0) return;
    if (sectionCount <= 0) {
        if (in != out) std::memmove(out, in, static_cast<std::size_t>(count) * sizeof(float));
        return;
    }
    const bool pair = pairFlag != 0 && access.Section(0)->pairAllowed != 0;
    int32_t done = 0;
    if (count >= 8) {
        const int32_t main = count & ~3;
        alignas(32) double buffers[2][kChunk];
        for (int32_t pos = 0; pos < main; pos += kChunk) {
            const int32_t chunk = main - pos < kChunk ? main - pos : kChunk;
            P::Widen(in + pos, buffers[0], chunk);
            int cur = 0;
            int i = 0;
            if (pair) {
                for (; i + 1 < sectionCount; i += 2) {
                    double* stateA = access.State(i);
                    double* stateB = access.State(i + 1);
                    KBiquadPairState* ps = access.Section(i)->PrepareSectionPair(access.Section(i + 1), stateA, stateB);
                    double g[8];
                    GatherPair<P>(stateA, stateB, g);
                    P::Pair(ps, g, buffers[cur], chunk);
                    ScatterPair<P>(g, stateA, stateB);
                }
            }
            for (; i < sectionCount; ++i) {
                P::Section(access.Section(i), access.State(i), buffers[cur], buffers[cur ^ 1], chunk);
                cur ^= 1;
            }
            P::Narrow(buffers[cur], out + pos, chunk);
        }
        done = main;
    }
    CascadeSamples<P>(access, sectionCount, in + done, out + done, count - done, pair);
}

}  // namespace SimdKernels::iircascade
