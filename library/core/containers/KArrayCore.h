#pragma once
// The shared body of every array of the container family: a block pointer, a
// signed 32-bit capacity and count, in that order, optionally followed by
// room for N elements inside the object (the inline area).
//
// While the capacity is 1 to N the block pointer aims at the inline area and
// no heap block exists; above N it points at a heap block; at 0 it is null.
// An object holding an array that uses its inline area must not be moved as
// raw bytes without ReaimInline afterwards.
#include "core/containers/KContainerSupport.h"

#include <new>
#include <type_traits>
#include <utility>

namespace kcontainer {

// How an array releases an element that it removes without detaching it.
struct DestroyElement {
    template <typename T>
    static void Release(T& element) {
        element.~T();
    }
};
// Elements are owned object pointers: deleting one deletes the object.
struct DeleteObject {
    template <typename T>
    static void Release(T*& element) {
        delete element;
        element = nullptr;
    }
};

template <typename T, int32_t N, std::size_t Align>
struct InlineRoom {
    static constexpr std::size_t kAlign = Align > alignof(T) ? Align : alignof(T);
    alignas(kAlign) unsigned char bytes[static_cast<std::size_t>(N) * sizeof(T)];
    T* Get() { return reinterpret_cast<T*>(bytes); }
};
template <typename T, std::size_t Align>
struct InlineRoom<T, 0, Align> {
    T* Get() { return nullptr; }
};

template <typename T, int32_t N, std::size_t Align, typename Releaser = DestroyElement>
class KArrayCore {
public:
    using ValueType = T;
    static constexpr int32_t kInlineRoom = N;
    // The growth threshold: the inline room, but at least 2.
    static constexpr int32_t kThreshold = N < 2 ? 2 : N;
    static constexpr std::size_t kHeapAlign = Align > alignof(T) ? Align : alignof(T);

    KArrayCore() = default;
    // What Clear(false, true) does, without its way through Resize: arrays
    // end by the thousand when an object tree is torn down.
    ~KArrayCore() {
        for (int32_t i = 0; i < count_; ++i) Releaser::Release(data_[i]);
        if (capacity_ > N) FreeBlock(data_, kHeapAlign);
    }
    KArrayCore(const KArrayCore&) = delete;
    KArrayCore& operator=(const KArrayCore&) = delete;

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    bool IsEmpty() const { return count_ == 0; }
    T* Data() { return data_; }
    const T* Data() const { return data_; }
    T& operator[](int32_t index) { return data_[index]; }
    const T& operator[](int32_t index) const { return data_[index]; }
    // Index-checked access: "Index out of range." for a bad index.
    T& At(int32_t index) {
        if (index < 0 || index >= count_) ThrowIndexOutOfRange();
        return data_[index];
    }
    const T& At(int32_t index) const { return const_cast<KArrayCore*>(this)->At(index); }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + count_; }

    // True while the elements live in the inline area.
    bool UsesInlineStorage() const { return N > 0 && capacity_ >= 1 && capacity_ <= N; }
    // Re-aims the block pointer at the inline area after the object moved as raw bytes.
    void ReaimInline() {
        if (UsesInlineStorage()) data_ = room_.Get();
    }

    // Sets the capacity exactly; callers never go below the count.
    void Resize(int32_t capacity) {
        if (capacity < count_) capacity = count_;
        if (capacity == capacity_) return;
        if (capacity == 0) {
            if (capacity_ > N) FreeBlock(data_, kHeapAlign);
            data_ = nullptr;
        } else if (capacity > N) {
            if (UsesInlineStorage()) {
                T* block = static_cast<T*>(AllocateBlock(Bytes(capacity), kHeapAlign));
                MoveBytes(block, data_, count_);
                data_ = block;
            } else {
                data_ = static_cast<T*>(ReallocateBlock(data_, Bytes(count_), Bytes(capacity), kHeapAlign));
            }
        } else {
            if (capacity_ > N) {
                T* block = data_;
                MoveBytes(room_.Get(), block, count_);
                FreeBlock(block, kHeapAlign);
            }
            data_ = room_.Get();
        }
        capacity_ = capacity;
    }

    // Takes the whole inline room at once when the array has no storage yet,
    // rather than one growth step per element (no heap block either way).
    void TakeInlineRoom() {
        if constexpr (N > 0) {
            if (capacity_ == 0) {
                data_ = room_.Get();
                capacity_ = N;
            }
        }
    }

    // Inserts a copy at index (clamped to 0..count); returns the index used.
    int32_t InsertAt(int32_t index, const T& element) {
        if (&element >= data_ && &element < data_ + count_) {
            T copy(element);  // the element lives in this array and may move
            int32_t used = InsertAt(index, copy);
            return used;
        }
        Grow();
        if (index > count_) index = count_;
        if (index < 0) index = 0;
        MoveBytes(data_ + index + 1, data_ + index, count_ - index);
        new (static_cast<void*>(data_ + index)) T(element);
        ++count_;
        return index;
    }
    int32_t Insert(int32_t index, const T& element) { return InsertAt(index, element); }
    // Below the growth threshold with room left the growth rule keeps the
    // capacity and nothing moves, so the element (which may even live in
    // this array) is copied in place at once.
    int32_t Add(const T& element) {
        if (count_ < capacity_ && count_ < kThreshold) {
            new (static_cast<void*>(data_ + count_)) T(element);
            return count_++;
        }
        return InsertAt(count_, element);
    }

    // Removes one element; throws "Index out of range." for a bad index and
    // then changes nothing. Detach forgets the element without releasing it.
    void RemoveAt(int32_t index, bool detach = false, bool shrink = true) {
        if (index < 0 || index >= count_) ThrowIndexOutOfRange();
        if (!detach) Releaser::Release(data_[index]);
        --count_;
        MoveBytes(data_ + index, data_ + index + 1, count_ - index);
        if (shrink) Shrink();
    }

    // Shrinks to count elements (a larger count does nothing, a negative one
    // counts as 0) and then to the capacity that fits.
    void Truncate(int32_t count, bool detach = false) {
        if (count > count_) return;
        if (count < 0) count = 0;
        if (!detach)
            for (int32_t i = count; i < count_; ++i) Releaser::Release(data_[i]);
        count_ = count;
        Shrink();
    }

    // Removes everything; with freeStorage the block goes too (capacity 0).
    void Clear(bool detach = false, bool freeStorage = true) {
        if (!detach)
            for (int32_t i = 0; i < count_; ++i) Releaser::Release(data_[i]);
        count_ = 0;
        if (freeStorage) Resize(0);
    }

    // Applies the shrink rule to the current count.
    void Shrink() { Resize(ShrunkCapacity(count_, kThreshold)); }

    // Makes room for one more element by the growth rule.
    void Grow() {
        int32_t capacity = GrownCapacity(count_, capacity_, kThreshold);
        if (capacity != capacity_) Resize(capacity);
    }

    // Appends an element whose bytes are moved in (no copy); the source must
    // not be used as an element afterwards.
    void AppendMovedBytes(const T& element) {
        Grow();
        MoveBytes(data_ + count_, &element, 1);
        ++count_;
    }

    // Sets the count without touching the slots; for callers that fill or
    // drop raw elements themselves. Count must not exceed the capacity.
    void SetRawCount(int32_t count) { count_ = count; }

protected:
    static std::size_t Bytes(int32_t count) { return static_cast<std::size_t>(count) * sizeof(T); }

    T* data_ = nullptr;
    int32_t capacity_ = 0;
    int32_t count_ = 0;
    [[no_unique_address]] InlineRoom<T, N, Align> room_;
};

}  // namespace kcontainer
