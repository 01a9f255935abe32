#include "dsp/filters/KMovingSum.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <emmintrin.h>

#include "dsp/simd/vector/VectorF32InPlace.h"
#include "platform/vector/KVec.h"

namespace {
constexpr int32_t kMaxLength = 1 << 30;

int32_t NextPowerOfTwo(int32_t n) {
    int32_t c = 1;
    while (c < n) c <<= 1;
    return c;
}
}  // namespace

KMovingSum::~KMovingSum() {
    if (OnHeap()) KVec::AlignedFree(data);
}

KMovingSum::KMovingSum(const KMovingSum& other) { *this = other; }

KMovingSum& KMovingSum::operator=(const KMovingSum& other) {
    if (this == &other) return *this;
    Resize(other.capacity);
    if (other.length > 0) std::memcpy(data, other.data, static_cast<std::size_t>(other.length) * sizeof(float));
    writeIndex = other.writeIndex;
    sum = other.sum;
    scale = other.scale;
    length = other.length;
    return *this;
}

void KMovingSum::Resize(int32_t target) {
    if (target == capacity && (OnHeap() || data == inlineSamples)) return;
    const int32_t keep = length < target ? length : target;
    float* block = inlineSamples;
    if (target > kInlineSamples) {
        block = KVec::AllocateArray<float>(target);
        if (block == nullptr) throw std::bad_alloc();
    }
    if (keep > 0 && block != data) std::memmove(block, data, static_cast<std::size_t>(keep) * sizeof(float));
    if (OnHeap()) KVec::AlignedFree(data);
    data = block;
    capacity = target;
    if (length > target) length = target;
}

void KMovingSum::SetLength(double x) {
    int32_t n = 1;
    if (x >= 2.0) n = x >= static_cast<double>(kMaxLength) ? kMaxLength : static_cast<int32_t>(x);
    if (n == length) return;
    const int32_t target = n <= kInlineSamples ? n : NextPowerOfTwo(n);
    if (n > length) {
        if (target > capacity) Resize(target);
    } else if (target != capacity) {
        Resize(target);
    }
    length = n;
    scale = 1.0 / static_cast<double>(n);
    writeIndex = 0;
    sum = 0.0;
    KVec::Zero(data, n);
}

void KMovingSum::Clear() {
    writeIndex = 0;
    sum = 0.0;
    if (length > 0) KVec::Zero(data, length);
}

void KMovingSum::Free() {
    writeIndex = 0;
    sum = 0.0;
    if (OnHeap()) KVec::AlignedFree(data);
    data = nullptr;
    capacity = 0;
    length = 0;
}

void KMovingSum::Add(const float* source, int32_t count) {
    if (count <= 0 || length < 1) return;
    if (count >= length) {
        KVec::Copy(source + (count - length), data, length);
        sum = static_cast<double>(KVec::Sum(data, length));
        writeIndex = 0;
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const float v = source[i];
        const float old = data[writeIndex];
        data[writeIndex] = v;
        sum = sum + (static_cast<double>(v) - static_cast<double>(old));
        if (++writeIndex == length) writeIndex = 0;
    }
}

namespace {

inline double High(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

// Bit 2k + 1 and 2k set when the two halves of double k match: the double
// is then bit for bit the same (a -0 is not +0 here, a NaN only its own
// pattern).
inline int SameHalves(__m128d a, __m128d b) {
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castpd_si128(a), _mm_castpd_si128(b))));
}

// The average's last step: m = average * gain, raised to 0 when below
// (m < 0 ? 0 : m, so NaN and -0 pass); maxps gives its second operand unless
// the first is greater, which is that rule with 0 first.
inline __m128 Raise(__m128 v, __m128 gain) { return _mm_max_ps(_mm_setzero_ps(), _mm_mul_ps(v, gain)); }
inline float Raise(float v, float gain) {
    const float m = v * gain;
    return m < 0.0f ? 0.0f : m;
}

