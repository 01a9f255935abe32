#pragma once
// Where the user's and the system's folders are on Linux: the environment,
// the XDG base and user directories, and fixed system locations. Every
// result is a UTF-8 path, empty when there is none.
#include <string>

namespace platform {

// The environment variable's value; empty when unset.
std::string GetEnvironment(const char* name);
// $HOME, else the password database's home folder.
std::string GetHomeFolder();
// ${XDG_DATA_HOME:-$HOME/.local/share}.
std::string GetUserDataHome();
// The shared data home: $VEXHOLT_SHARED_DATA_HOME, else the built-in default
// "/usr/local/share".
std::string GetSharedDataHome();
// A user folder of the XDG user directories ("DESKTOP", "DOCUMENTS",
// "DOWNLOAD", "MUSIC", "PICTURES", "VIDEOS"): the variable XDG_<key>_DIR from
// the environment, else from ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs
// (read through the checked open: a FIFO, device or huge file there counts
// as no file; PlatformUserDirs.h), else $HOME/<fallback>.
std::string GetUserFolder(const char* key, const char* fallback);
// $TMPDIR, else "/tmp".
std::string GetTemporaryFolder();

}  // namespace platform
