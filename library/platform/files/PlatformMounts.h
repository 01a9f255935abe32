#pragma once
// The mounted file systems, for the file browsers' drive menu: the mount
// points of the mount table (/proc/self/mounts, or the one given) that hold
// a block device, a network or a FUSE file system, "/" always first, each
// once, in table order. Kernel and memory file systems (proc, sysfs, tmpfs,
// cgroup ...) are left out. Never throws; an unreadable table gives "/", as
// does one that is no regular file or holds more than kMountTableLimit bytes
// (the table is read through the checked open, PlatformCheckedOpen.h).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr std::int64_t kMountTableLimit = std::int64_t{16} << 20;

std::vector<std::string> ListMountPoints(const char* table = "/proc/self/mounts");

// One line of the table: the mount point's octal escapes ("\040") decoded;
// false for a line that is no mount worth listing.
bool ParseMountLine(const std::string& line, std::string& mountPoint);

}  // namespace platform
