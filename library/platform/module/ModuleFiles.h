#pragma once
// The few path queries the module start-up needs (UTF-8 paths).
#include <string>

namespace platform {

// The path made absolute against the current directory, with "." and ".."
// steps and repeated separators removed ('/' separators).
std::string AbsolutePath(const std::string& path);
// The file name after the last '/' without its extension.
std::string FileTitle(const std::string& path);
bool PathIsFile(const std::string& path);
bool PathIsDirectory(const std::string& path);

} // namespace platform
