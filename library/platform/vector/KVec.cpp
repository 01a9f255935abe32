#include "platform/vector/KVec.h"

#include <new>

namespace KVec {

void* AlignedAlloc(std::size_t bytes) noexcept {
    if (bytes == 0) return nullptr;
    return ::operator new (bytes, std::align_val_t{kAlignment}, std::nothrow);
}

void AlignedFree(void* block) noexcept {
    if (block) ::operator delete (block, std::align_val_t{kAlignment});
}

}  // namespace KVec
