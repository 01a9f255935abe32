#pragma once
// A heap array of plain pointers that owns nothing.
#include "core/containers/KArray.h"

template <typename T>
class KPointerArray : public KArray<T*> {
public:
    // Index of the first element equal to pointer, or -1.
    int32_t IndexOf(const T* pointer) const {
        for (int32_t i = 0; i < this->count_; ++i)
            if (this->data_[i] == pointer) return i;
        return -1;
    }
};

// A heap array of pointers whose block is 32-byte aligned.
template <typename T>
class KSortedPointerArray : public kcontainer::KArrayCore<T*, 0, 32> {
public:
    // Makes this array a copy of other (the pointers, not what they point at).
    void Assign(const KSortedPointerArray& other) {
        if (&other == this) return;
        this->count_ = 0;
        this->Resize(kcontainer::ShrunkCapacity(other.Count(), 2));
        kcontainer::MoveBytes(this->data_, other.Data(), other.Count());
        this->count_ = other.Count();
    }
};
