#include "io/streams/KSizeStream.h"

#include "core/errors/KException.h"

KSizeStream::~KSizeStream()
{
    Release();
}

void KSizeStream::Attach(KStream* source, std::int64_t size, bool seekable, bool owns)
{
    Release();
    m_source = source;
    m_size = size < 0 ? 0 : size;
    m_position = 0;
    m_seekable = seekable ? 1 : 0;
    m_owns = owns ? 1 : 0;
    m_base = seekable && source != nullptr ? source->GetPosition() : 0;
}

void KSizeStream::Release()
{
    if (m_owns)
        delete m_source;
    m_source = nullptr;
    m_owns = 0;
}

std::int64_t KSizeStream::Read(void* buffer, std::int64_t count)
{
    std::int64_t n = m_size - m_position;
    if (n > count)
        n = count;
    if (n <= 0 || m_source == nullptr)
        return 0;
    const std::int64_t got = m_source->Read(buffer, n);
    if (got > 0)
        m_position += got;
    return got;
}

void KSizeStream::Write(const void* bytes, std::int64_t count)
{
    std::int64_t n = m_size - m_position;
    if (n > count)
        n = count;
    if (n > 0 && m_source != nullptr) {
        m_source->Write(bytes, n);
        m_position += n;
    }
    if (count > n)
        throw KException("The stream cannot be written, because its size is out of range.", 256);
}

std::int64_t KSizeStream::Seek(std::int64_t offset, int origin)
{
    if (!m_seekable) {
        if (offset == m_position)
            return m_position;
        throw KException("Seeking operation is forbidden for the size-stream.", 256);
    }
    m_position = ClampedSeekTarget(offset, origin, m_position, m_size);
    if (m_source != nullptr)
        m_source->Seek(m_base + m_position, 0);
    return m_position;
}

void KSizeStream::Flush()
{
    if (m_source != nullptr)
        m_source->Flush();
}
