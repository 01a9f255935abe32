#include "io/files/streams/KFileStream.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/files/SystemPath.h"
#include "platform/files/PlatformFile.h"
#include "platform/runtime/LastError.h"

#include <exception>

namespace {

KString StreamErrorText(int code) { return KString::FromLatin1(platform::ErrorNumberText(code)); }

[[noreturn]] void ThrowFileError(const char* format, const KString& name, int code) {
    throw KException(KStringFormatter::Format(KString::FromLatin1(format), name, StreamErrorText(code)),
                     KException::InvalidData);
}

}  // namespace

KFileStream::KFileStream(const KString& path, int flags) { Open(path, flags); }

KFileStream::~KFileStream() {
    if (!file_) return;
    if (std::uncaught_exceptions() > exceptionsAtOpen_) {
        Discard();
        return;
    }
    try {
        Close();
    } catch (...) {
        // The target keeps its old contents; callers that must know call Close.
    }
}

std::int64_t KFileStream::Open(const KString& path, int flags) {
    Discard();
    if (!path.IsEmpty()) fileName_ = path;
    if (fileName_.IsEmpty())
        throw KException("Empty filename cannot be created. This is an internal error.", KException::General);

    platform::FileHandle* file = nullptr;
    int error = 22;  // EINVAL for flag sets without a mode
    const bool write = (flags & kWrite) != 0;
    const bool create = (flags & kCreate) != 0;
    if (write || (flags & kRead)) {
        const platform::FileMode mode = write && create ? platform::FileMode::CreateReplace
                                        : write         ? platform::FileMode::ReadWrite
                                                        : platform::FileMode::ReadOnly;
        file = platform::FileOpen(ToSystemPath(fileName_).c_str(), mode);
        if (!file) error = platform::GetLastErrorCode();
    }
    if (!file) {
        const char* format = create ? "File \"{0}\" could not be created. Make sure there is no write-protected file "
                                      "already existing.\nError: \"{1}\"."
                                    : "File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\".";
        throw KException(KStringFormatter::Format(KString::FromLatin1(format), fileName_, StreamErrorText(error)),
                         KException::OpenFailed);
    }
    file_.reset(file);
    exceptionsAtOpen_ = std::uncaught_exceptions();
    sizeAtOpen_ = GetSize();
    return sizeAtOpen_;
}

std::int64_t KFileStream::OpenRegular(const KString& path, std::int64_t maxSize) {
    Discard();
    if (!path.IsEmpty()) fileName_ = path;
    if (fileName_.IsEmpty())
        throw KException("Empty filename cannot be created. This is an internal error.", KException::General);
    platform::FileHandle* file = platform::FileOpenRegular(ToSystemPath(fileName_).c_str(), maxSize);
    if (!file) {
        throw KException(
            KStringFormatter::Format(
                KString::FromLatin1("File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\"."),
                fileName_, StreamErrorText(platform::GetLastErrorCode())),
            KException::OpenFailed);
    }
    file_.reset(file);
    exceptionsAtOpen_ = std::uncaught_exceptions();
    sizeAtOpen_ = GetSize();
    return sizeAtOpen_;
}

void KFileStream::Close() {
    if (!file_) return;
    const int error = platform::FileCommit(file_.release());
    if (error) ThrowFileError("Error writing to file \"{0}\", error \"{1}\".", fileName_, error);
}

void KFileStream::Discard() noexcept { file_.reset(); }

void KFileStream::DiscardFile::operator()(platform::FileHandle* file) const noexcept { platform::FileClose(file); }

void KFileStream::CheckOpen() const {
    if (!file_) throw KException("File stream is not initialized.", KException::NotInitialized);
}

void KFileStream::Write(const void* bytes, std::int64_t count) {
    CheckOpen();
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        const std::size_t put = platform::FileWrite(file_.get(), at, static_cast<std::size_t>(count));
        if (put == 0)
            ThrowFileError("Error writing to file \"{0}\", error \"{1}\".", fileName_, platform::GetLastErrorCode());
        at += put;
        count -= static_cast<std::int64_t>(put);
    }
}

std::int64_t KFileStream::Read(void* buffer, std::int64_t count) {
    CheckOpen();
    if (count <= 0) return 0;
    bool failed = false;
    const std::size_t got = platform::FileRead(file_.get(), buffer, static_cast<std::size_t>(count), &failed);
    if (failed)
        ThrowFileError("Error reading from file \"{0}\", error \"{1}\".", fileName_, platform::GetLastErrorCode());
    return static_cast<std::int64_t>(got);
}

std::int64_t KFileStream::Seek(std::int64_t offset, int origin) {
    CheckOpen();
    const int error = platform::FileSeek(file_.get(), offset, origin);
    if (error) ThrowFileError("Error performing seek \"{0}\", error \"{1}\".", fileName_, error);
    return platform::FileTell(file_.get());
}

std::int64_t KFileStream::GetPosition() {
    CheckOpen();
    return platform::FileTell(file_.get());
}

void KFileStream::Flush() {
    CheckOpen();
    const int error = platform::FileFlush(file_.get());
    if (error) ThrowFileError("Error writing to file \"{0}\", error \"{1}\".", fileName_, error);
}

bool KFileStream::IsEndOfStream() {
    CheckOpen();
    return GetPosition() >= sizeAtOpen_;
}

void KFileStream::Truncate() {
    CheckOpen();
    const int error = platform::FileTruncate(file_.get(), GetPosition());
    if (error) ThrowFileError("Error truncating file \"{0}\", error \"{1}\".", fileName_, error);
}

std::int64_t KFileStream::GetSize() {
    CheckOpen();
    const std::int64_t position = platform::FileTell(file_.get());
    Seek(0, 2);
    const std::int64_t size = platform::FileTell(file_.get());
    Seek(position, 0);
    return size;
}
