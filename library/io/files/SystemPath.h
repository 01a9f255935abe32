#pragma once
// The form in which a path reaches the system: its text as UTF-8 (the file
// names of Linux), nothing else changed.
#include "core/text/strings/KString.h"

#include <string>

inline std::string ToSystemPath(const KStringBase& path) { return path.ToUtf8(); }
inline KString FromSystemPath(const std::string& path) { return KString::FromUtf8(path); }
