#include "dsp/filters/KMovingSum.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dsp/simd/vector/VectorF32InPlace.h"
#include "platform/vector/KVec.h"

namespace {
constexpr int32_t kMaxLength = 1 << 30;
// Windows up to this length go through a line of kLineBlock samples at a
// time (see ProcessAverage).
constexpr int32_t kShortWindow = 64;
constexpr int32_t kLineBlock = 256;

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
    const float gain = static_cast<float>(scale);
    // A gain of 0 writes +0 over everything (KVec::MulCInPlace's rule): the
    // pass below then does it over the averages taken at gain 1.
    const float runGain = gain != 0.0f ? gain : 1.0f;
    double s = sum;
    int32_t w = writeIndex;
    if (length <= kShortWindow) {
        // A short window's runs up to the ring's end would be a few samples
        // each: the block goes through a line instead, the window's values
        // oldest first and then the block's, so that sample k leaves as
        // line[k] enters as line[length + k].
        float line[kShortWindow + kLineBlock];
        for (int32_t i = 0; i < count;) {
            const int32_t m = std::min(count - i, kLineBlock);
            const int32_t firstPart = length - w;
            // A window that starts at the ring's start has no second part (so
            // it stays while blocks are a multiple of the window long): no
            // call for an empty copy, here and below. Kept in the record, it
            // is copied whole at a size the compiler knows, in line instead of
            // a library call; what lies past the window goes under the block's
            // samples or is never read.
            if (w == 0 && data == inlineSamples)
                std::memcpy(line, inlineSamples, sizeof inlineSamples);
            else
                std::memcpy(line, data + w, static_cast<std::size_t>(firstPart) * sizeof(float));
            if (w > 0) std::memcpy(line + firstPart, data, static_cast<std::size_t>(w) * sizeof(float));
            std::memcpy(line + length, source + i, static_cast<std::size_t>(m) * sizeof(float));
            s = SimdKernels::MovingSumRun(destination + i, line, line + length, m, s, runGain);
            // The last length values of the line are the window, oldest
            // first; the oldest goes where the next sample will be written.
            w = static_cast<int32_t>((static_cast<int64_t>(w) + m) % length);
            if (w == 0 && data == inlineSamples) {
                // Back whole at the record's size, as it came in; the values
                // past the window are never read.
                std::memcpy(inlineSamples, line + m, sizeof inlineSamples);
                i += m;
                continue;
            }
            const int32_t tail = length - w;
            std::memcpy(data + w, line + m, static_cast<std::size_t>(tail) * sizeof(float));
            if (w > 0) std::memcpy(data, line + m + tail, static_cast<std::size_t>(w) * sizeof(float));
            i += m;
        }
    }
    // In runs up to the ring's end, so that the kernel sees no wrap.
    for (int32_t i = length <= kShortWindow ? count : 0; i < count;) {
        const int32_t run = std::min(count - i, length - w);
        s = SimdKernels::MovingSumRun(destination + i, data + w, source + i, run, s, runGain);
        i += run;
        w += run;
        if (w == length) w = 0;
    }
    sum = s;
    writeIndex = w;
    if (gain == 0.0f) SimdKernels::ScaleThenRaiseInPlace(destination, count, gain, 0.0f);
}