// The block loop; kScale applies the average's gain and floor here.
template <bool kScale>
void Average(const float* source, float* destination, int32_t count, float* data, int32_t length, double& sum,
             int32_t& writeIndex, float gain) {
    const __m128 gains = _mm_set1_ps(gain);
    const auto finish = [&](float v) { return kScale ? Raise(v, gain) : v; };
    double s = sum;
    int32_t w = writeIndex;
    // In runs up to the ring's end, so that the loop has no wrap test.
    for (int32_t i = 0; i < count;) {
        const int32_t run = std::min(count - i, length - w);
        float* ring = data + w;
        const float* in = source + i;
        float* out = destination + i;
        int32_t k = 0;
        // The four samples are read before any output is written, so the
        // output may be the source.
        while (k + 4 <= run) {
            const __m128 fresh = _mm_loadu_ps(in + k);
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
            const int same = SameHalves(u01, t01) | (SameHalves(u23, t23) << 4);
            const __m128 averages = _mm_movelh_ps(_mm_cvtpd_ps(u01), _mm_cvtpd_ps(u23));
            if (same == 0xFF) [[likely]] {
                _mm_storeu_ps(ring + k, fresh);
                _mm_storeu_ps(out + k, kScale ? Raise(averages, gains) : averages);
                // The guess, equal to the step here, carries the chain.
                s = High(t23);
                k += 4;
                continue;
            }
            // Samples up to the first failed guess are right: the checked
            // step there is the sum's value; the rest start again from it.
            const int matched = same & (same >> 1) & 0x55;
            const int good = __builtin_ctz(~matched & 0x55) / 2;
            alignas(16) float freshLanes[4], averageLanes[4];
            alignas(16) double sums[4];
            _mm_store_ps(freshLanes, fresh);
            _mm_store_ps(averageLanes, averages);
            _mm_store_pd(sums, u01);
            _mm_store_pd(sums + 2, u23);
            for (int32_t j = 0; j <= good; ++j) {
                ring[k + j] = freshLanes[j];
                out[k + j] = finish(averageLanes[j]);
            }
            s = sums[good];
            k += good + 1;
        }
        for (; k < run; ++k) {
            const float v = in[k];
            const float old = ring[k];
            ring[k] = v;
            s = (s - static_cast<double>(old)) + static_cast<double>(v);
            out[k] = finish(static_cast<float>(s));
        }
        i += run;
        w += run;
        if (w == length) w = 0;
    }
    sum = s;
    writeIndex = w;
}

}  // namespace

// The running sum s[k] = (s[k-1] - old[k]) + new[k] is one chain of two
// dependent additions per sample. Four samples at a time, the sums are
// guessed from the start value and the prefix sums of new - old (the same
// values whenever the additions are exact, as they nearly always are for
// the powers a detector feeds in), then checked: each guess must be what
// the sample-by-sample step gives from the guess before it, computed with
// the same operations. The chain is then one addition per four samples. At
// the first sample whose guess fails, the checked step's value is the true
// sum there; the block goes on from that sample, so the result is the
// sample-by-sample one bit for bit in every case.
void KMovingSum::ProcessAverage(const float* source, float* destination, int32_t count) {
    if (count <= 0) return;
    if (length < 1) {
        // A window that was never set (or was freed) averages nothing.
        KVec::Zero(destination, count);
        return;
    }
    const float gain = static_cast<float>(scale);
    // A gain of 0 writes +0 over everything (KVec::MulCInPlace's rule): the
    // averages then go through the in-place pass as they are.
    if (gain != 0.0f) {
        Average<true>(source, destination, count, data, length, sum, writeIndex, gain);
        return;
    }
    Average<false>(source, destination, count, data, length, sum, writeIndex, gain);
    SimdKernels::ScaleThenRaiseInPlace(destination, count, gain, 0.0f);
}
