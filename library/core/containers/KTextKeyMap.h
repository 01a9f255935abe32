#pragma once
// The body of the hash maps keyed by text: a heap array of buckets followed
// by a mask and an item count. Each bucket is a sorted small array with 4
// entries inline; an entry is a KString key followed by the value. The
// bucket is the name hash of the key (A-Z folded) and the mask; within a
// bucket keys compare without regard to case and accents. The 32 buckets are
// created by the first insertion or removal and never change in number.
#include "core/containers/KArray.h"
#include "core/containers/KSortedArray.h"
#include "core/text/comparison/KStringOrder.h"

namespace kcontainer {

template <typename V>
struct TextKeyEntry {
    KString key;
    V value;
};

// ValuePolicy::Release(V&) releases a value that the map owns.
template <typename V, typename ValuePolicy>
class KTextKeyMap {
public:
    using Entry = TextKeyEntry<V>;
    struct EntryReleaser {
        static void Release(Entry& entry) {
            ValuePolicy::Release(entry.value);
            entry.key.~KString();
        }
    };
    // With detach the value is forgotten, but the key (which the map always
    // owns) is still released.
    struct KeyReleaser {
        static void Release(Entry& entry) { entry.key.~KString(); }
    };
    using Bucket = KSortedArray<Entry, 4, StringKeyOrder<Entry>, EntryReleaser>;
    static constexpr int32_t kBucketCount = 32;

    KTextKeyMap() = default;
    ~KTextKeyMap() { ClearAll(false, true); }
    KTextKeyMap(const KTextKeyMap&) = delete;
    KTextKeyMap& operator=(const KTextKeyMap&) = delete;

    int32_t BucketCount() const { return buckets_.Count(); }
    int32_t ItemCount() const { return items_; }
    const Bucket& BucketAt(int32_t index) const { return buckets_[index]; }

protected:
    V* FindValue(const KStringBase& key) {
        if (buckets_.Count() <= 0) return nullptr;
        Bucket& bucket = buckets_[BucketOf(key)];
        int32_t index = bucket.Find(key);
        return index < 0 ? nullptr : &bucket[index].value;
    }

    // Adds an entry without looking for an existing one.
    void InsertEntry(const KStringBase& key, const V& value) {
        EnsureBuckets();
        Bucket& bucket = buckets_[BucketOf(key)];
        Entry entry{KString(key), value};
        int32_t index = SortedInsertIndex<Entry, StringKeyOrder<Entry>>(bucket.Data(), bucket.Count(), entry.key);
        bucket.InsertAt(index, entry);
        ++items_;
    }

    // Removes one entry with this key; true when one was found.
    bool RemoveEntry(const KStringBase& key, bool detach) {
        EnsureBuckets();
        Bucket& bucket = buckets_[BucketOf(key)];
        int32_t index = bucket.Find(key);
        if (index < 0) return false;
        if (detach) {
            KeyReleaser::Release(bucket[index]);
            bucket.RemoveAt(index, true, true);
        } else {
            bucket.RemoveAt(index, false, true);
        }
        --items_;
        return true;
    }

    // Empties one bucket: keys always released, values unless detached,
    // the bucket's heap block freed when asked.
    void ClearBucket(int32_t index, bool detach, bool freeBlock) {
        Bucket& bucket = buckets_[index];
        items_ -= bucket.Count();
        for (Entry& entry : bucket) (detach ? KeyReleaser::Release(entry) : EntryReleaser::Release(entry));
        bucket.Clear(true, freeBlock);
    }

    // Empties the map; the bucket count becomes 0 so that the next insertion
    // creates the buckets again; with freeStorage the bucket array goes.
    void ClearAll(bool detach, bool freeStorage) {
        for (int32_t i = 0; i < buckets_.Count(); ++i) {
            ClearBucket(i, detach, true);
            buckets_[i].~Bucket();
        }
        buckets_.SetRawCount(0);
        if (freeStorage) buckets_.Resize(0);
        items_ = 0;
    }

private:
    int32_t BucketOf(const KStringBase& key) const {
        return static_cast<int32_t>(HashName(key) & static_cast<uint32_t>(mask_));
    }
    void EnsureBuckets() {
        if (buckets_.Count() > 0) return;
        mask_ = kBucketCount - 1;
        if (buckets_.Capacity() < kBucketCount) buckets_.Resize(kBucketCount);
        for (int32_t i = 0; i < kBucketCount; ++i) new (static_cast<void*>(buckets_.Data() + i)) Bucket();
        buckets_.SetRawCount(kBucketCount);
    }

    KArray<Bucket> buckets_;
    int32_t mask_ = -1;
    int32_t items_ = 0;
};

struct KeepValue {
    template <typename V>
    static void Release(V&) {}
};
struct DestroyValue {
    template <typename V>
    static void Release(V& value) {
        value.~V();
    }
};

}  // namespace kcontainer
