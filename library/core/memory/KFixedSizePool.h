#pragma once
// A pool of fixed-size objects carved from large blocks: the chain of blocks
// (each block's first word links to the one before it), the carving position
// and limit in the newest block, and a free list of released objects linked
// through their first word, under the pool's own lock. Objects still handed
// out when the pool is torn down become invalid.
#include "core/locks/KCriticalSectionLock.h"

#include <cstddef>

class KFixedSizePool {
public:
    // objectSize is rounded up to a multiple of 16 (at least one pointer).
    KFixedSizePool(std::size_t objectSize, std::size_t blockSize);
    ~KFixedSizePool();
    KFixedSizePool(const KFixedSizePool&) = delete;
    KFixedSizePool& operator=(const KFixedSizePool&) = delete;

    // Memory for one object, 16-byte aligned (not constructed).
    void* Allocate();
    // Gives an object's memory back for reuse; null is ignored.
    void Release(void* object);
    // Frees every block; every object handed out becomes invalid.
    void FreeAll();

    std::size_t ObjectSize() const { return objectSize_; }
    std::size_t BlockCount() const;

private:
    std::size_t objectSize_;
    std::size_t blockSize_;
    void* blocks_ = nullptr;
    char* carve_ = nullptr;
    char* limit_ = nullptr;
    void* free_ = nullptr;
    KCriticalSectionLock lock_;
};
