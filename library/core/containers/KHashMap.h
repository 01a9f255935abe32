#pragma once
// A hash map from text keys (without regard to case) to object pointers.
// With OwnsValues the map deletes a value when its entry is removed without
// detaching and when it is cleared or destroyed; without, the values belong
// to others and are never touched (registries of global objects).
#include "core/containers/KTextKeyMap.h"

template <typename T, bool OwnsValues = true>
class KHashMap
    : public kcontainer::KTextKeyMap<T*,
                                     std::conditional_t<OwnsValues, kcontainer::DeleteObject, kcontainer::KeepValue>> {
    using Base =
        kcontainer::KTextKeyMap<T*, std::conditional_t<OwnsValues, kcontainer::DeleteObject, kcontainer::KeepValue>>;

public:
    // The value of an entry whose key equals key, or null. Creates nothing.
    T* Get(const KStringBase& key) {
        T** value = this->FindValue(key);
        return value ? *value : nullptr;
    }
    // Adds an entry; it does not look for an existing one (call Get first for
    // one entry per key).
    void Set(const KStringBase& key, T* value) { this->InsertEntry(key, value); }
    // Removes one entry with that key, deleting an owned value unless detach.
    bool Remove(const KStringBase& key, bool detach = false) { return this->RemoveEntry(key, detach); }
    // Removes everything (owned values deleted unless detach); the buckets are
    // created again by the next insertion. With freeStorage the bucket array
    // is freed too.
    void Clear(bool detach = false, bool freeStorage = true) { this->ClearAll(detach, freeStorage); }
};
