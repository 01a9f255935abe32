#include "dsp/eq/processing/KEqGroupRunner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <emmintrin.h>

#include "core/math/KDecibels.h"
#include "dsp/eq/processing/KEqGroupStates.h"
#include "dsp/simd/filters/IirSectionKernels.h"

namespace KEqGroupRunner {

namespace {

// Samples whose coefficients are designed together before the channels run
// through them (a bounded stack block).
constexpr int32_t kDesignRun = 64;

// The coefficients of DesignCookbook for one amplitude factor, the same
// expressions in the same order, so that the values are identical to a
// per-sample redesign; type 1 goes through DesignCookbook itself.
struct Coefficients {
    double c0[kDesignRun];
    double c1[kDesignRun];
    double c2[kDesignRun];
    double c3[kDesignRun];
    double c4[kDesignRun];
};

// Always a whole run (the caller pads), so that the loops have a fixed count
// and vectorise.
void Design(KBiquadFilter& biquad, const float* amplitude, Coefficients& k) {
    constexpr int32_t count = kDesignRun;
    const double cw = biquad.cosW0;
    const double al = biquad.alpha;
    switch (biquad.type) {
    case 0:
        for (int32_t i = 0; i < count; ++i) {
            const double A = amplitude[i];
            const double a0 = 1.0 + al / A;
            k.c0[i] = (1.0 + al * A) / a0;
            // (2 cos w0) / a0 is exactly the negated (-2 cos w0) / a0: one
            // division less, the same bits.
            k.c2[i] = (-2.0 * cw) / a0;
            k.c1[i] = -k.c2[i];
            k.c3[i] = -(1.0 - al / A) / a0;
            k.c4[i] = (1.0 - al * A) / a0;
        }
        return;
    case 2:
        for (int32_t i = 0; i < count; ++i) {
            const double A = amplitude[i];
            const double beta = 2.0 * std::sqrt(A) * al;
            const double a0 = (A + 1.0) + (A - 1.0) * cw + beta;
            k.c0[i] = A * ((A + 1.0) - (A - 1.0) * cw + beta) / a0;
            k.c1[i] = -(-2.0 * ((A - 1.0) + (A + 1.0) * cw)) / a0;
            k.c2[i] = 2.0 * A * ((A - 1.0) - (A + 1.0) * cw) / a0;
            k.c3[i] = -((A + 1.0) + (A - 1.0) * cw - beta) / a0;
            k.c4[i] = A * ((A + 1.0) - (A - 1.0) * cw - beta) / a0;
        }
        return;
    case 3:
        for (int32_t i = 0; i < count; ++i) {
            const double A = amplitude[i];
            const double beta = 2.0 * std::sqrt(A) * al;
            const double a0 = (A + 1.0) - (A - 1.0) * cw + beta;
            k.c0[i] = A * ((A + 1.0) + (A - 1.0) * cw + beta) / a0;
            k.c1[i] = -(2.0 * ((A - 1.0) - (A + 1.0) * cw)) / a0;
            k.c2[i] = -2.0 * A * ((A - 1.0) + (A + 1.0) * cw) / a0;
            k.c3[i] = -((A + 1.0) - (A - 1.0) * cw - beta) / a0;
            k.c4[i] = A * ((A + 1.0) + (A - 1.0) * cw - beta) / a0;
        }
        return;
    default:
        for (int32_t i = 0; i < count; ++i) {
            biquad.DesignCookbook(amplitude[i]);
            k.c0[i] = biquad.c[0];
            k.c1[i] = biquad.c[1];
            k.c2[i] = biquad.c[2];
            k.c3[i] = biquad.c[3];
            k.c4[i] = biquad.c[4];
        }
        return;
    }
}

// A biquad's state (y1, x1, y2, x2) held in locals while a loop runs.
struct Memory {
    double y1, x1, y2, x2;
    explicit Memory(const double* s) : y1(s[0]), x1(s[1]), y2(s[2]), x2(s[3]) {}
    void Save(double* s) const {
        s[0] = y1;
        s[1] = x1;
        s[2] = y2;
        s[3] = x2;
    }
    // One output, limited; the limited value is what the state keeps.
    float Step(double c0, double c1, double c2, double c3, double c4, float in) {
        constexpr double kLimit = SimdKernels::kIirOutputLimit;
        const double x = in;
        const double y = std::clamp(c0 * x + c2 * x1 + c4 * x2 + c1 * y1 + c3 * y2, -kLimit, kLimit);
        y2 = y1;
        x2 = x1;
        y1 = y;
        x1 = x;
        return static_cast<float>(y);
    }
};

// One channel, its state held in locals, with one design per sample:
// coefficient j of sample i is k[j][i].
void RunChannelThrough(const double* const* k, double* state, float* buffer, int32_t count) {
    Memory m(state);
    for (int32_t i = 0; i < count; ++i) buffer[i] = m.Step(k[0][i], k[1][i], k[2][i], k[3][i], k[4][i], buffer[i]);
    m.Save(state);
}

// Two channels in one pass: their feedback chains are independent, so the
// processor overlaps them (coefficients as RunChannelThrough).
void RunPairThrough(const double* const* k, double* sa, double* sb, float* a, float* b, int32_t count) {
    Memory ma(sa);
    Memory mb(sb);
    const double* k0 = k[0];
    const double* k1 = k[1];
    const double* k2 = k[2];
    const double* k3 = k[3];
    const double* k4 = k[4];
    for (int32_t i = 0; i < count; ++i) {
        const double c0 = k0[i], c1 = k1[i], c2 = k2[i], c3 = k3[i], c4 = k4[i];
        a[i] = ma.Step(c0, c1, c2, c3, c4, a[i]);
        b[i] = mb.Step(c0, c1, c2, c3, c4, b[i]);
    }
    ma.Save(sa);
    mb.Save(sb);
}

// Two samples' coefficients of Design, i and i + 1, with the same
// operations in the same order on two lanes (the same bits as Design).
template <int32_t kType>
inline void DesignTwo(double cw, double al, const float* amplitude, int32_t i, Coefficients& k) {
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d vcw = _mm_set1_pd(cw);
    const __m128d val = _mm_set1_pd(al);
    const __m128d A = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(amplitude + i))));
    __m128d c0, c1, c2, c3, c4;
    if constexpr (kType == 0) {
        const __m128d r = _mm_div_pd(val, A);
        const __m128d a0 = _mm_add_pd(one, r);
        const __m128d p = _mm_mul_pd(val, A);
        c0 = _mm_div_pd(_mm_add_pd(one, p), a0);
        c2 = _mm_div_pd(_mm_set1_pd(-2.0 * cw), a0);
        c1 = _mm_xor_pd(c2, sign);
        c3 = _mm_div_pd(_mm_xor_pd(_mm_sub_pd(one, r), sign), a0);
        c4 = _mm_div_pd(_mm_sub_pd(one, p), a0);
    } else {
        const __m128d two = _mm_set1_pd(2.0);
        const __m128d beta = _mm_mul_pd(_mm_mul_pd(two, _mm_sqrt_pd(A)), val);
        const __m128d ap1 = _mm_add_pd(A, one);
        const __m128d am1 = _mm_sub_pd(A, one);
        const __m128d t = _mm_mul_pd(am1, vcw);
        const __m128d u = _mm_mul_pd(ap1, vcw);
        if constexpr (kType == 2) {
            const __m128d a0 = _mm_add_pd(_mm_add_pd(ap1, t), beta);
            c0 = _mm_div_pd(_mm_mul_pd(A, _mm_add_pd(_mm_sub_pd(ap1, t), beta)), a0);
            c1 = _mm_div_pd(_mm_xor_pd(_mm_mul_pd(_mm_set1_pd(-2.0), _mm_add_pd(am1, u)), sign), a0);
            c2 = _mm_div_pd(_mm_mul_pd(_mm_mul_pd(two, A), _mm_sub_pd(am1, u)), a0);
            c3 = _mm_div_pd(_mm_xor_pd(_mm_sub_pd(_mm_add_pd(ap1, t), beta), sign), a0);
            c4 = _mm_div_pd(_mm_mul_pd(A, _mm_sub_pd(_mm_sub_pd(ap1, t), beta)), a0);
        } else {
            const __m128d a0 = _mm_add_pd(_mm_sub_pd(ap1, t), beta);
            c0 = _mm_div_pd(_mm_mul_pd(A, _mm_add_pd(_mm_add_pd(ap1, t), beta)), a0);
            c1 = _mm_div_pd(_mm_xor_pd(_mm_mul_pd(two, _mm_sub_pd(am1, u)), sign), a0);
            c2 = _mm_div_pd(_mm_mul_pd(_mm_mul_pd(_mm_set1_pd(-2.0), A), _mm_add_pd(am1, u)), a0);
            c3 = _mm_div_pd(_mm_xor_pd(_mm_sub_pd(_mm_sub_pd(ap1, t), beta), sign), a0);
            c4 = _mm_div_pd(_mm_mul_pd(A, _mm_sub_pd(_mm_add_pd(ap1, t), beta)), a0);
        }
    }
    _mm_storeu_pd(k.c0 + i, c0);
    _mm_storeu_pd(k.c1 + i, c1);
    _mm_storeu_pd(k.c2 + i, c2);
    _mm_storeu_pd(k.c3 + i, c3);
    _mm_storeu_pd(k.c4 + i, c4);
}

