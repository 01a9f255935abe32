#pragma once
// A hash table keyed by an integer or an address: a heap array of buckets
// (each a sorted small array with 4 entries inline) with a bucket mask and an
// item count. The buckets are created (32 of them) by the first Add.
#include "core/containers/KArray.h"
#include "core/containers/KSortedArray.h"

#include <type_traits>

template <typename K, typename V>
struct KHashTableEntry {
    K key;
    V value;
};

template <typename K, typename V, typename Releaser = kcontainer::DestroyElement>
class KHashTable {
    static_assert(std::is_integral_v<K> || std::is_pointer_v<K>, "integer or address keys");

public:
    using Entry = KHashTableEntry<K, V>;
    struct Order {
        using Key = K;
        static const Key& KeyOf(const Entry& entry) { return entry.key; }
        static int32_t Compare(const Key& a, const Key& b) {
            auto x = Signed(a), y = Signed(b);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
    };
    struct EntryReleaser {
        static void Release(Entry& entry) { Releaser::Release(entry.value); }
    };
    using Bucket = KSortedArray<Entry, 4, Order, EntryReleaser>;

    KHashTable() = default;
    ~KHashTable() {
        ClearRows(0);
        buckets_.Clear(true, true);
    }
    KHashTable(const KHashTable&) = delete;
    KHashTable& operator=(const KHashTable&) = delete;

    int32_t BucketCount() const { return buckets_.Count(); }
    int32_t Mask() const { return mask_; }
    int32_t ItemCount() const { return items_; }
    const Bucket& BucketAt(int32_t index) const { return buckets_[index]; }

    // Bucket count n below 3, else the power of two at or above n. Existing
    // entries are not redistributed (set it on an empty table).
    void SetBucketCount(int32_t n) {
        int32_t b = n < 3 ? (n < 0 ? 0 : n) : kcontainer::ShrunkCapacity(n, 2);
        int32_t current = buckets_.Count();
        if (b > current) {
            int32_t capacity = kcontainer::ShrunkCapacity(b, 2);
            if (capacity > buckets_.Capacity()) {
                buckets_.Resize(capacity);
                ReaimAll();
            }
            for (int32_t i = current; i < b; ++i) new (static_cast<void*>(buckets_.Data() + i)) Bucket();
            buckets_.SetRawCount(b);
        } else if (b < current) {
            ClearRows(b);
            buckets_.SetRawCount(b);
            buckets_.Shrink();
            ReaimAll();
        }
        mask_ = b - 1;
    }

    void Add(const K& key, const V& value) {
        if (buckets_.Count() <= 0) SetBucketCount(32);
        buckets_[BucketOf(key)].InsertSorted(Entry{key, value});
        ++items_;
    }

    // The stored value of an entry with that key, or null.
    V* Find(const K& key) {
        if (buckets_.Count() <= 0) return nullptr;
        Bucket& bucket = buckets_[BucketOf(key)];
        int32_t index = bucket.Find(key);
        return index < 0 ? nullptr : &bucket[index].value;
    }
    const V* Find(const K& key) const { return const_cast<KHashTable*>(this)->Find(key); }
    // The value of an entry with that key, or V{} (null for pointer values).
    V Get(const K& key) const {
        const V* value = Find(key);
        return value ? *value : V{};
    }

    // Empties the table: values released unless detached, bucket heap blocks
    // freed; the bucket count becomes 0; with freeRows the bucket array goes.
    void Clear(bool detach = false, bool freeRows = true) {
        for (int32_t i = 0; i < buckets_.Count(); ++i) { buckets_[i].Clear(detach, true); }
        buckets_.SetRawCount(0);
        if (freeRows) buckets_.Resize(0);
        mask_ = -1;
        items_ = 0;
    }

private:
    static auto Signed(const K& key) {
        if constexpr (std::is_pointer_v<K>)
            return static_cast<intptr_t>(reinterpret_cast<uintptr_t>(key));
        else
            return static_cast<std::make_signed_t<K>>(key);
    }
    int32_t BucketOf(const K& key) const {
        if constexpr (sizeof(K) == 8) {
            uint32_t k32;
            if constexpr (std::is_pointer_v<K>)
                k32 = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
            else
                k32 = static_cast<uint32_t>(key);
            return static_cast<int32_t>((k32 ^ (k32 >> 7)) & static_cast<uint32_t>(mask_));
        } else {
            return static_cast<int32_t>(static_cast<uint32_t>(key) & static_cast<uint32_t>(mask_));
        }
    }
    void ReaimAll() {
        for (int32_t i = 0; i < buckets_.Count(); ++i) buckets_[i].ReaimInline();
    }
    // Empties and destroys the buckets from index `from` up.
    void ClearRows(int32_t from) {
        for (int32_t i = from; i < buckets_.Count(); ++i) buckets_[i].~Bucket();
    }

    KArray<Bucket> buckets_;
    int32_t mask_ = -1;
    int32_t items_ = 0;
};

// A hash table whose values are owned objects, deleted with the table.
template <typename K, typename T>
class KObjectTable : public KHashTable<K, T*, kcontainer::DeleteObject> {
public:
    ~KObjectTable() { this->Clear(false, true); }
};
