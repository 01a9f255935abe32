#include "io/files/KFile.h"

#include "core/errors/KException.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KDateTime.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/strings/KStringArray.h"
#include "io/files/KFileSupport.h"
#include "io/files/SystemPath.h"
#include "io/files/filters/KFileFilter.h"
#include "io/files/listing/KNaturalNameOrder.h"
#include "io/files/streams/KFileStream.h"
#include "platform/files/PlatformCheckedOpen.h"
#include "platform/files/PlatformFileSystem.h"
#include "platform/runtime/LastError.h"

#include <memory>

namespace {

// Seconds from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochSeconds = 62135596800LL;

void SetTime(KDateTime* target, std::int64_t unixSeconds) {
    if (target) target->FromSeconds(unixSeconds + kUnixEpochSeconds);
}

// Every entry of a folder (hidden ones and names such as "..x" included: a
// walk that skipped them could never empty the folder), in natural order.
// The listing is read completely before anything is visited, so the visitor
// may change the folder.
void ListAllEntries(const KString& path, KStringArray& names) {
    platform::FolderListing* listing = platform::OpenFolderListing(ToSystemPath(path).c_str());
    if (!listing)
        throw KException(
            WithSystemError(KStringFormatter::Format("Could not access path \"{0}\" to get file list.", path)),
            KException::General);
    std::string name;
    bool isFolder = false;
    try {
        while (platform::NextFolderEntry(listing, name, isFolder)) names.Add(FromSystemPath(name));
    } catch (...) {
        platform::CloseFolderListing(listing);
        throw;
    }
    platform::CloseFolderListing(listing);
    names.SortBy(CompareNamesNatural);
}

// A real folder to descend into: not a symbolic link, even one to a folder.
bool IsRealFolder(const KString& path) {
    const platform::PathInfo info = platform::GetPathInfo(ToSystemPath(path).c_str());
    return info.isDirectory && !info.isLink;
}

void DeleteVisitor(const KString& path, void*, bool isFolder) {
    if (isFolder)
        KFile::RemoveDirectory(path);
    else
        KFile::DeleteFile(path);
}

}  // namespace

std::int64_t KFile::GetFileSize(const KString& path) {
    // Asked of the name, never by an open: a FIFO there would wait for a writer.
    return platform::CheckedFileSize(ToSystemPath(path).c_str());
}

void KFile::GetFileTimes(const KString& path, KDateTime* creation, KDateTime* lastWrite, KDateTime* lastAccess) {
    const std::string system = ToSystemPath(path);
    const platform::PathInfo info = platform::GetPathInfo(system.c_str());
    if (!info.exists || info.isDirectory) {
        if (info.exists) platform::SetLastErrorCode(21);  // EISDIR: folders are not files here
        throw KException(WithSystemError(KStringFormatter::Format("Cannot retrieve file time of  \"{0}\".", path)),
                         KException::General);
    }
    platform::FileTimes times;
    if (!platform::GetFileTimes(system.c_str(), times))
        throw KException(WithSystemError(KStringFormatter::Format("Could not set system times to {0}.", path)),
                         KException::General);
    SetTime(creation, times.creation);
    SetTime(lastWrite, times.lastWrite);
    SetTime(lastAccess, times.lastAccess);
}

void KFile::DeleteFile(const KString& path) {
    const std::string system = ToSystemPath(path);
    platform::MakeWritable(system.c_str());  // a failure here shows in the delete
    if (!platform::RemoveFile(system.c_str()))
        throw KException(WithSystemError(KStringFormatter::Format("Could not delete file \"{0}\".", path)),
                         KException::General);
}

void KFile::Rename(const KString& oldPath, const KString& newPath) {
    if (CompareTextNoAccents(oldPath, newPath) == 0) return;
    if (!platform::RenameNoReplace(ToSystemPath(oldPath).c_str(), ToSystemPath(newPath).c_str()))
        throw KException(
            WithSystemError(KStringFormatter::Format("Could not rename file \"{0}\" to \"{1}\".", oldPath, newPath)),
            KException::General);
}

void KFile::RemoveDirectory(const KString& path) {
    if (!platform::RemoveFolder(ToSystemPath(path).c_str()))
        throw KException(WithSystemError(KStringFormatter::Format("Could not remove directory \"{0}\".", path)),
                         KException::General);
}

void KFile::WalkTree(const KString& path, Visitor visitor, void* context, bool skipSelf) {
    if (path.IsEmpty()) return;
    if (!IsRealFolder(path)) {
        visitor(path, context, false);
        return;
    }
    KStringArray names;
    ListAllEntries(path, names);
    for (int32_t i = 0; i < names.Count(); ++i) {
        const KString full = CombinePath(path, names[i]);
        if (IsRealFolder(full))
            WalkTree(full, visitor, context, false);
        else
            visitor(full, context, false);
    }
    if (!skipSelf) visitor(path, context, true);
}

void KFile::DeleteTree(const KString& path) { WalkTree(path, DeleteVisitor, nullptr, false); }

void KFile::CopyFile(const KString& source, const KString& target) {
    KFileStream from;
    from.OpenRegular(source, kMaxCopyFileBytes);
    KFileStream to(target, KFileStream::kCreateOrReplace);
    constexpr std::int64_t kPiece = 65536;
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[kPiece]);
    std::int64_t copied = 0;
    for (;;) {
        const std::int64_t got = from.Read(buffer.get(), kPiece);
        if (got <= 0) break;
        // A source that grows while it is copied is cut at the cap, and the
        // target is thrown away with the exception.
        copied += got;
        if (copied > kMaxCopyFileBytes)
            throw KException(KStringFormatter::Format("File \"{0}\" grew past {1} bytes while it was copied.", source,
                                                      kMaxCopyFileBytes),
                             KException::General);
        to.Write(buffer.get(), got);
        if (got < kPiece) break;
    }
    to.Close();  // the target appears complete or not at all
    from.Close();
}

void KFile::CopyPath(const KString& source, const KString& target) {
    if (IsSymbolicLink(source)) {
        // Copied as a link: never followed out of the tree being copied.
        if (!platform::CopySymbolicLink(ToSystemPath(source).c_str(), ToSystemPath(target).c_str()))
            throw KException(
                WithSystemError(KStringFormatter::Format("Could not copy link \"{0}\" to \"{1}\".", source, target)),
                KException::General);
        return;
    }
    if (!IsDirectory(source)) {
        CopyFile(source, target);
        return;
    }
    CreatePath(target);
    KStringArray names;
    ListAllEntries(source, names);
    for (int32_t i = 0; i < names.Count(); ++i) CopyPath(CombinePath(source, names[i]), CombinePath(target, names[i]));
}
