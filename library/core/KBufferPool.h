#pragma once
// The process-wide supply of KBuffer objects: 24-byte slots carved from
// 4096-byte blocks, returned objects kept on a free list. Blocks are freed
// only when the pool itself is destroyed. Allocate and Release may be called
// from any thread.
#include "core/KBuffer.h"
#include "core/KCriticalSectionLock.h"

class KBufferPool {
public:
    KBufferPool() = default;
    ~KBufferPool();
    KBufferPool(const KBufferPool&) = delete;
    KBufferPool& operator=(const KBufferPool&) = delete;

    // Raw storage for one KBuffer (not constructed).
    void* Allocate();
    // Takes back storage from Allocate (the KBuffer already destroyed).
    void Release(void* object);

    // A constructed, empty KBuffer from the pool, and its return.
    KBuffer* New();
    void Delete(KBuffer* buffer) noexcept;

    // The one pool of the framework.
    static KBufferPool& Global();

    static constexpr int kBlockSize = 4096;
    static constexpr int kObjectSize = sizeof(KBuffer);

private:
    struct FreeObject {
        FreeObject* next;
    };
    struct BlockHeader {
        BlockHeader* previous;
    };

    BlockHeader* m_blocks = nullptr;
    std::uint8_t* m_next = nullptr;
    std::uint8_t* m_limit = nullptr;
    FreeObject* m_free = nullptr;
    KCriticalSectionLock m_lock;
};
