#include "platform/vector/KVec.h"

#include <cstdint>
#include <new>

namespace KVec {

// The C library's aligned allocation carves an aligned piece out of a larger
// block and hands the ends back to the heap: several hundred instructions a
// call, and an instance's set-up makes thousands of these buffers. A plain
// block kAlignment bytes longer holds an aligned start instead, with the
// distance back to the block's own start (1 to kAlignment) in the byte just
// before it.
static_assert(kAlignment <= 255 && (kAlignment & (kAlignment - 1)) == 0);

void* AlignedAlloc(std::size_t bytes) noexcept {
    if (bytes == 0 || bytes > SIZE_MAX - kAlignment) return nullptr;
    auto* block = static_cast<unsigned char*>(::operator new(bytes + kAlignment, std::nothrow));
    if (block == nullptr) return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::size_t distance = kAlignment - (start & (kAlignment - 1));
    unsigned char* aligned = block + distance;
    aligned[-1] = static_cast<unsigned char>(distance);
    return aligned;
}

void AlignedFree(void* block) noexcept {
    if (block == nullptr) return;
    auto* aligned = static_cast<unsigned char*>(block);
    ::operator delete(aligned - aligned[-1]);
}

}  // namespace KVec
