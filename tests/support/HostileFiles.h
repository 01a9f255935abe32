#pragma once
// What a damaged or hostile data folder may hold under a file's name, for the
// tests that read the framework's files: a FIFO (a read blocks), a link to
// /dev/zero (a read never ends), a sparse 2 GiB file (hardly any of disk), a
// folder, or a zlib stream that inflates to 40 MiB of blanks between a head
// and a tail the caller gives (a well-formed document once inflated). POSIX
// only.
#include "support/DeflateBomb.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

enum class HostileFile { Fifo, EndlessDevice, Huge, Folder, Bomb };
// The three a read without its guards would wait on or read without end.
inline constexpr HostileFile kHangingFiles[] = {HostileFile::Fifo, HostileFile::EndlessDevice, HostileFile::Huge};

inline const char* HostileFileName(HostileFile kind) {
    switch (kind) {
    case HostileFile::Fifo: return "a FIFO";
    case HostileFile::EndlessDevice: return "a link to /dev/zero";
    case HostileFile::Huge: return "a sparse 2 GiB file";
    case HostileFile::Folder: return "a folder";
    case HostileFile::Bomb: return "a file inflating to 40 MiB";
    }
    return "";
}

inline void PlaceHostileFile(HostileFile kind, const std::string& path, const std::string& bombHead = std::string(),
                             const std::string& bombTail = std::string()) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(path).parent_path());
    switch (kind) {
    case HostileFile::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case HostileFile::EndlessDevice: fs::create_symlink("/dev/zero", path); break;
    case HostileFile::Huge: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
        ::close(fd);
        break;
    }
    case HostileFile::Folder: fs::create_directories(path); break;
    case HostileFile::Bomb: {
        const std::vector<std::uint8_t> bomb =
            ZlibFillBomb(std::vector<std::uint8_t>(bombHead.begin(), bombHead.end()), ' ', 40,
                         std::vector<std::uint8_t>(bombTail.begin(), bombTail.end()));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));
        break;
    }
    }
}

}  // namespace testsupport
