#pragma once
// Sample file paths that come with stored settings (a preset, a host's
// state) are outside input: such a path is opened only when it names a file
// inside the user's data folders: the user's data home and the user
// directories for documents, music, desktop and downloads. Symbolic links
// and ".." are resolved before the check, so neither leads outside.
#include "core/text/strings/KString.h"

bool IsInsideUserDataFolders(const KString& path);
