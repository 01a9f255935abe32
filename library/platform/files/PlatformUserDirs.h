#pragma once
// The XDG user directories file, ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs:
// lines of the one shell form XDG_<KEY>_DIR="$HOME/..." or XDG_<KEY>_DIR="/...",
// written by xdg-user-dirs-update. The file is outside input read while a
// plug-in is created (the system folder table is filled then), so it is read
// through the checked open and parsed from memory.
#include <cstdint>
#include <string>

namespace platform {

// A real file is under 1 KiB; anything above this is no such file.
inline constexpr std::int64_t kUserDirsFileLimit = std::int64_t{64} << 10;

// The value of variable ("XDG_MUSIC_DIR") in the file's text: the quoted
// text after "variable=" at the start of a line (blanks before it allowed),
// with backslash escapes taken literally and a leading "$HOME" replaced by
// home. Only an absolute path counts; the last line that gives one wins.
// Empty when no line does (a value holding a NUL byte counts as none).
std::string ParseUserDirsValue(const std::string& text, const std::string& variable, const std::string& home);

}  // namespace platform
