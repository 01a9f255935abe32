#include "platform/files/PlatformSafeSave.h"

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

namespace platform {

namespace {

std::atomic<unsigned> gSaveCounter{0};

SafeSaveResult Failed(int error, bool creating) { return SafeSaveResult{error ? error : EIO, creating}; }

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct Place {
    std::string folder;  // with its trailing '/', empty for the current folder
    std::string base;    // the target's own name
};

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
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

int CreateReplacementFile(const std::string& path, std::string& temporary) {
    const Place place = PlaceOf(path);
    RemoveStaleTemporaries(place);
    const int fd = CreateTemporary(place, temporary);
    if (fd < 0) return -1;
    // The replacement keeps the target's permissions (a private file stays
    // private); a new file, or one replacing a symbolic link, gets the usual
    // mode of a created file. lstat: a link's target is never asked.
    struct stat existing;
    if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        if (::fchmod(fd, existing.st_mode & 07777) != 0) {
            const int code = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = code;
            return -1;
        }
    }
    return fd;
}

int CommitReplacementFile(const std::string& temporary, const std::string& path) {
    // rename replaces the name itself: a symbolic link there is replaced by
    // the new file, and what it pointed at is left as it was.
    if (::rename(temporary.c_str(), path.c_str()) != 0) return errno ? errno : EIO;
    // The new name is made durable with its folder.
    const Place place = PlaceOf(path);
    const std::string folder = place.folder.empty() ? std::string(".") : place.folder;
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return 0;
}

SafeSaveResult SaveFileReplacing(const std::string& path, const void* bytes, std::int64_t count) {
    std::string name;
    const int fd = CreateReplacementFile(path, name);
    if (fd < 0) return Failed(errno ? errno : EIO, true);
    Temporary temporary(fd, name);
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        const std::size_t piece = count > (1 << 30) ? std::size_t{1} << 30 : static_cast<std::size_t>(count);
        const ssize_t put = ::write(fd, at, piece);
        if (put < 0) {
            if (errno == EINTR) continue;
            return Failed(errno, false);
        }
        if (put == 0) return Failed(EIO, false);
        at += put;
        count -= put;
    }
    if (::fsync(fd) != 0) return Failed(errno, false);
    if (const int error = temporary.Close()) return Failed(error, false);
    if (const int error = CommitReplacementFile(temporary.Path(), path)) return Failed(error, false);
    temporary.Committed();
    return SafeSaveResult{};
}

}  // namespace platform
