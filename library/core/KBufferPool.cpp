#include "core/KBufferPool.h"

#include <cstddef>
#include <cstdlib>
#include <new>

KBufferPool::~KBufferPool()
{
    while (m_blocks != nullptr) {
        BlockHeader* previous = m_blocks->previous;
        std::free(m_blocks);
        m_blocks = previous;
    }
}

void* KBufferPool::Allocate()
{
    m_lock.Lock();
    if (m_free != nullptr) {
        FreeObject* object = m_free;
        m_free = object->next;
        m_lock.Unlock();
        return object;
    }
    if (m_next == nullptr || m_limit - m_next < kObjectSize) {
        auto* block = static_cast<BlockHeader*>(std::malloc(kBlockSize));
        if (block == nullptr) {
            m_lock.Unlock();
            throw std::bad_alloc();
        }
        block->previous = m_blocks;
        m_blocks = block;
        m_next = reinterpret_cast<std::uint8_t*>(block) + alignof(std::max_align_t);
        m_limit = reinterpret_cast<std::uint8_t*>(block) + kBlockSize;
    }
    void* object = m_next;
    m_next += kObjectSize;
    m_lock.Unlock();
    return object;
}

void KBufferPool::Release(void* object)
{
    if (object == nullptr)
        return;
    m_lock.Lock();
    auto* freeObject = static_cast<FreeObject*>(object);
    freeObject->next = m_free;
    m_free = freeObject;
    m_lock.Unlock();
}

KBuffer* KBufferPool::New()
{
    return new (Allocate()) KBuffer();
}

void KBufferPool::Delete(KBuffer* buffer) noexcept
{
    if (buffer == nullptr)
        return;
    buffer->~KBuffer();
    Release(buffer);
}

KBufferPool& KBufferPool::Global()
{
    static KBufferPool pool;
    return pool;
}
