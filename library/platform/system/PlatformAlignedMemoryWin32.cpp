#include "platform/system/PlatformAlignedMemory.h"

#include <malloc.h>
#include <cstdlib>

namespace platform {

// The C runtime frees an aligned block only through _aligned_free, so every
// block is one.
void* AlignedAllocate(std::size_t size, std::size_t align) {
    if (align < alignof(std::max_align_t)) align = alignof(std::max_align_t);
    return ::_aligned_malloc(size, align);
}

void AlignedFree(void* block) { ::_aligned_free(block); }

}  // namespace platform
