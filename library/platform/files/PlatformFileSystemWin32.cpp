#include "platform/files/PlatformFileSystem.h"

#include "platform/runtime/LastError.h"
#include "platform/runtime/WideText.h"

#include <windows.h>
#include <cerrno>
#include <memory>
#include <vector>

namespace platform {

namespace {

bool Fail() {
    RecordWin32Error();
    return false;
}

bool FailWith(int code) {
    SetLastErrorCode(code);
    return false;
}

const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if ((*p == '/' || *p == '\\') && p[1]) base = p + 1;
    return base;
}

// Seconds since 1970 of a file time (100 ns steps since 1601).
std::int64_t UnixSeconds(const FILETIME& time) {
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / 10000000ull) - 11644473600ll;
}

}  // namespace

PathInfo GetPathInfo(const char* path) {
    PathInfo info;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(SystemPathFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) {
        Fail();
        return info;
    }
    info.exists = true;
    info.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    info.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Both the system's hidden flag and the dot-name convention of the
    // framework's own files hide a name.
    const char* base = BaseName(path);
    const bool dotName = base[0] == '.' && !(base[1] == 0 || (base[1] == '.' && base[2] == 0));
    info.isHidden = dotName || (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    return info;
}

std::string GetCurrentFolder() {
    const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    if (n == 0) {
        Fail();
        return std::string();
    }
    std::vector<wchar_t> buffer(n);
    const DWORD got = ::GetCurrentDirectoryW(n, buffer.data());
    if (got == 0 || got >= n) {
        Fail();
        return std::string();
    }
    std::string folder = Utf8FromWide(buffer.data(), static_cast<int>(got));
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}

bool MakeFolder(const char* path) { return ::CreateDirectoryW(SystemPathFromUtf8(path).c_str(), nullptr) || Fail(); }

bool RemoveFolder(const char* path) { return ::RemoveDirectoryW(SystemPathFromUtf8(path).c_str()) || Fail(); }

bool RemoveFile(const char* path) { return ::DeleteFileW(SystemPathFromUtf8(path).c_str()) || Fail(); }

bool MakeWritable(const char* path) {
    const std::wstring wide = SystemPathFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Fail();
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) return true;
    return ::SetFileAttributesW(wide.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) || Fail();
}

// Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
bool RenameNoReplace(const char* from, const char* to) {
    return ::MoveFileExW(SystemPathFromUtf8(from).c_str(), SystemPathFromUtf8(to).c_str(), 0) || Fail();
}

bool CopySymbolicLink(const char* from, const char* to) {
    (void)from;
    (void)to;
    // Making links needs a privilege ordinary users lack here.
    return FailWith(ENOSYS);
}

bool GetFileTimes(const char* path, FileTimes& times) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(SystemPathFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return Fail();
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FailWith(EISDIR);
    times.creation = UnixSeconds(data.ftCreationTime);
    times.lastWrite = UnixSeconds(data.ftLastWriteTime);
    times.lastAccess = UnixSeconds(data.ftLastAccessTime);
    return true;
}

struct FolderListing {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool pending = false;  // data holds an entry not yet handed out
};

FolderListing* OpenFolderListing(const char* path) {
    std::wstring pattern = SystemPathFromUtf8(path);
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    auto listing = std::make_unique<FolderListing>();
    listing->find =
        ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &listing->data, FindExSearchNameMatch, nullptr, 0);
    if (listing->find == INVALID_HANDLE_VALUE) {
        // An empty folder still has "." and ".."; no entry at all is an error.
        Fail();
        return nullptr;
    }
    listing->pending = true;
    return listing.release();
}

bool NextFolderEntry(FolderListing* listing, std::string& name, bool& isDirectory) {
    for (;;) {
        if (!listing->pending) {
            if (!::FindNextFileW(listing->find, &listing->data)) {
                if (::GetLastError() != ERROR_NO_MORE_FILES) Fail();
                return false;
            }
        }
        listing->pending = false;
        const wchar_t* n = listing->data.cFileName;
        if (n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0))) continue;
        name = Utf8FromWide(n);
        isDirectory = (listing->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return true;
    }
}

void CloseFolderListing(FolderListing* listing) {
    if (!listing) return;
    std::unique_ptr<FolderListing> closed(listing);
    ::FindClose(closed->find);
}

}  // namespace platform
