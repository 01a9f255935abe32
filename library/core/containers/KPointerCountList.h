#pragma once
// A list of (pointer or identifier, count) entries with 32 entries inline,
// in the order in which they were first added.
#include "core/containers/KAlignedArray.h"

struct KPointerCountEntry {
    uint64_t pointer;
    int32_t count;
};

class KPointerCountList : public KAlignedArray<KPointerCountEntry, 32> {
public:
    // The pointer's new count: 1 when it was not listed (then appended).
    int32_t AddRef(uint64_t pointer) {
        for (int32_t i = 0; i < count_; ++i)
            if (data_[i].pointer == pointer) return ++data_[i].count;
        Add(KPointerCountEntry{pointer, 1});
        return 1;
    }
    int32_t AddRef(const void* pointer) { return AddRef(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer))); }
    // The index of the pointer's entry, or -1 (linear search).
    int32_t IndexOf(uint64_t pointer) const {
        for (int32_t i = 0; i < count_; ++i)
            if (data_[i].pointer == pointer) return i;
        return -1;
    }
};
