#include "platform/system/PlatformAlignedMemory.h"

#include <cstdlib>

namespace platform {

void* AlignedAllocate(std::size_t size, std::size_t align) {
    if (align <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void AlignedFree(void* block) { std::free(block); }

}  // namespace platform
