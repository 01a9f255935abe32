#include "platform/files/PlatformFileSystem.h"

#include "platform/runtime/LastError.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <memory>
#include <vector>

namespace platform {

namespace {

bool Fail() {
    SetLastErrorCode(errno ? errno : EIO);
    return false;
}

const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' && p[1]) base = p + 1;
    return base;
}

}  // namespace

PathInfo GetPathInfo(const char* path) {
    PathInfo info;
    struct stat link;
    if (::lstat(path, &link) != 0) {
        Fail();
        return info;
    }
    info.exists = true;
    info.isLink = S_ISLNK(link.st_mode);
    if (info.isLink) {
        struct stat target;
        info.isDirectory = ::stat(path, &target) == 0 && S_ISDIR(target.st_mode);
    } else {
        info.isDirectory = S_ISDIR(link.st_mode);
    }
    const char* base = BaseName(path);
    info.isHidden = base[0] == '.' && !(base[1] == 0 || (base[1] == '.' && base[2] == 0));
    return info;
}

std::string GetCurrentFolder() {
    std::vector<char> buffer(256);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            Fail();
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

bool MakeFolder(const char* path) { return ::mkdir(path, 0777) == 0 || Fail(); }

bool RemoveFolder(const char* path) { return ::rmdir(path) == 0 || Fail(); }

bool RemoveFile(const char* path) { return ::unlink(path) == 0 || Fail(); }

bool MakeWritable(const char* path) {
    struct stat info;
    if (::lstat(path, &info) != 0) return Fail();
    if (S_ISLNK(info.st_mode) || (info.st_mode & S_IWUSR)) return true;
    return ::chmod(path, (info.st_mode & 07777) | S_IWUSR) == 0 || Fail();
}

bool RenameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return Fail();
    // A file system without the flag: a hard link fails on an existing name
    // and leaves the file under both names until the old one is removed.
    struct stat info;
    if (::lstat(from, &info) != 0) return Fail();
    if (!S_ISDIR(info.st_mode)) {
        if (::link(from, to) != 0) return Fail();
        if (::unlink(from) != 0) {
            const int code = errno;
            ::unlink(to);
            errno = code;
            return Fail();
        }
        return true;
    }
    // Folders cannot be linked: check, then move (a race is possible here).
    if (::lstat(to, &info) == 0) {
        errno = EEXIST;
        return Fail();
    }
    return ::rename(from, to) == 0 || Fail();
}

bool CopySymbolicLink(const char* from, const char* to) {
    std::vector<char> target(256);
    for (;;) {
        const ssize_t n = ::readlink(from, target.data(), target.size());
        if (n < 0) return Fail();
        if (static_cast<std::size_t>(n) < target.size()) {
            target[static_cast<std::size_t>(n)] = 0;
            break;
        }
        target.resize(target.size() * 2);
    }
    return ::symlink(target.data(), to) == 0 || Fail();
}

bool GetFileTimes(const char* path, FileTimes& times) {
    struct statx info;
    if (::statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) return Fail();
    if (S_ISDIR(info.stx_mode)) {
        errno = EISDIR;
        return Fail();
    }
    times.creation = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
    times.lastWrite = info.stx_mtime.tv_sec;
    times.lastAccess = info.stx_atime.tv_sec;
    return true;
}

struct FolderListing {
    DIR* dir = nullptr;
    int fd = -1;
};

FolderListing* OpenFolderListing(const char* path) {
    DIR* dir = ::opendir(path);
    if (!dir) {
        Fail();
        return nullptr;
    }
    return new FolderListing{dir, ::dirfd(dir)};
}

bool NextFolderEntry(FolderListing* listing, std::string& name, bool& isDirectory) {
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing->dir);
        if (!entry) {
            if (errno) Fail();
            return false;
        }
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        name = n;
        if (entry->d_type == DT_DIR) {
            isDirectory = true;
        } else if (entry->d_type == DT_REG) {
            isDirectory = false;
        } else {
            struct stat info;
            isDirectory = ::fstatat(listing->fd, n, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        return true;
    }
}

void CloseFolderListing(FolderListing* listing) {
    if (!listing) return;
    std::unique_ptr<FolderListing> closed(listing);
    ::closedir(closed->dir);
}

}  // namespace platform
