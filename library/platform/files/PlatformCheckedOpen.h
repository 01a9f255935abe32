#pragma once
// The one checked open of outside files for reading. Files that lie in a
// user's folders (configuration, user directories, presets, caches, fonts)
// may be anything under their names: a FIFO without a writer blocks an
// ordinary open, a device such as /dev/zero never ends, a sparse file of
// gigabytes costs seconds to read. Every read of such a file where someone
// waits (a host creating an instance, an editor opening, a preset step)
// opens it here:
//   - the name is asked first (stat), so a device or FIFO is never opened;
//   - the open is non-blocking and close-on-exec, and never makes a
//     terminal the controlling one;
//   - the opened file is asked again (fstat): only a regular file passes,
//     of at most maxSize bytes;
//   - the descriptor then reads in blocking mode, as every other does.
// A symbolic link is followed: a link to a regular file reads as that file,
// a link to a device is refused as the device is.
// Refusals record, as the calling thread's last error: the open's own
// number (ENOENT, EACCES ...), EISDIR for a folder, EINVAL for a FIFO,
// device or socket, EFBIG for a file of more than maxSize bytes.
#include <cstdint>
#include <string>

namespace platform {

#ifndef _WIN32
// The descriptor of the checked file, or -1 (the error recorded). size, when
// given, receives the file's size at open. maxSize < 0 sets no cap. The
// caller closes the descriptor.
int OpenCheckedFile(const char* path, std::int64_t maxSize, std::int64_t* size = nullptr);
#endif

// The size of the file the checked open would read, asked of the name alone
// (stat; on Windows the disk file is opened, which never waits there): -1,
// with the error recorded as above, for what the checked open refuses (no
// cap) and for a file the caller may not read. So a FIFO is never opened to
// learn that it has no size.
std::int64_t CheckedFileSize(const char* path);

// The whole checked file (FileOpenRegular) in bytes: false, with bytes
// emptied and the error recorded, when it is refused or a read fails. At
// most maxSize bytes are ever read, also from a file that grows while it is
// read or whose size the system gives as 0 (as for /proc files): one that
// has more is refused with EFBIG.
bool ReadCheckedFile(const char* path, std::int64_t maxSize, std::string& bytes);

}  // namespace platform
