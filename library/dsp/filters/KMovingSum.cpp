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

inline double Low(__m128d v) { return _mm_cvtsd_f64(v); }
inline double High(__m128d v) { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

}  // namespace

void KMovingSum::ProcessAverage(const float* source, float* destination, int32_t count) {
    if (count <= 0) return;
    if (length < 1) {
        // A window that was never set (or was freed) averages nothing.
        KVec::Zero(destination, count);
        return;
    }
    double s = sum;
    int32_t w = writeIndex;
    // In runs up to the ring's end, so that the loop has no wrap test.
    for (int32_t i = 0; i < count;) {
        const int32_t run = std::min(count - i, length - w);
        float* ring = data + w;
        const float* in = source + i;
        float* out = destination + i;
        int32_t k = 0;
        // Four at a time: the widening of the samples and the narrowing of
        // the sums run as vectors; the running sum takes the same steps in
        // the same order as sample by sample. The four samples are read
        // before any output is written, so the output may be the source.
        for (; k + 4 <= run; k += 4) {
            const __m128 fresh = _mm_loadu_ps(in + k);
            const __m128 old = _mm_loadu_ps(ring + k);
            _mm_storeu_ps(ring + k, fresh);
            const __m128d f01 = _mm_cvtps_pd(fresh), f23 = _mm_cvtps_pd(_mm_movehl_ps(fresh, fresh));
            const __m128d o01 = _mm_cvtps_pd(old), o23 = _mm_cvtps_pd(_mm_movehl_ps(old, old));
            const double s0 = (s - Low(o01)) + Low(f01);
            const double s1 = (s0 - High(o01)) + High(f01);
            const double s2 = (s1 - Low(o23)) + Low(f23);
            const double s3 = (s2 - High(o23)) + High(f23);
            s = s3;
            const __m128 lo = _mm_cvtpd_ps(_mm_set_pd(s1, s0));
            const __m128 hi = _mm_cvtpd_ps(_mm_set_pd(s3, s2));
            _mm_storeu_ps(out + k, _mm_movelh_ps(lo, hi));
        }
        for (; k < run; ++k) {
            const float v = in[k];
            const float old = ring[k];
            ring[k] = v;
            s = (s - static_cast<double>(old)) + static_cast<double>(v);
            out[k] = static_cast<float>(s);
        }
        i += run;
        w += run;
        if (w == length) w = 0;
    }
    sum = s;
    writeIndex = w;
    SimdKernels::ScaleThenRaiseInPlace(destination, count, static_cast<float>(scale), 0.0f);
}
