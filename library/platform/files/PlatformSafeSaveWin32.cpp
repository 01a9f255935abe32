#include "platform/files/PlatformSafeSave.h"

#include "platform/runtime/WideText.h"

#include <windows.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace platform {

namespace {

std::atomic<unsigned> gSaveCounter{0};

SafeSaveResult Failed(bool creating) {
    const int error = ErrnoFromWin32(::GetLastError());
    return SafeSaveResult{error ? error : EIO, creating};
}

struct Place {
    std::wstring folder;  // with its trailing '\', empty for the current folder
    std::wstring base;    // the target's own name
};

Place PlaceOf(const std::wstring& target) {
    const std::size_t slash = target.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {std::wstring(), target};
    return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

bool ProcessRuns(unsigned long id) {
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;  // someone else's, alive
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

// Temporaries are "." + name + ".<process>.<count>.<stamp>.tmp" beside the
// target. True when entry is one of this target's, made by a process that no
// longer runs; a live process's temporary, this process's included, may still
// be in use.
bool IsStaleTemporaryOf(const std::wstring& entry, const std::wstring& base) {
    const std::wstring prefix = L"." + base + L".";
    if (entry.size() <= prefix.size() + 4 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    if (entry.compare(entry.size() - 4, 4, L".tmp") != 0) return false;
    const std::wstring middle = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
    std::size_t at = 0;
    auto field = [&](bool hex) {
        const std::size_t from = at;
        while (at < middle.size() &&
               ((middle[at] >= L'0' && middle[at] <= L'9') || (hex && middle[at] >= L'a' && middle[at] <= L'f')))
            ++at;
        return at > from && at - from <= 20;
    };
    if (!field(false)) return false;
    const std::wstring process = middle.substr(0, at);
    if (at >= middle.size() || middle[at++] != L'.' || !field(false)) return false;
    if (at >= middle.size() || middle[at++] != L'.' || !field(true) || at != middle.size()) return false;
    const long long pid = std::wcstoll(process.c_str(), nullptr, 10);
    if (pid <= 0 || pid > 0xFFFFFFFFll || pid == static_cast<long long>(::GetCurrentProcessId())) return false;
    return !ProcessRuns(static_cast<unsigned long>(pid));
}

void RemoveStaleTemporaries(const Place& place) {
    const std::wstring pattern = place.folder + L"." + place.base + L".*.tmp";
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (IsStaleTemporaryOf(data.cFileName, place.base)) ::DeleteFileW((place.folder + data.cFileName).c_str());
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
}

HANDLE CreateTemporary(const Place& place, std::wstring& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        wchar_t suffix[64];
        std::swprintf(suffix, 64, L".%lu.%u.%llx.tmp", ::GetCurrentProcessId(), gSaveCounter.fetch_add(1),
                      stamp & 0xFFFFFFull);
        name = place.folder + L"." + place.base + suffix;
        HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// The temporary file until it has replaced the target: closed and removed
// when the save fails.
class Temporary {
public:
    Temporary(HANDLE handle, std::wstring path) : handle_(handle), path_(std::move(path)) {}
    ~Temporary() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        if (!committed_) ::DeleteFileW(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    HANDLE Handle() const { return handle_; }
    bool Close() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }
    void Committed() { committed_ = true; }
    const std::wstring& Path() const { return path_; }

private:
    HANDLE handle_;
    std::wstring path_;
    bool committed_ = false;
};

}  // namespace

SafeSaveResult SaveFileReplacing(const std::string& path, const void* bytes, std::int64_t count) {
    const std::wstring target = SystemPathFromUtf8(path.c_str());
    const Place place = PlaceOf(target);
    RemoveStaleTemporaries(place);

    std::wstring name;
    HANDLE handle = CreateTemporary(place, name);
    if (handle == INVALID_HANDLE_VALUE) return Failed(true);
    Temporary temporary(handle, name);
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        const DWORD piece = count > (1 << 30) ? DWORD{1} << 30 : static_cast<DWORD>(count);
        DWORD put = 0;
        if (!::WriteFile(handle, at, piece, &put, nullptr)) return Failed(false);
        if (put == 0) return SafeSaveResult{EIO, false};
        at += put;
        count -= put;
    }
    if (!::FlushFileBuffers(handle)) return Failed(false);
    if (!temporary.Close()) return Failed(false);
    // A read-only target stays read-only, but is replaced like any other.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly) ::SetFileAttributesW(target.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // One rename replaces the old file whole: a reader sees the old or the
    // new contents, never a part.
    if (!::MoveFileExW(temporary.Path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const SafeSaveResult failed = Failed(false);
        if (readOnly) ::SetFileAttributesW(target.c_str(), attributes);
        return failed;
    }
    temporary.Committed();
    if (readOnly) ::SetFileAttributesW(target.c_str(), attributes);
    return SafeSaveResult{};
}

}  // namespace platform
