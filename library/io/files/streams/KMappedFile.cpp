#include "io/files/streams/KMappedFile.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/files/SystemPath.h"
#include "platform/files/PlatformMappedFile.h"

#include <cstring>

namespace {

[[noreturn]] void ThrowMappingError(const char* format, const KString& path) {
    throw KException(KStringFormatter::Format(KString::FromLatin1(format), path, GetLastErrorText()),
                     KException::General);
}

}  // namespace

KMappedFile::~KMappedFile() { Close(); }

void KMappedFile::Open(const KString& path) {
    Close();
    name_ = path;
    const std::string system = ToSystemPath(path);
    file_ = platform::MapOpenFile(system.c_str());
    if (file_ < 0) ThrowMappingError("Could not open file {0} for mapping. Error: {1}", path);
    if (!platform::MapFileSize(file_, size_))
        ThrowMappingError("Could not retrieve size of file {0} for mapping. Error: {1}", path);
    view_ = platform::MapWholeFile(file_, size_);
    if (!view_) ThrowMappingError("Could not create file mapping for {0}. Error: {1}", path);
    mappedSize_ = size_;
}

void KMappedFile::Close() noexcept {
    if (view_) platform::MapRelease(view_, mappedSize_);
    view_ = nullptr;
    mappedSize_ = 0;
    if (file_ >= 0) platform::MapCloseFile(file_);
    file_ = -1;
    name_ = KString();
}

std::int64_t KMappedFile::Read(void* buffer, std::int64_t count) {
    if (count < 0) throw KException("Trying to read a block of negative size.", KException::General);
    // Nothing can be read past what is mapped (a closed file has nothing).
    const std::int64_t available = (view_ ? mappedSize_ : 0) - position_;
    const std::int64_t n = available < count ? (available > 0 ? available : 0) : count;
    if (n > 0) std::memcpy(buffer, GetData() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t KMappedFile::Seek(std::int64_t offset, int origin) {
    std::int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = position_; break;
    case 2: base = size_; break;
    default: throw KException("Invalid seek origin.", KException::InvalidArgument);
    }
    if (offset < 0)
        position_ = offset < -base ? 0 : base + offset;
    else
        position_ = offset > size_ - base ? size_ : base + offset;
    return position_;
}
