#pragma once
// The bodies of the moving sum's run (VectorF32_66), written once as
// templates over a tag type of each build file's unnamed namespace: the base
// build instantiates the two-lane body, the AVX2 and AVX-512 builds the
// four-lane one. Private to the kernel library's build files.
//
// The running sum s[k] = (s[k-1] - old[k]) + x[k] is one chain of two
// dependent additions per sample. A group of samples is guessed at once
// from the start value and the prefix sums of x - old (the same values
// whenever the additions are exact, as they nearly always are for the
// powers a detector feeds in), then checked: each guess must be what the
// sample step, computed with the same operations, gives from the guess
// before it. The chain is then one addition per group. At the first sample
// whose guess fails, the checked step's value is the true sum there (it
// came from a right guess); the run goes on from the next sample, so every
// sum is the sample-by-sample one bit for bit, whatever the values.
//
// The average's last step is m = fl(sum) * gain, then m < 0 ? 0 : m (NaN
// and -0 pass): maxps with 0 first gives its second operand unless the
// first is greater, which is that rule.
#include <immintrin.h>

#include <cstdint>

namespace SimdKernels::movingsum {

template <class Tag>
inline float Raise(float v, float gain) {
    const float m = v * gain;
    return m < 0.0f ? 0.0f : m;
}

// The samples the guesses could not carry: one at a time from start to end.
template <class Tag>
double Steps(float* output, float* ring, const float* input, int32_t start, int32_t end, double s, float gain) {
    for (int32_t k = start; k < end; ++k) {
        const float v = input[k];
        const float old = ring[k];
        ring[k] = v;
        s = (s - static_cast<double>(old)) + static_cast<double>(v);
        output[k] = Raise<Tag>(static_cast<float>(s), gain);
    }
    return s;
}

// Samples 0 ... good of a group whose guess failed at sample good (the
// ones before it right, the step there the true sum): stored one by one,
// as the later samples of the group are read again from the input, which
// the output may be. Returns the sum at sample good.
template <class Tag>
double TakeUpTo(float* output, float* ring, const float* freshLanes, const float* averageLanes, const double* sums,
                int32_t good, float gain) {
    for (int32_t j = 0; j <= good; ++j) {
        ring[j] = freshLanes[j];
        output[j] = Raise<Tag>(averageLanes[j], gain);
    }
    return sums[good];
}

// Bit 2k + 1 and 2k set when the two halves of double k match: the double
// is then bit for bit the same (a -0 is not +0 here, a NaN only its own
// pattern).
template <class Tag>
inline int SameHalves(__m128d a, __m128d b) {
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castpd_si128(a), _mm_castpd_si128(b))));
}

