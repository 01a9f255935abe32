#include "io/files/KFileSave.h"

#include "core/errors/KException.h"
#include "core/text/KStringFormatter.h"
#include "io/files/SystemPath.h"
#include "io/streams/KMemoryStream.h"
#include "platform/files/PlatformFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

std::atomic<unsigned> gSaveCounter{0};

KString ErrorText(int code) { return KString::FromLatin1(platform::ErrorNumberText(code)); }

[[noreturn]] void ThrowCreateFailed(const KString& path, int code) {
    throw KException(KStringFormatter::Format(
                         KString("File \"{0}\" could not be created. Make sure there is no write-protected file "
                                 "already existing.\nError: \"{1}\"."),
                         path, ErrorText(code)),
                     KException::OpenFailed);
}

[[noreturn]] void ThrowWriteFailed(const KString& path, int code) {
    throw KException(
        KStringFormatter::Format(KString("Error writing to file \"{0}\", error \"{1}\"."), path, ErrorText(code)),
        KException::InvalidData);
}

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct MallocFree {
    void operator()(char* p) const { std::free(p); }
};

struct Place {
    std::string folder;  // with its trailing '/', empty for the current folder
    std::string base;    // the target's own name
};

// The file that is really replaced: a target that is a symbolic link keeps
// being one, the file it points at is replaced beside that file.
std::string ResolvedTarget(const std::string& path) {
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::unique_ptr<char, MallocFree> resolved(::realpath(path.c_str(), nullptr));
        if (resolved) return resolved.get();
    }
    return path;
}

Place PlaceOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return {std::string(), target};
    return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

// Temporaries are "." + name + ".<process>.<count>.<stamp>.tmp" beside the
// target. True when entry is one of this target's, made by a process that no
// longer runs (a save that died half-way); a live process's temporary, this
// process's included, may still be in use.
bool IsStaleTemporaryOf(const std::string& entry, const std::string& base) {
    const std::string prefix = "." + base + ".";
    if (entry.size() <= prefix.size() + 4 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    if (entry.compare(entry.size() - 4, 4, ".tmp") != 0) return false;
    const std::string middle = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
    // <decimal>.<decimal>.<hex>
    std::size_t at = 0;
    auto field = [&](bool hex) {
        const std::size_t from = at;
        while (at < middle.size() &&
               ((middle[at] >= '0' && middle[at] <= '9') || (hex && middle[at] >= 'a' && middle[at] <= 'f')))
            ++at;
        return at > from && at - from <= 20;
    };
    if (!field(false)) return false;
    const std::string process = middle.substr(0, at);
    if (at >= middle.size() || middle[at++] != '.' || !field(false)) return false;
    if (at >= middle.size() || middle[at++] != '.' || !field(true) || at != middle.size()) return false;
    const long long pid = std::strtoll(process.c_str(), nullptr, 10);
    if (pid <= 0 || pid > 0x7FFFFFFF || pid == static_cast<long long>(::getpid())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes what earlier saves of this target left when their process died;
// nothing else in the folder is touched.
void RemoveStaleTemporaries(const Place& place) {
    const std::string folder = place.folder.empty() ? std::string(".") : place.folder;
    std::unique_ptr<DIR, FolderCloser> dir(::opendir(folder.c_str()));
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!IsStaleTemporaryOf(name, place.base)) continue;
        const std::string path = place.folder + name;
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
}

int CreateTemporary(const Place& place, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%d.%u.%llx.tmp", static_cast<int>(::getpid()), gSaveCounter.fetch_add(1),
                      stamp & 0xFFFFFFull);
        name = place.folder + "." + place.base + suffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The temporary file until it has replaced the target: closed and removed
// when the save fails.
class Temporary {
public:
    Temporary(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~Temporary() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(path_.c_str());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int Fd() const { return fd_; }
    // 0 or the error number.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    void Committed() { committed_ = true; }
    const std::string& Path() const { return path_; }

private:
    int fd_;
    std::string path_;
    bool committed_ = false;
};

}  // namespace

void SaveFileSafely(const KString& path, const void* bytes, std::int64_t count) {
    if (path.IsEmpty())
        throw KException("Empty filename cannot be created. This is an internal error.", KException::General);
    const std::string target = ResolvedTarget(ToSystemPath(path));
    const Place place = PlaceOf(target);
    RemoveStaleTemporaries(place);

    std::string name;
    const int fd = CreateTemporary(place, name);
    if (fd < 0) ThrowCreateFailed(path, errno ? errno : EIO);
    Temporary temporary(fd, name);
    // The replacement keeps the target's permissions (a private file stays
    // private); a new file gets the usual mode of a created file.
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        if (::fchmod(fd, existing.st_mode & 07777) != 0) ThrowCreateFailed(path, errno);
    }
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        const std::size_t piece = count > (1 << 30) ? std::size_t{1} << 30 : static_cast<std::size_t>(count);
        const ssize_t put = ::write(fd, at, piece);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowWriteFailed(path, errno);
        }
        if (put == 0) ThrowWriteFailed(path, EIO);
        at += put;
        count -= put;
    }
    if (::fsync(fd) != 0) ThrowWriteFailed(path, errno);
    if (const int error = temporary.Close()) ThrowWriteFailed(path, error);
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0) ThrowWriteFailed(path, errno);
    temporary.Committed();
    // The new name is made durable with its folder.
    const std::string folder = place.folder.empty() ? std::string(".") : place.folder;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void SaveFileSafely(const KString& path, KMemoryStream& encoded) {
    SaveFileSafely(path, encoded.GetData(), encoded.GetSize());
}

void SaveFileSafely(const KString& path, const std::function<void(KStream&)>& encode) {
    KMemoryStream encoded;
    encode(encoded);
    SaveFileSafely(path, encoded);
}
