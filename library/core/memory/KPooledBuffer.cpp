#include "core/memory/KPooledBuffer.h"

#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::align_val_t kAlignment{32};
constexpr int32_t kClassCount = 5;
constexpr int32_t kLargestClassSize = 65536;

int32_t ClassSize(int32_t sizeClass) { return 256 << (2 * sizeClass); }

// Blocks come from the global operator new so that allocation counters in
// tests see every heap call the pools make.
void* AllocateData(int32_t bytes) {
    return ::operator new(static_cast<std::size_t>(bytes > 0 ? bytes : 1), kAlignment);
}
void FreeData(void* data) { ::operator delete(data, kAlignment); }

// A block with its data, as the pools own the blocks waiting in them.
struct DeleteBlock {
    void operator()(KPooledBuffer* block) const noexcept {
        FreeData(block->data);
        delete block;
    }
};
using OwnedBlock = std::unique_ptr<KPooledBuffer, DeleteBlock>;

struct BufferPool {
    KPooledBuffer* head = nullptr;
    KPooledBuffer* tail = nullptr;
    int32_t count = 0;
    KCriticalSectionLock lock;

    void Unlink(KPooledBuffer* block) {
        (block->previous ? block->previous->next : head) = block->next;
        (block->next ? block->next->previous : tail) = block->previous;
        block->previous = block->next = nullptr;
        --count;
    }
    void PushFront(KPooledBuffer* block) {
        block->previous = nullptr;
        block->next = head;
        (head ? head->previous : tail) = block;
        head = block;
        ++count;
    }
    void FreeAll() {
        while (head) {
            const OwnedBlock block(head);
            Unlink(head);
        }
    }
};

struct BufferPools {
    BufferPool classes[kClassCount];
    BufferPool large;

    ~BufferPools() {
        // At unload the large pool goes first, then the classes from the largest.
        large.FreeAll();
        for (int32_t c = kClassCount - 1; c >= 0; --c) classes[c].FreeAll();
    }
};

// Built on first use, so a static object that takes a buffer while it is
// constructed is destroyed before the pools.
BufferPools& Pools() {
    static BufferPools pools;
    return pools;
}

BufferPool* PoolOf(int32_t sizeClass) {
    if (sizeClass >= 0 && sizeClass < kClassCount) return &Pools().classes[sizeClass];
    if (sizeClass < 0) return &Pools().large;
    return nullptr;
}

KPooledBuffer* NewBlock(int32_t sizeClass, int32_t capacity) {
    auto block = std::make_unique<KPooledBuffer>();
    block->data = AllocateData(capacity);
    block->sizeClass = sizeClass;
    block->capacity = capacity;
    return block.release();
}

}  // namespace

KPooledBuffer* AllocatePooledBuffer(int32_t size) {
    if (size < 0) size = 0;
    if (size <= kLargestClassSize) {
        int32_t sizeClass = 0;
        while (ClassSize(sizeClass) < size) ++sizeClass;
        BufferPool& pool = Pools().classes[sizeClass];
        {
            KLockGuard guard(pool.lock);
            if (KPooledBuffer* block = pool.head) {
                pool.Unlink(block);
                return block;
            }
        }
        return NewBlock(sizeClass, ClassSize(sizeClass));
    }

    BufferPool& pool = Pools().large;
    KPooledBuffer* grow = nullptr;
    {
        KLockGuard guard(pool.lock);
        if (!pool.head) {
            // fall through to a new block below, outside the lock
        } else {
            KPooledBuffer* largest = pool.head;
            for (KPooledBuffer* block = pool.head; block; block = block->next) {
                if (block->capacity >= size) {
                    pool.Unlink(block);
                    return block;
                }
                if (block->capacity > largest->capacity) largest = block;
            }
            // No block is large enough: grow the largest instead of adding one.
            pool.Unlink(largest);
            grow = largest;
        }
    }
    if (!grow) return NewBlock(KPooledBuffer::kLargeClass, size);

    void* data;
    try {
        data = AllocateData(size);
    } catch (...) {
        KLockGuard guard(pool.lock);
        pool.PushFront(grow);
        throw;
    }
    std::memcpy(data, grow->data, static_cast<std::size_t>(grow->capacity));
    FreeData(grow->data);
    grow->data = data;
    grow->capacity = size;
    return grow;
}

void ReleasePooledBuffer(KPooledBuffer*& block) {
    if (!block || block->sizeClass == KPooledBuffer::kNotPooled) return;
    BufferPool* pool = PoolOf(block->sizeClass);
    if (!pool) return;
    {
        KLockGuard guard(pool->lock);
        pool->PushFront(block);
    }
    block = nullptr;
}

void ReleasePooledBuffer(KPooledBuffer** holder) {
    if (holder) ReleasePooledBuffer(*holder);
}

void FreePooledBuffers() {
    for (int32_t c = 0; c < kClassCount; ++c) {
        KLockGuard guard(Pools().classes[c].lock);
        Pools().classes[c].FreeAll();
    }
    KLockGuard guard(Pools().large.lock);
    Pools().large.FreeAll();
}

int32_t GetPooledBufferCount(int32_t sizeClass) {
    BufferPool* pool = PoolOf(sizeClass);
    if (!pool) return 0;
    KLockGuard guard(pool->lock);
    return pool->count;
}
