#include "core/memory/KBuffer.h"

#include "core/errors/KException.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::uint8_t* AllocateBytes(std::int64_t size)
{
    if (size <= 0)
        return nullptr;
    auto* p = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

} // namespace

KBuffer::~KBuffer()
{
    if (!m_external)
        std::free(m_data);
}

KBuffer::KBuffer(const KBuffer& other)
    : m_data(AllocateBytes(other.m_size)), m_size(other.m_size)
{
    if (m_size > 0)
        std::memcpy(m_data, other.m_data, static_cast<std::size_t>(m_size));
}

KBuffer& KBuffer::operator=(const KBuffer& other)
{
    if (this != &other) {
        KBuffer copy(other);
        *this = static_cast<KBuffer&&>(copy);
    }
    return *this;
}

KBuffer::KBuffer(KBuffer&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_external(other.m_external)
{
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_external = 0;
}

KBuffer& KBuffer::operator=(KBuffer&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_data = other.m_data;
        m_size = other.m_size;
        m_external = other.m_external;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_external = 0;
    }
    return *this;
}

void KBuffer::Clear()
{
    if (!m_external)
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_external = 0;
}

void KBuffer::Attach(const void* data, std::int64_t size)
{
    Clear();
    m_data = static_cast<std::uint8_t*>(const_cast<void*>(data));
    m_size = size;
    m_external = 1;
}

void KBuffer::Resize(std::int64_t size)
{
    if (m_external)
        Clear();
    if (size <= 0) {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
        return;
    }
    void* p = std::realloc(m_data, static_cast<std::size_t>(size));
    if (p == nullptr)
        throw std::bad_alloc();
    m_data = static_cast<std::uint8_t*>(p);
    m_size = size;
}

void KBuffer::Adopt(void* data, std::int64_t size)
{
    Clear();
    m_data = static_cast<std::uint8_t*>(data);
    m_size = data != nullptr ? size : 0;
}

std::uint8_t* KBuffer::Release()
{
    std::uint8_t* p = m_data;
    m_data = nullptr;
    m_size = 0;
    m_external = 0;
    return p;
}

std::int64_t KBuffer::GetStringLength(std::int64_t offset) const
{
    if (offset < 0 || offset >= m_size)
        throw KException("Invalid buffer GetStringLength call.", 0);
    const void* end = std::memchr(m_data + offset, 0, static_cast<std::size_t>(m_size - offset));
    if (end == nullptr)
        throw KException("Not a terminated string for GetStringLength.", 0);
    return static_cast<const std::uint8_t*>(end) - (m_data + offset);
}

void KBuffer::CheckRange(std::int64_t offset, std::int64_t count) const
{
    if (offset < 0 || offset > m_size || count < 0 || count > m_size - offset)
        throw KException("Data range not available.", 0);
}
