#pragma once
// A vector whose storage is either a heap block of its own or room an owner
// lends it: an owner of thousands of reserves (the EQ's filter groups) makes
// one block for all of them instead of one allocation each. Elements are
// kept, built, assigned and destroyed as std::vector does it, so a type with
// state of its own (a biquad's pair cache) keeps it through the same
// operations; growing past the capacity moves the elements into a heap block
// of its own, twice as large, as std::vector grows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

template <typename T>
class KRoomVector {
public:
    KRoomVector() = default;
    ~KRoomVector() { Release(); }
    KRoomVector(const KRoomVector& other) {
        reserve(other.size_);
        for (size_t i = 0; i < other.size_; ++i) ::new (static_cast<void*>(data_ + i)) T(other.data_[i]);
        size_ = other.size_;
    }
    KRoomVector(KRoomVector&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          owned_(std::exchange(other.owned_, false)) {}
    KRoomVector& operator=(const KRoomVector& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    KRoomVector& operator=(KRoomVector&& other) noexcept {
        if (this == &other) return *this;
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        owned_ = std::exchange(other.owned_, false);
        return *this;
    }

    // Bytes Lend needs for `count` elements (a multiple of the alignment,
    // so that rooms laid end to end stay aligned).
    static constexpr size_t RoomBytes(size_t count) {
        return (count * sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);
    }
    // Set-up only: the elements move into `room` (RoomBytes(count) bytes,
    // aligned for T, owned by the caller and kept while this vector uses
    // it); the capacity becomes count. Ignored when count is below size().
    void Lend(void* room, size_t count) {
        if (count < size_) return;
        Move(static_cast<T*>(room), count);
        owned_ = false;
    }

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void reserve(size_t count) {
        if (count <= capacity_) return;
        Move(Allocate(count), count);
        owned_ = true;
    }
    template <typename... Args>
    T& emplace_back(Args&&... args) {
        if (size_ < capacity_) {
            T* e = ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
            ++size_;
            return *e;
        }
        // The new element is built first, from arguments that may be one of
        // ours, then the old ones move over.
        const size_t grown = capacity_ == 0 ? 1 : 2 * capacity_;
        T* block = Allocate(grown);
        T* e = ::new (static_cast<void*>(block + size_)) T(std::forward<Args>(args)...);
        Move(block, grown);
        owned_ = true;
        ++size_;
        return *e;
    }
    void push_back(const T& value) { emplace_back(value); }
    // The elements become copies of [first, last), which must not lie in
    // this vector: kept elements are assigned, the rest built or destroyed.
    void assign(const T* first, const T* last) {
        const size_t n = static_cast<size_t>(last - first);
        if (n > capacity_) {
            clear();
            reserve(n);
        }
        const size_t common = size_ < n ? size_ : n;
        for (size_t i = 0; i < common; ++i) data_[i] = first[i];
        for (size_t i = common; i < n; ++i) ::new (static_cast<void*>(data_ + i)) T(first[i]);
        for (size_t i = n; i < size_; ++i) data_[i].~T();
        size_ = n;
    }
    // n copies of value, as assign(first, last) keeps, builds or destroys.
    void assign(size_t n, const T& value) {
        if (n > capacity_) {
            // Built in the new block first: value may be one of ours.
            T* block = Allocate(n);
            for (size_t i = 0; i < n; ++i) ::new (static_cast<void*>(block + i)) T(value);
            Release();
            data_ = block;
            size_ = n;
            capacity_ = n;
            owned_ = true;
            return;
        }
        const size_t common = size_ < n ? size_ : n;
        for (size_t i = 0; i < common; ++i) data_[i] = value;
        for (size_t i = common; i < n; ++i) ::new (static_cast<void*>(data_ + i)) T(value);
        for (size_t i = n; i < size_; ++i) data_[i].~T();
        size_ = n;
    }
    // Default-built elements up to n, or the last ones destroyed down to it.
    void resize(size_t n) {
        if (n > capacity_) reserve(n > 2 * size_ ? n : 2 * size_);
        for (size_t i = size_; i < n; ++i) ::new (static_cast<void*>(data_ + i)) T();
        for (size_t i = n; i < size_; ++i) data_[i].~T();
        size_ = n;
    }
    // Destroys every element; the storage stays.
    void clear() {
        for (size_t i = 0; i < size_; ++i) data_[i].~T();
        size_ = 0;
    }

private:
    static constexpr bool kOverAligned = alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
    static T* Allocate(size_t count) {
        if constexpr (kOverAligned)
            return static_cast<T*>(::operator new (count * sizeof(T), std::align_val_t{alignof(T)}));
        else
            return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    static void Free(T* block) {
        if constexpr (kOverAligned)
            ::operator delete (block, std::align_val_t{alignof(T)});
        else
            ::operator delete(block);
    }
    void Move(T* block, size_t count) {
        for (size_t i = 0; i < size_; ++i) {
            ::new (static_cast<void*>(block + i)) T(std::move_if_noexcept(data_[i]));
            data_[i].~T();
        }
        if (owned_) Free(data_);
        data_ = block;
        capacity_ = count;
    }
    void Release() {
        clear();
        if (owned_) Free(data_);
        data_ = nullptr;
        capacity_ = 0;
        owned_ = false;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool owned_ = false;
};
