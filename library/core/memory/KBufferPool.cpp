#include "core/memory/KBufferPool.h"

#include <new>

KBuffer* KBufferPool::New() { return new (Allocate()) KBuffer(); }

void KBufferPool::Delete(KBuffer* buffer) noexcept {
    if (buffer == nullptr) return;
    buffer->~KBuffer();
    Release(buffer);
}

KBufferPool& KBufferPool::Global() {
    static KBufferPool pool;
    return pool;
}
