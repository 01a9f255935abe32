#include "core/errors/KException.h"
#include "io/streams/KStream.h"
#include "io/codecs/KTextCodec.h"

#include <cstdlib>
#include <new>

namespace {

constexpr std::int64_t kBufferSize = 1024;

std::uint8_t* AllocateBuffer()
{
    auto* p = static_cast<std::uint8_t*>(std::malloc(kBufferSize));
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

} // namespace

KTextReader::~KTextReader()
{
    if (!m_external)
        std::free(m_buffer);
}

void KTextReader::SetUp(KStream& stream, const KString& encoding)
{
    m_codec = &FindTextCodec(encoding);
    m_stream = &stream;
    m_input = &stream;
    m_codec->ReadHeader(stream);
    if (m_buffer == nullptr || m_external) {
        m_buffer = AllocateBuffer();
        m_external = 0;
    }
    m_bufferSize = kBufferSize;
    m_filled = 0;
    m_position = 0;
}

bool KTextReader::ReadLine(KString& line)
{
    if (m_codec == nullptr || m_buffer == nullptr)
        throw KException("Text reader is not initialized.", 258);
    return m_codec->ReadLine(*this, line);
}

bool KTextReader::Refill()
{
    if (m_input == nullptr)
        return false;
    // End of data is the normal end of the last line, not an error.
    const std::int64_t got = m_input->Read(m_buffer, m_bufferSize);
    m_position = 0;
    m_filled = got > 0 ? static_cast<std::int32_t>(got) : 0;
    return m_filled > 0;
}

KTextWriter::~KTextWriter()
{
    Release();
}

void KTextWriter::SetUp(KStream& stream, const KString& encoding)
{
    m_codec = &FindTextCodec(encoding);
    m_stream = &stream;
    m_output = &stream;
    m_codec->WriteHeader(stream);
    if (m_buffer == nullptr || m_external) {
        m_buffer = AllocateBuffer();
        m_external = 0;
    }
    m_capacity = kBufferSize;
    m_fill = 0;
}

void KTextWriter::Write(const KString& text)
{
    if (m_codec == nullptr || m_buffer == nullptr)
        throw KException("Text writer is not initialized.", 258);
    m_codec->Write(*this, text);
}

void KTextWriter::WriteLine(const KString& text)
{
    if (m_codec == nullptr || m_buffer == nullptr)
        throw KException("Text writer is not initialized.", 258);
    m_codec->WriteLine(*this, text);
}

void KTextWriter::Flush()
{
    if (m_fill > 0 && m_output != nullptr) {
        const std::int32_t fill = m_fill;
        m_fill = 0;
        m_output->Write(m_buffer, fill);
    }
}

void KTextWriter::Release() noexcept
{
    try {
        Flush();
    } catch (...) {
        // The bytes are lost; a caller that must know calls Flush first.
    }
    m_fill = 0;
    m_stream = nullptr;
    m_output = nullptr;
    m_codec = nullptr;
    if (!m_external)
        std::free(m_buffer);
    m_buffer = nullptr;
    m_external = 0;
    m_capacity = 0;
}