// One or two channels through a whole run of per-sample coefficients (cur)
// while the next run's coefficients are designed two samples per step: the
// feedback chains wait on their latency, the divisions of the design fill
// that time.
template <int32_t kType, bool kPair>
void RunDesigning(const Coefficients& cur, Coefficients& next, double cw, double al, const float* nextAmplitude,
                  double* sa, double* sb, float* a, float* b) {
    Memory ma(sa);
    Memory mb(kPair ? sb : sa);
    for (int32_t i = 0; i < kDesignRun; i += 2) {
        DesignTwo<kType>(cw, al, nextAmplitude, i, next);
        for (int32_t j = i; j < i + 2; ++j) {
            const double c0 = cur.c0[j], c1 = cur.c1[j], c2 = cur.c2[j], c3 = cur.c3[j], c4 = cur.c4[j];
            a[j] = ma.Step(c0, c1, c2, c3, c4, a[j]);
            if constexpr (kPair) b[j] = mb.Step(c0, c1, c2, c3, c4, b[j]);
        }
    }
    ma.Save(sa);
    if constexpr (kPair) mb.Save(sb);
}

template <int32_t kType>
void RunDesigningChannels(const Coefficients& cur, Coefficients& next, double cw, double al, const float* nextAmplitude,
                          KEqGroupStates* const* states, int32_t f, float* const* buffers, int32_t start,
                          int32_t channels) {
    if (channels >= 2)
        RunDesigning<kType, true>(cur, next, cw, al, nextAmplitude, states[0]->State(f), states[1]->State(f),
                                  buffers[0] + start, buffers[1] + start);
    else
        RunDesigning<kType, false>(cur, next, cw, al, nextAmplitude, states[0]->State(f), nullptr, buffers[0] + start,
                                   nullptr);
    const double* const perSample[5] = {cur.c0, cur.c1, cur.c2, cur.c3, cur.c4};
    int32_t c = 2;
    for (; c + 1 < channels; c += 2)
        RunPairThrough(perSample, states[c]->State(f), states[c + 1]->State(f), buffers[c] + start,
                       buffers[c + 1] + start, kDesignRun);
    if (c < channels) RunChannelThrough(perSample, states[c]->State(f), buffers[c] + start, kDesignRun);
}

