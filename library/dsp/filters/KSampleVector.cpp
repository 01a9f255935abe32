#include "dsp/filters/KSampleVector.h"

#include <new>
#include <utility>

#include "platform/vector/KVec.h"

KSampleVector::~KSampleVector() { Free(); }

KSampleVector::KSampleVector(KSampleVector&& other) noexcept
    : data(std::exchange(other.data, nullptr)),
      capacity(std::exchange(other.capacity, 0)),
      size(std::exchange(other.size, 0)) {}

KSampleVector& KSampleVector::operator=(KSampleVector&& other) noexcept {
    if (this != &other) {
        Free();
        data = std::exchange(other.data, nullptr);
        capacity = std::exchange(other.capacity, 0);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

int32_t KSampleCapacityFor(int32_t n) {
    if (n < 3) return n < 0 ? 0 : n;
    uint32_t c = 1;
    while (c < static_cast<uint32_t>(n)) c <<= 1;
    return static_cast<int32_t>(c);
}

void KSampleVector::Reallocate(int32_t newCapacity) {
    if (newCapacity <= 0) {
        Free();
        return;
    }
    float* block = KVec::AllocateArray<float>(newCapacity);
    if (block == nullptr) throw std::bad_alloc();
    const int32_t keep = size < newCapacity ? size : newCapacity;
    KVec::Copy(data, block, keep);
    KVec::AlignedFree(data);
    data = block;
    capacity = newCapacity;
    size = keep;
}

void KSampleVector::Append(int32_t count, float value) {
    if (count <= 0) return;
    const int32_t newSize = size + count;
    const int32_t needed = KSampleCapacityFor(newSize);
    if (needed > capacity) Reallocate(needed);
    KVec::Set(value, data + size, count);
    size = newSize;
}

void KSampleVector::Free() {
    KVec::AlignedFree(data);
    data = nullptr;
    capacity = 0;
    size = 0;
}