// Two double lanes, four samples a group.
template <class Tag>
double RunTwoLanes(float* output, float* ring, const float* input, int32_t count, double sum, float gain) {
    if (count <= 0) return sum;
    const __m128 gains = _mm_set1_ps(gain);
    double s = sum;
    int32_t k = 0;
    // The four samples are read before any output is written, so the
    // output may be the input.
    while (k + 4 <= count) {
        const __m128 fresh = _mm_loadu_ps(input + k);
        const __m128 old = _mm_loadu_ps(ring + k);
        const __m128d f01 = _mm_cvtps_pd(fresh), f23 = _mm_cvtps_pd(_mm_movehl_ps(fresh, fresh));
        const __m128d o01 = _mm_cvtps_pd(old), o23 = _mm_cvtps_pd(_mm_movehl_ps(old, old));
        const __m128d start = _mm_set1_pd(s);
        // Guesses: s + d0, s + (d0 + d1), s + ((d0 + d1) + d2), s + ((d0 + d1) + (d2 + d3)).
        const __m128d d01 = _mm_sub_pd(f01, o01), d23 = _mm_sub_pd(f23, o23);
        const __m128d p01 = _mm_add_pd(d01, _mm_unpacklo_pd(_mm_setzero_pd(), d01));
        __m128d p23 = _mm_add_pd(d23, _mm_unpacklo_pd(_mm_setzero_pd(), d23));
        p23 = _mm_add_pd(p23, _mm_unpackhi_pd(p01, p01));
        const __m128d t01 = _mm_add_pd(start, p01), t23 = _mm_add_pd(start, p23);
        // The step from each guess's predecessor, as the sample loop takes it.
        const __m128d before01 = _mm_unpacklo_pd(start, t01);  // s, t0
        const __m128d before23 = _mm_shuffle_pd(t01, t23, 1);  // t1, t2
        const __m128d u01 = _mm_add_pd(_mm_sub_pd(before01, o01), f01);
        const __m128d u23 = _mm_add_pd(_mm_sub_pd(before23, o23), f23);
        const int same = SameHalves<Tag>(u01, t01) | (SameHalves<Tag>(u23, t23) << 4);
        const __m128 averages = _mm_movelh_ps(_mm_cvtpd_ps(u01), _mm_cvtpd_ps(u23));
        if (same == 0xFF) [[likely]] {
            _mm_storeu_ps(ring + k, fresh);
            _mm_storeu_ps(output + k, _mm_max_ps(_mm_setzero_ps(), _mm_mul_ps(averages, gains)));
            // The guess, equal to the step here, carries the chain.
            s = _mm_cvtsd_f64(_mm_unpackhi_pd(t23, t23));
            k += 4;
            continue;
        }
        const int matched = same & (same >> 1) & 0x55;
        const int good = __builtin_ctz(~matched & 0x55) / 2;
        alignas(16) float freshLanes[4], averageLanes[4];
        alignas(16) double sums[4];
        _mm_store_ps(freshLanes, fresh);
        _mm_store_ps(averageLanes, averages);
        _mm_store_pd(sums, u01);
        _mm_store_pd(sums + 2, u23);
        s = TakeUpTo<Tag>(output + k, ring + k, freshLanes, averageLanes, sums, good, gain);
        k += good + 1;
    }
    return Steps<Tag>(output, ring, input, k, count, s, gain);
}

#if defined(__AVX2__)
// [first lane 0, v0, v1, v2].
template <class Tag>
inline __m256d ShiftUp(__m256d v, __m256d first) {
    return _mm256_blend_pd(_mm256_permute4x64_pd(v, 0x90), first, 1);
}

// d0, d0 + d1, (d1 + d2) + d0, (d2 + d3) + (d0 + d1).
template <class Tag>
inline __m256d PrefixSums(__m256d d) {
    const __m256d p = _mm256_add_pd(d, ShiftUp<Tag>(d, _mm256_setzero_pd()));
    return _mm256_add_pd(p, _mm256_permute2f128_pd(p, p, 0x08));
}

template <class Tag>
inline int SameLanes(__m256d a, __m256d b) {
    return _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_castpd_si256(a), _mm256_castpd_si256(b))));
}

// One group of eight of the four-lane run from the running sum s: the
// fresh samples, the two rows of sums from the prefix sums (ua, ub) and
// from the ring (tb's last lane the sum after the group), and which of the
// eight guesses held (a bit each).
struct FourLaneGroup {
    __m256 fresh;
    __m256d ua, ub, tb;
    int same;
};

template <class Tag>
[[gnu::always_inline]] inline FourLaneGroup TakeFourLaneGroup(const float* input, const float* ring, __m256d s) {
    const __m256 fresh = _mm256_loadu_ps(input);
    const __m256 old = _mm256_loadu_ps(ring);
    const __m256d fa = _mm256_cvtps_pd(_mm256_castps256_ps128(fresh));
    const __m256d fb = _mm256_cvtps_pd(_mm256_extractf128_ps(fresh, 1));
    const __m256d oa = _mm256_cvtps_pd(_mm256_castps256_ps128(old));
    const __m256d ob = _mm256_cvtps_pd(_mm256_extractf128_ps(old, 1));
    const __m256d pa = PrefixSums<Tag>(_mm256_sub_pd(fa, oa));
    const __m256d pb = _mm256_add_pd(PrefixSums<Tag>(_mm256_sub_pd(fb, ob)), _mm256_permute4x64_pd(pa, 0xFF));
    const __m256d ta = _mm256_add_pd(s, pa), tb = _mm256_add_pd(s, pb);
    const __m256d ua = _mm256_add_pd(_mm256_sub_pd(ShiftUp<Tag>(ta, s), oa), fa);
    const __m256d ub = _mm256_add_pd(_mm256_sub_pd(ShiftUp<Tag>(tb, _mm256_permute4x64_pd(ta, 0xFF)), ob), fb);
    return {fresh, ua, ub, tb, SameLanes<Tag>(ua, ta) | (SameLanes<Tag>(ub, tb) << 4)};
}

