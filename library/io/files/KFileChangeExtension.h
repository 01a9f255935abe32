#pragma once
// The path with its extension replaced: the text after the last '.' of the
// file name is replaced by extension (given without the dot); a name without
// a dot gets one appended. So C:/a/b.dll becomes C:/a/b.krf and C:/a.x/b
// becomes C:/a.x/b.krf. (KFile::ChangeExtension forwards here.)
#include "core/text/strings/KString.h"

KString KFileChangeExtension(const KString& path, const KString& extension);
