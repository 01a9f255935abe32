#pragma once
// A small array whose entries carry a key and stand in ascending key order;
// equal keys may occur more than once.
//
// Order describes the keys:
//   using Key = ...;
//   static const Key& KeyOf(const Entry&);
//   static int32_t Compare(const Key& a, const Key& b);   // <0, 0, >0
#include "core/containers/KSmallArray.h"

namespace kcontainer {

// Where a key goes among the entries low .. high of a sorted range, by
// bisection; compareAt(i) compares entry i with the key (<0, 0, >0). The
// first entry not below the key answers low, an entry equal to the key met
// while bisecting answers its index, and two neighbours around the key
// answer the upper one with afterEqual, else the lower one. A range of one
// entry answers that entry's index; an empty range (high < low) -1.
template <typename CompareAt>
int32_t FindInsertPosition(int32_t low, int32_t high, CompareAt compareAt, bool afterEqual) {
    if (high < low) return -1;
    if (low == high) return low;
    if (compareAt(low) >= 0) return low;
    if (compareAt(high) <= 0) return high;
    while (high != low + 1) {
        const int32_t mid = low + (high - low) / 2;
        const int32_t c = compareAt(mid);
        if (c == 0) return mid;
        if (c < 0)
            low = mid;
        else
            high = mid;
    }
    return afterEqual ? high : low;
}

// The index at which a new key goes into count entries already in order:
// before the first entry that is not below it (a linear scan up to 7
// entries, a bisection above), except that a key not below the last entry of
// a long array is appended.
template <typename Entry, typename Order, typename Key>
int32_t SortedInsertIndex(const Entry* entries, int32_t count, const Key& key) {
    if (count <= 7) {
        for (int32_t i = 0; i < count; ++i)
            if (Order::Compare(Order::KeyOf(entries[i]), key) >= 0) return i;
        return count;
    }
    if (Order::Compare(Order::KeyOf(entries[count - 1]), key) <= 0) return count;
    return FindInsertPosition(
        0, count - 1, [&](int32_t i) { return Order::Compare(Order::KeyOf(entries[i]), key); }, true);
}

// The index at which an entry of a double key goes into count entries kept
// in ascending key order, keys within 1e-10 of each other counting as equal:
// before the first entry whose key is not below key - 1e-10 (a linear scan up
// to 7 entries), else appended when the last key is not more than 1e-10
// above the key, else by bisection. keyOf(entry) gives an entry's key.
template <typename Entry, typename KeyOf>
int32_t DoubleKeyInsertIndex(const Entry* entries, int32_t count, double key, KeyOf keyOf) {
    const auto compare = [&](int32_t i) {
        const double d = keyOf(entries[i]) - key;
        return d > 1e-10 ? 1 : (d < -1e-10 ? -1 : 0);
    };
    if (count <= 7) {
        for (int32_t i = 0; i < count; ++i)
            if (compare(i) >= 0) return i;
        return count;
    }
    if (compare(count - 1) <= 0) return count;
    return FindInsertPosition(0, count - 1, compare, true);
}

// Binary search: the index of an entry with an equal key, or -1.
template <typename Entry, typename Order, typename Key>
int32_t SortedFind(const Entry* entries, int32_t count, const Key& key) {
    int32_t low = 0, high = count - 1;
    while (low <= high) {
        int32_t mid = low + (high - low) / 2;
        int32_t c = Order::Compare(Order::KeyOf(entries[mid]), key);
        if (c == 0) return mid;
        if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

}  // namespace kcontainer

template <typename Entry, int32_t N, typename Order, typename Releaser = kcontainer::DestroyElement>
class KSortedArray : public KSmallArray<Entry, N, Releaser> {
public:
    using Key = typename Order::Key;

    // Inserts a copy in key order; returns its index.
    int32_t InsertSorted(const Entry& entry) {
        int32_t index = kcontainer::SortedInsertIndex<Entry, Order>(this->data_, this->count_, Order::KeyOf(entry));
        return this->InsertAt(index, entry);
    }
    // The index of an entry with this key, or -1.
    int32_t Find(const Key& key) const { return kcontainer::SortedFind<Entry, Order>(this->data_, this->count_, key); }
};

// Keys compared as signed integers.
template <typename Entry, typename K>
struct KIntegerKeyOrder {
    using Key = K;
    static const Key& KeyOf(const Entry& entry) { return entry.key; }
    static int32_t Compare(const Key& a, const Key& b) { return a < b ? -1 : (b < a ? 1 : 0); }
};
