#pragma once
// Storage policies shared by the container family: growth and shrink rules,
// heap blocks, raw-byte relocation and the index error.
//
// Elements are relocated as raw bytes (no constructor, copy or destructor runs
// when they move), so every element type must stay valid when its bytes move.
// Heap blocks come from the global operator new, so that the allocation
// counters of the tests see every heap call a container makes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace kcontainer {

// Throws KException "Index out of range." (code 0).
[[noreturn]] void ThrowIndexOutOfRange();

// The capacity an array needs before one more element is added to count
// elements (threshold: the inline room, at least 2).
inline int32_t GrownCapacity(int32_t count, int32_t capacity, int32_t threshold) {
    if (count < threshold) return count == capacity ? count + 1 : capacity;
    int32_t p = 1;
    while (p <= count) p <<= 1;
    return capacity < p ? p : capacity;
}

// The capacity that fits count elements after a shrinking removal.
inline int32_t ShrunkCapacity(int32_t count, int32_t threshold) {
    if (count <= threshold) return count;
    int32_t p = 1;
    while (p < count) p <<= 1;
    return p;
}

void* AllocateBlock(std::size_t bytes, std::size_t alignment);
void FreeBlock(void* block, std::size_t alignment) noexcept;
// Moves the first keepBytes of block into a new block of newBytes; newBytes 0
// frees and returns null.
void* ReallocateBlock(void* block, std::size_t keepBytes, std::size_t newBytes, std::size_t alignment);

template <typename T>
inline void MoveBytes(T* destination, const T* source, int32_t count) {
    if (count > 0 && destination != nullptr && source != nullptr)
        std::memmove(static_cast<void*>(destination), static_cast<const void*>(source),
                     static_cast<std::size_t>(count) * sizeof(T));
}

}  // namespace kcontainer
