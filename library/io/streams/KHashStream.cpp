#include "io/streams/KHashStream.h"

#include "core/errors/KException.h"

#include <cstdlib>
#include <cstring>

KHashStream::~KHashStream()
{
    std::free(m_block);
}

void KHashStream::SetBlockSize(std::int64_t blockSize)
{
    std::free(m_block);
    m_block = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(blockSize)));
    if (m_block == nullptr)
        throw std::bad_alloc();
    m_blockSize = blockSize;
    m_filled = 0;
}

void KHashStream::Write(const void* bytes, std::int64_t count)
{
    if (m_blockSize <= 0)
        throw KException("Cryptographic hash stream has not been initialized.", 0);
    if (count <= 0)
        return;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        std::int64_t take = m_blockSize - m_filled;
        if (take > count)
            take = count;
        std::memcpy(m_block + m_filled, p, static_cast<std::size_t>(take));
        m_filled += take;
        p += take;
        count -= take;
        if (m_filled == m_blockSize) {
            ProcessBlock(m_block);
            m_filled = 0;
        }
    }
}

void KHashStream::Reset()
{
    m_filled = 0;
}

void KHashStream::Finish()
{
    if (m_filled > 0) {
        std::memset(m_block + m_filled, 0, static_cast<std::size_t>(m_blockSize - m_filled));
        ProcessBlock(m_block);
        m_filled = 0;
    }
}

void KHashStream::ProcessBlock(const std::uint8_t*)
{
}
