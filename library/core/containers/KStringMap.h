#pragma once
// A hash map from text keys (without regard to case) to texts.
#include "core/containers/KTextKeyMap.h"

class KStringMap : public kcontainer::KTextKeyMap<KString, kcontainer::DestroyValue> {
public:
    // The address of the stored value text of an entry with that key, or null.
    KString* Get(const KStringBase& key) { return FindValue(key); }
    // Adds an entry (does not look for an existing one).
    void Insert(const KStringBase& key, const KStringBase& value) { InsertEntry(key, KString(value)); }
    bool Remove(const KStringBase& key, bool detach = false) { return RemoveEntry(key, detach); }
    void Clear(bool detach = false, bool freeStorage = true) { ClearAll(detach, freeStorage); }
    // Empties one bucket (index 0 to BucketCount() - 1).
    void ClearBuckets(int32_t index, bool detach = false, bool freeBlock = true) {
        if (index >= 0 && index < BucketCount()) ClearBucket(index, detach, freeBlock);
    }
};
