#include "core/memory/KFixedSizePool.h"

#include "core/containers/KContainerSupport.h"
#include "core/locks/KLockGuard.h"

namespace {
constexpr std::size_t kAlign = 16;
constexpr std::size_t kHeader = 16;  // the link to the previous block, padded
std::size_t RoundUp(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }
}  // namespace

KFixedSizePool::KFixedSizePool(std::size_t objectSize, std::size_t blockSize)
    : objectSize_(RoundUp(objectSize < sizeof(void*) ? sizeof(void*) : objectSize)),
      blockSize_(blockSize < kHeader + objectSize_ ? kHeader + objectSize_ : blockSize) {}

KFixedSizePool::~KFixedSizePool() { FreeAll(); }

void* KFixedSizePool::Allocate() {
    KLockGuard guard(lock_);
    if (free_) {
        void* object = free_;
        free_ = *static_cast<void**>(object);
        return object;
    }
    if (!carve_ || static_cast<std::size_t>(limit_ - carve_) < objectSize_) {
        char* block = static_cast<char*>(kcontainer::AllocateBlock(blockSize_, kAlign));
        *reinterpret_cast<void**>(block) = blocks_;
        blocks_ = block;
        carve_ = block + kHeader;
        limit_ = block + blockSize_;
    }
    void* object = carve_;
    carve_ += objectSize_;
    return object;
}

void KFixedSizePool::Release(void* object) {
    if (!object) return;
    KLockGuard guard(lock_);
    *static_cast<void**>(object) = free_;
    free_ = object;
}

void KFixedSizePool::FreeAll() {
    KLockGuard guard(lock_);
    while (blocks_) {
        void* previous = *static_cast<void**>(blocks_);
        kcontainer::FreeBlock(blocks_, kAlign);
        blocks_ = previous;
    }
    carve_ = limit_ = nullptr;
    free_ = nullptr;
}

std::size_t KFixedSizePool::BlockCount() const {
    std::size_t n = 0;
    for (void* block = blocks_; block; block = *static_cast<void**>(block)) ++n;
    return n;
}
