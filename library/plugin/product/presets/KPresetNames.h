#pragma once
// What a preset folder or name may be. Folders and names come from outside
// (typed by the user, restored from a host chunk or from a preset's
// "Presets" child) and become parts of paths below a group's preset folder:
// a text that could leave that folder (an absolute path, a drive, a "." or
// ".." step) or that holds control characters is refused.
#include "core/text/strings/KString.h"

// A folder below the preset folder: not absolute (no leading separator, no
// drive), no "." or ".." step, no empty step, no control character. The
// empty text is the preset folder itself.
bool IsRelativePresetFolder(const KString& folder);
// A preset name: a folder of one step (no separator at all).
bool IsPresetName(const KString& name);
