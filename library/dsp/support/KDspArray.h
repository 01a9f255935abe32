#pragma once
// Count changes for the container family's arrays of plain values (doubles,
// pointers, floats in small arrays), with the capacity rule of the sample
// buffers (KFloatArray::CapacityFor): the count itself below 3, else the next
// power of two at or above it, so small arrays stay in their inline room.
#include "core/containers/KAlignedArray.h"
#include "dsp/support/KFloatArray.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// Count becomes max(n, 0); the first elements are kept and added ones are 0
// (null for pointers). The capacity follows the rule (0 frees).
template <typename Array>
void DspSetCount(Array& array, int32_t n) {
    using T = typename Array::ValueType;
    static_assert(std::is_trivially_copyable_v<T>, "plain values only");
    if (n < 0) { n = 0; }
    const int32_t old = array.Count();
    if (n < old) { array.SetRawCount(n); }
    const int32_t capacity = KFloatArray::CapacityFor(n);
    if (capacity != array.Capacity()) { array.Resize(capacity); }
    if (n > old) {
        std::memset(static_cast<void*>(array.Data() + old), 0, static_cast<std::size_t>(n - old) * sizeof(T));
        array.SetRawCount(n);
    }
}

// Every element set to 0.
template <typename Array>
void DspZero(Array& array) {
    using T = typename Array::ValueType;
    if (array.Count() > 0) {
        std::memset(static_cast<void*>(array.Data()), 0, static_cast<std::size_t>(array.Count()) * sizeof(T));
    }
}

// A 32-byte aligned array of plain values with no inline room.
template <typename T>
using KDspArray = KAlignedArray<T, 1>;