// Every channel through the coefficients k, one design per sample.
void RunChannelsPerSample(const double* const* k, KEqGroupStates* const* states, int32_t f, float* const* buffers,
                          int32_t start, int32_t count, int32_t channels) {
    int32_t c = 0;
    for (; c + 1 < channels; c += 2)
        RunPairThrough(k, states[c]->State(f), states[c + 1]->State(f), buffers[c] + start, buffers[c + 1] + start,
                       count);
    if (c < channels) RunChannelThrough(k, states[c]->State(f), buffers[c] + start, count);
}

// Every channel in place through biquad f's fixed design, a vector lane per
// channel: the section kernel does the same operations in the same order as
// a channel alone, without the limit on the feedback path.
void RunChannelsFixed(KBiquadFilter& biquad, KEqGroupStates* const* states, int32_t f, float* const* buffers,
                      int32_t start, int32_t count, int32_t channels) {
    constexpr int32_t kGroup = 8;
    double* group[kGroup] = {};
    float* io[kGroup] = {};
    for (int32_t first = 0; first < channels; first += kGroup) {
        const int32_t m = std::min(kGroup, channels - first);
        for (int32_t k = 0; k < m; ++k) {
            group[k] = states[first + k]->State(f);
            io[k] = buffers[first + k] + start;
        }
        SimdKernels::IirProcessSectionChannelsF32(&biquad, group, io, io, m, count);
    }
}

bool HoldsStill(const float* amplitude, int32_t count) {
    for (int32_t i = 1; i < count; ++i)
        if (amplitude[i] != amplitude[0]) return false;
    return true;
}

