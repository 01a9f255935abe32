#include "dsp/filters/KMovingMaximum.h"

#include <cstring>
#include <new>

#include "dsp/filters/KSampleVector.h"
#include "platform/vector/KVec.h"

namespace {
constexpr float kFloor = -3.4e38f;

// Capacity rule of both storages: growing raises the capacity to the wanted
// one only when it is smaller; keeping or shrinking sets it to exactly the
// wanted one. Contents are kept up to the new size. A capacity of one is the
// object's own element (most windows hold one sample: no hold time), not an
// allocation.
template <typename T>
void ResizeStorage(T*& data, int32_t& capacity, int32_t& size, int32_t n, T* single) {
    const int32_t wanted = KSampleCapacityFor(n);
    const bool reallocate = size < n ? capacity < wanted : capacity != wanted;
    if (reallocate) {
        T* block = wanted == 1 ? single : KVec::AllocateArray<T>(wanted);
        if (block == nullptr) throw std::bad_alloc();
        const int32_t keep = size < wanted ? size : wanted;
        if (keep > 0 && block != data) std::memcpy(block, data, static_cast<std::size_t>(keep) * sizeof(T));
        if (data != single) KVec::AlignedFree(data);
        data = block;
        capacity = wanted;
    }
    size = n;
}
}  // namespace

KMovingMaximum::KMovingMaximum() : previous(kFloor) {
    ResizeStorage(samples, samplesCapacity, samplesSize, 1, &singleSample_);
    ResizeStorage(queue, queueCapacity, queueSize, 1, &singleSlot_);
    Restart();
}

KMovingMaximum::~KMovingMaximum() { FreeStorage(); }

void KMovingMaximum::FreeStorage() {
    if (samples != &singleSample_) KVec::AlignedFree(samples);
    if (queue != &singleSlot_) KVec::AlignedFree(queue);
}

void KMovingMaximum::SetLength(int32_t newLength, bool clear) {
    const int32_t n = newLength >= 2 ? newLength : 1;
    if (n == length) {
        if (!clear) return;
        writeIndex = 0;
        Restart();
        return;
    }
    writeIndex = 0;
    ResizeStorage(samples, samplesCapacity, samplesSize, n, &singleSample_);
    ResizeStorage(queue, queueCapacity, queueSize, n, &singleSlot_);
    length = n;
    Restart();
}

void KMovingMaximum::Free() {
    FreeStorage();
    samples = nullptr;
    queue = nullptr;
    samplesCapacity = samplesSize = 0;
    queueCapacity = queueSize = 0;
    length = 0;
    writeIndex = 0;
    count = 0;
    head = 0;
    previous = kFloor;
}

void KMovingMaximum::Restart() {
    KVec::Zero(samples, length);
    count = 1;
    head = 0;
    queue[0] = 0;
    previous = kFloor;
}

float KMovingMaximum::Push(float x) {
    const int32_t n = length;
    const int32_t size = queueSize;
    samples[writeIndex] = x;
    if (++writeIndex == n) writeIndex = 0;
    const int32_t slot = writeIndex == 0 ? n - 1 : writeIndex - 1;

    bool checkFirst = true;
    if (x < previous) {
        previous = x;
    } else {
        // The last entry is the previous input, not larger than x.
        --count;
        while (count > 0) {
            int32_t last = head + count - 1;
            if (last >= size) last -= size;
            if (!(x >= samples[queue[last]])) break;
            --count;
        }
        previous = x;
        checkFirst = count > 0;
    }
    if (checkFirst && count > 0 && queue[head] == slot) {
        // The first entry left the window.
        if (++head == size) head = 0;
        --count;
    }
    int32_t tail = head + count;
    if (tail >= size) tail -= size;
    queue[tail] = slot;
    ++count;
    return samples[queue[head]];
}
