#pragma once
// A 32-byte aligned float array (pointer, capacity, count) with the capacity
// rule of the sample buffers: the count itself below 3, else the next power
// of two at or above it; capacity 0 frees. Storage comes from the global
// operator new (so heap counters see it). Added elements are undefined unless
// the call says otherwise.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

class KFloatBlock {
public:
    KFloatBlock() = default;
    ~KFloatBlock() { Free(); }
    KFloatBlock(const KFloatBlock&) = delete;
    KFloatBlock& operator=(const KFloatBlock&) = delete;

    static int32_t CapacityFor(int32_t count) {
        if (count < 3) {
            return count < 0 ? 0 : count;
        }
        int32_t p = 4;
        while (p < count) {
            p *= 2;
        }
        return p;
    }

    float* Data() { return data_; }
    const float* Data() const { return data_; }
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    float& operator[](int32_t i) { return data_[i]; }
    float operator[](int32_t i) const { return data_[i]; }

    // Count becomes max(count, 0); the capacity is grown or shrunk to the rule
    // (kept elements keep their values).
    void Resize(int32_t count) {
        if (count < 0) {
            count = 0;
        }
        SetCapacity(CapacityFor(count));
        count_ = count;
    }

    // Grows to count elements when it holds fewer, never shrinks; the added
    // elements are set to 0.
    void GrowZeroed(int32_t count) {
        if (count <= count_) {
            return;
        }
        if (count > capacity_) {
            SetCapacity(CapacityFor(count));
        }
        std::memset(data_ + count_, 0, static_cast<std::size_t>(count - count_) * sizeof(float));
        count_ = count;
    }

    void Free() {
        if (data_ != nullptr) {
            ::operator delete(data_, std::align_val_t(kAlignment));
        }
        data_ = nullptr;
        capacity_ = 0;
        count_ = 0;
    }

private:
    static constexpr std::size_t kAlignment = 32;

    void SetCapacity(int32_t capacity) {
        if (capacity == capacity_) {
            return;
        }
        if (capacity == 0) {
            Free();
            return;
        }
        auto* block = static_cast<float*>(
            ::operator new(static_cast<std::size_t>(capacity) * sizeof(float), std::align_val_t(kAlignment)));
        const int32_t keep = count_ < capacity ? count_ : capacity;
        if (keep > 0) {
            std::memcpy(block, data_, static_cast<std::size_t>(keep) * sizeof(float));
        }
        if (data_ != nullptr) {
            ::operator delete(data_, std::align_val_t(kAlignment));
        }
        data_ = block;
        capacity_ = capacity;
        if (count_ > capacity) {
            count_ = capacity;
        }
    }

    float* data_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
};
