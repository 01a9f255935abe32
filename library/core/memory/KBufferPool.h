#pragma once
// The process-wide supply of KBuffer objects: a fixed-size object pool of
// 4096-byte blocks. Blocks are freed only when the pool itself is destroyed.
// Allocate and Release may be called from any thread.
#include "core/memory/KBuffer.h"
#include "core/memory/KFixedSizePool.h"

class KBufferPool {
public:
    KBufferPool() : pool_(sizeof(KBuffer), kBlockSize) {}
    KBufferPool(const KBufferPool&) = delete;
    KBufferPool& operator=(const KBufferPool&) = delete;

    // Raw storage for one KBuffer (not constructed).
    void* Allocate() { return pool_.Allocate(); }
    // Takes back storage from Allocate (the KBuffer already destroyed).
    void Release(void* object) { pool_.Release(object); }

    // A constructed, empty KBuffer from the pool, and its return.
    KBuffer* New();
    void Delete(KBuffer* buffer) noexcept;

    // The one pool of the framework.
    static KBufferPool& Global();

    static constexpr int kBlockSize = 4096;

private:
    KFixedSizePool pool_;
};
