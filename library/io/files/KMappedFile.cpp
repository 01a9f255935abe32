#include "io/files/KMappedFile.h"

#include "core/errors/KException.h"
#include "core/text/KStringFormatter.h"
#include "io/files/SystemPath.h"
#include "platform/files/PlatformMappedFile.h"

#include <cstring>

namespace {

[[noreturn]] void ThrowMappingError(const char* format, const KString& path)
{
    throw KException(KStringFormatter::Format(KString::FromLatin1(format), path, GetLastErrorText()), 0);
}

} // namespace

KMappedFile::~KMappedFile() { Close(); }

void KMappedFile::Open(const KString& path)
{
    Close();
    m_name = path;
    const std::string system = ToSystemPath(path);
    m_file = platform::MapOpenFile(system.c_str());
    if (m_file < 0) ThrowMappingError("Could not open file {0} for mapping. Error: {1}", path);
    if (!platform::MapFileSize(m_file, m_size))
        ThrowMappingError("Could not retrieve size of file {0} for mapping. Error: {1}", path);
    m_view = platform::MapWholeFile(m_file, m_size);
    if (!m_view) ThrowMappingError("Could not create file mapping for {0}. Error: {1}", path);
    m_mappedSize = m_size;
}

void KMappedFile::Close() noexcept
{
    if (m_view) platform::MapRelease(m_view, m_mappedSize);
    m_view = nullptr;
    m_mappedSize = 0;
    if (m_file >= 0) platform::MapCloseFile(m_file);
    m_file = -1;
    m_name = KString();
}

std::int64_t KMappedFile::Read(void* buffer, std::int64_t count)
{
    if (count < 0) throw KException("Trying to read a block of negative size.", 0);
    // Nothing can be read past what is mapped (a closed file has nothing).
    const std::int64_t available = (m_view ? m_mappedSize : 0) - m_position;
    const std::int64_t n = available < count ? (available > 0 ? available : 0) : count;
    if (n > 0) std::memcpy(buffer, GetData() + m_position, static_cast<std::size_t>(n));
    m_position += n;
    return n;
}

std::int64_t KMappedFile::Seek(std::int64_t offset, int origin)
{
    std::int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = m_position; break;
    case 2: base = m_size; break;
    default: throw KException("Invalid seek origin.", 2);
    }
    if (offset < 0) m_position = offset < -base ? 0 : base + offset;
    else m_position = offset > m_size - base ? m_size : base + offset;
    return m_position;
}
