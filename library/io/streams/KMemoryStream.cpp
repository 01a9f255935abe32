#include "io/streams/KMemoryStream.h"

#include "core/errors/KException.h"

#include <cstring>
#include <limits>
#include <new>

KMemoryStream::~KMemoryStream() = default;

void KMemoryStream::Write(const void* bytes, std::int64_t count)
{
    if (count < 0)
        throw KException("Trying to write a block of negative size.", 0);
    if (count == 0)
        return;
    if (count > std::numeric_limits<std::int64_t>::max() - m_position)
        throw std::bad_alloc();
    const std::int64_t needed = m_position + count > m_size ? m_position + count : m_size;
    const std::int64_t allocated = m_block.GetSize();
    if (m_block.IsExternal() && needed > allocated) {
        // Attached bytes are not ours to grow: continue in an owned copy.
        KBuffer owned;
        owned.Resize(needed);
        if (m_size > 0)
            std::memcpy(owned.GetData(), m_block.GetData(), static_cast<std::size_t>(m_size));
        m_block = static_cast<KBuffer&&>(owned);
    } else if (allocated < needed) {
        std::int64_t target = needed;
        if (allocated > 0 && needed >= 3) {
            target = 1;
            while (target < needed)
                target <<= 1;
        }
        if (target < allocated)
            target = allocated;
        m_block.Resize(target);
    }
    std::memcpy(m_block.GetData() + m_position, bytes, static_cast<std::size_t>(count));
    m_position += count;
    if (m_position > m_size)
        m_size = m_position;
}

std::int64_t KMemoryStream::Read(void* buffer, std::int64_t count)
{
    if (count < 0)
        throw KException("Trying to read a block of negative size.", 0);
    std::int64_t n = m_size - m_position;
    if (n > count)
        n = count;
    if (n <= 0)
        return 0;
    std::memcpy(buffer, m_block.GetData() + m_position, static_cast<std::size_t>(n));
    m_position += n;
    return n;
}

int KMemoryStream::ReadLine(char* buffer, std::int64_t size)
{
    if (size < 0)
        throw KException("Trying to read a string of negative size.", 0);
    if (size == 0)
        return 0;
    if (m_position >= m_size) {
        buffer[0] = 0;
        return 2;
    }
    if (size == 1) {
        buffer[0] = 0;
        return 1;
    }
    const std::uint8_t* data = m_block.GetData();
    std::int64_t stored = 0;
    while (m_position < m_size) {
        const std::uint8_t byte = data[m_position++];
        if (byte == '\n') {
            buffer[stored] = 0;
            return 0;
        }
        if (byte == '\r')
            continue;
        buffer[stored++] = static_cast<char>(byte);
        if (stored == size - 1) {
            buffer[stored] = 0;
            return 1;
        }
    }
    buffer[stored] = 0;
    return 0;
}

std::int64_t KMemoryStream::Seek(std::int64_t offset, int origin)
{
    m_position = ClampedSeekTarget(offset, origin, m_position, m_size);
    return m_position;
}

void KMemoryStream::Attach(const void* data, std::int64_t size)
{
    m_block.Attach(data, size);
    m_size = size;
    m_position = 0;
}

void KMemoryStream::Free()
{
    m_block.Clear();
    m_size = 0;
    m_position = 0;
}

KBuffer KMemoryStream::Detach()
{
    if (!m_block.IsExternal() && m_block.GetSize() != m_size)
        m_block.Resize(m_size);
    KBuffer result = static_cast<KBuffer&&>(m_block);
    if (result.IsExternal() && result.GetSize() != m_size) {
        const void* data = result.GetData();
        result.Attach(data, m_size);
    }
    m_size = 0;
    m_position = 0;
    return result;
}
