#include "dsp/filters/KMovingSum.h"

#include <algorithm>
#include <cstring>
#include <new>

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
        for (int32_t k = 0; k < run; ++k) {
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
