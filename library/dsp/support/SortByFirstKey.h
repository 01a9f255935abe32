#pragma once
// Stable merge sort of records by the double at their start, ascending; keys
// within 1e-10 keep their order. Records move as raw bytes, so they must be
// trivially copyable. The scratch lies on the stack only while small (the
// core sort's bound), never as one unbounded stack array.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/containers/KMergeSort.h"

template <typename Record>
void SortByFirstKey(Record* records, int32_t count) {
    static_assert(std::is_trivially_copyable_v<Record>, "records move as bytes");
    kcontainer::MergeSortBytes(records, count, [](const Record& left, const Record& right) {
        double l;
        double r;
        std::memcpy(&l, &left, sizeof l);
        std::memcpy(&r, &right, sizeof r);
        return l > r + 1e-10;
    });
}
