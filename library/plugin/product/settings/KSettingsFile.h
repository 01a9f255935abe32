#pragma once
// Settings files: the whole sound of the plug-in in one file the user
// chooses, outside the preset folders: every public multiparameter, every
// stored module (also those presets leave out) and the other preset groups'
// current presets, as the tree StorePresetNode writes for group 0 under the
// root "settings" without the preset mark.
//
// File (type "Settings files", extension "settings"): one line, "$" and the
// base64 text (alphabet A-Z a-z 0-9 + -, "=" padding) of the zlib-deflated
// KBX form of that tree, then CR LF. The text before CR LF is also what
// "Copy settings" puts on the clipboard. Loading accepts every stored tree
// form and does not check the root's name, so a ".preset" file applies too.
//
// A save is encoded whole in memory, written to a temporary file in the
// same folder, flushed and renamed over the old file: a save that fails or
// is killed leaves the old file whole (KFileSave.h).
//
// Editor's thread; see ApplyPresetNode for the locks a load takes.
#include "core/text/strings/KString.h"

class CustomPlugin;

inline constexpr const char* kSettingsFileDescription = "Settings files";
inline constexpr const char* kSettingsFileExtension = "settings";

// "$" + base64 of the compressed KBX settings tree, without CR LF.
KString EncodeSettingsText(CustomPlugin& plugin);
// Throws KException when the file cannot be written (the old one stays).
void SaveSettingsFile(CustomPlugin& plugin, const KString& path);
// Throws KException when the file cannot be read or is no tree in any
// stored form; nothing is applied then.
void LoadSettingsFile(CustomPlugin& plugin, const KString& path);