// Biquad f redesigned for every sample's amplitude factor and run over every
// channel; the biquad keeps the last sample's design. A run whose factor
// holds still (a detector below its threshold, or a gain at its limit) is
// designed once: the same design every sample would get.
void RunFollowing(KBiquadFilter& biquad, KEqGroupStates* const* states, int32_t f, float* const* buffers,
                  int32_t frames, int32_t channels, const float* amplitude) {
    Coefficients buffersA;
    Coefficients buffersB;
    Coefficients* cur = &buffersA;
    Coefficients* next = &buffersB;
    const int32_t type = biquad.type;
    const bool fusable = type == 0 || type == 2 || type == 3;
    float run[kDesignRun];
    // The first run's design; later runs are designed while the one before
    // them runs, when that one is whole and moving.
    bool designed = false;
    for (int32_t start = 0; start < frames; start += kDesignRun) {
        const int32_t m = std::min(kDesignRun, frames - start);
        if (HoldsStill(amplitude + start, m)) {
            biquad.DesignCookbook(amplitude[start]);
            RunChannelsFixed(biquad, states, f, buffers, start, m, channels);
            designed = false;
            continue;
        }
        if (!designed) {
            for (int32_t i = 0; i < kDesignRun; ++i) run[i] = i < m ? amplitude[start + i] : 1.0f;
            Design(biquad, run, *cur);
        }
        const int32_t nextStart = start + kDesignRun;
        const int32_t nextCount = std::min(kDesignRun, frames - nextStart);
        designed = fusable && m == kDesignRun && nextCount > 0 && !HoldsStill(amplitude + nextStart, nextCount);
        if (designed) {
            for (int32_t i = 0; i < kDesignRun; ++i) run[i] = i < nextCount ? amplitude[nextStart + i] : 1.0f;
            const double cw = biquad.cosW0;
            const double al = biquad.alpha;
            if (type == 0)
                RunDesigningChannels<0>(*cur, *next, cw, al, run, states, f, buffers, start, channels);
            else if (type == 2)
                RunDesigningChannels<2>(*cur, *next, cw, al, run, states, f, buffers, start, channels);
            else
                RunDesigningChannels<3>(*cur, *next, cw, al, run, states, f, buffers, start, channels);
            std::swap(cur, next);
            continue;
        }
        const double* const perSample[5] = {cur->c0, cur->c1, cur->c2, cur->c3, cur->c4};
        RunChannelsPerSample(perSample, states, f, buffers, start, m, channels);
    }
    biquad.DesignCookbook(amplitude[frames - 1]);
}

}  // namespace

void Run(KEqFilterGroup& group, KEqGroupStates& states, const float* input, float* output, int32_t frames) {
    const int32_t n = group.Count();
    states.Prepare(n);
    if (n == 0 || frames <= 0) return;
    for (int32_t f = 0; f < n; ++f)
        SimdKernels::IirProcessSectionF32(&group.sections[static_cast<size_t>(f)], states.State(f),
                                          f == 0 ? input : output, output, frames);
}

void RunWithGain(KEqFilterGroup& group, KEqGroupStates* const* states, float* const* buffers, int32_t frames,
                 int32_t channels, const float* gainDb, float* scratch) {
    const int32_t n = group.Count();
    for (int32_t c = 0; c < channels; ++c) states[c]->Prepare(n);
    if (n == 0 || frames <= 0) return;
    // The factors in scratch belong to this k; biquads of the same weight
    // share them.
    bool haveFactors = false;
    float factorsK = 0.0f;
    for (int32_t f = 0; f < n; ++f) {
        KBiquadFilter& biquad = group.sections[static_cast<size_t>(f)];
        const double w = f < static_cast<int32_t>(group.weights.size()) ? group.weights[static_cast<size_t>(f)] : 0.0;
        if (!IsGainBearingBiquad(biquad.type) || w == 0.0) {
            for (int32_t c = 0; c < channels; ++c)
                SimdKernels::IirProcessSectionF32(&biquad, states[c]->State(f), buffers[c], buffers[c], frames);
            continue;
        }
        const float k = static_cast<float>(static_cast<double>(static_cast<float>(w * 0.5)) * kNeperPerDecibel);
        if (!haveFactors || k != factorsK) {
            // A gain that holds still needs no new exponential.
            scratch[0] = std::exp(gainDb[0] * k);
            for (int32_t i = 1; i < frames; ++i)
                scratch[i] = gainDb[i] == gainDb[i - 1] ? scratch[i - 1] : std::exp(gainDb[i] * k);
            haveFactors = true;
            factorsK = k;
        }
        RunFollowing(biquad, states, f, buffers, frames, channels, scratch);
    }
}

}  // namespace KEqGroupRunner
