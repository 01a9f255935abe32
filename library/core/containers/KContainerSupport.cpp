#include "core/containers/KContainerSupport.h"

#include "core/errors/KException.h"

namespace kcontainer {

void ThrowIndexOutOfRange() { throw KException(KString("Index out of range."), KException::General); }

void* AllocateBlock(std::size_t bytes, std::size_t alignment) {
    if (bytes == 0) bytes = 1;
    if (alignment > alignof(std::max_align_t)) return ::operator new (bytes, std::align_val_t{alignment});
    return ::operator new(bytes);
}

void FreeBlock(void* block, std::size_t alignment) noexcept {
    if (!block) return;
    if (alignment > alignof(std::max_align_t))
        ::operator delete (block, std::align_val_t{alignment});
    else
        ::operator delete(block);
}

void* ReallocateBlock(void* block, std::size_t keepBytes, std::size_t newBytes, std::size_t alignment) {
    if (newBytes == 0) {
        FreeBlock(block, alignment);
        return nullptr;
    }
    void* fresh = AllocateBlock(newBytes, alignment);
    if (block) {
        std::memcpy(fresh, block, keepBytes < newBytes ? keepBytes : newBytes);
        FreeBlock(block, alignment);
    }
    return fresh;
}

}  // namespace kcontainer