// Four double lanes, eight samples a group (two rows of four, the second
// guessed from the first's last prefix sum).
template <class Tag>
[[gnu::noinline]] double RunFourLanesAny(float* output, float* ring, const float* input, int32_t count, double sum,
                                         float gain) {
    if (count <= 0) return sum;
    const __m256 gains = _mm256_set1_ps(gain);
    __m256d s = _mm256_set1_pd(sum);
    int32_t k = 0;
    while (k + 8 <= count) {
        const FourLaneGroup g = TakeFourLaneGroup<Tag>(input + k, ring + k, s);
        const __m256 averages = _mm256_set_m128(_mm256_cvtpd_ps(g.ub), _mm256_cvtpd_ps(g.ua));
        if (g.same == 0xFF) [[likely]] {
            _mm256_storeu_ps(ring + k, g.fresh);
            _mm256_storeu_ps(output + k, _mm256_max_ps(_mm256_setzero_ps(), _mm256_mul_ps(averages, gains)));
            s = _mm256_permute4x64_pd(g.tb, 0xFF);
            k += 8;
            continue;
        }
        const int good = __builtin_ctz(~g.same & 0xFF);
        // Unaligned stores: not every target's compiler aligns the stack
        // past 16 bytes.
        float freshLanes[8], averageLanes[8];
        double sums[8];
        _mm256_storeu_ps(freshLanes, g.fresh);
        _mm256_storeu_ps(averageLanes, averages);
        _mm256_storeu_pd(sums, g.ua);
        _mm256_storeu_pd(sums + 4, g.ub);
        s = _mm256_set1_pd(TakeUpTo<Tag>(output + k, ring + k, freshLanes, averageLanes, sums, good, gain));
        k += good + 1;
    }
    return RunTwoLanes<Tag>(output + k, ring + k, input + k, count - k, _mm256_cvtsd_f64(s), gain);
}

// RunFourLanesAny while every guess holds and the groups fill the run; from
// the first group whose guess fails, or the last samples, RunFourLanesAny
// takes the run on, that group again from its start (the same operations
// from the same sum: the same bits). Its lane arrays and calls would have
// the compiler save registers and align the stack past 16 bytes, which the
// usual run then does not pay: it reaches the other by a jump.
template <class Tag>
double RunFourLanes(float* output, float* ring, const float* input, int32_t count, double sum, float gain) {
    if (count <= 0) return sum;
    const __m256 gains = _mm256_set1_ps(gain);
    __m256d s = _mm256_set1_pd(sum);
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const FourLaneGroup g = TakeFourLaneGroup<Tag>(input + k, ring + k, s);
        if (g.same != 0xFF) [[unlikely]]
            break;
        const __m256 averages = _mm256_set_m128(_mm256_cvtpd_ps(g.ub), _mm256_cvtpd_ps(g.ua));
        _mm256_storeu_ps(ring + k, g.fresh);
        _mm256_storeu_ps(output + k, _mm256_max_ps(_mm256_setzero_ps(), _mm256_mul_ps(averages, gains)));
        s = _mm256_permute4x64_pd(g.tb, 0xFF);
    }
    if (k == count) return _mm256_cvtsd_f64(s);
    return RunFourLanesAny<Tag>(output + k, ring + k, input + k, count - k, _mm256_cvtsd_f64(s), gain);
}
#endif

}  // namespace SimdKernels::movingsum
