#pragma once
// The product's own presets: ".preset" files of its preset groups (see
// KPluginDefinition.h), kept per group in a folder below the user's preset
// root, the two tree operations that presets, settings files and the copy
// and paste of settings share, stepping through a group's presets, and the
// randomizer over a group.
//
// Preset folder of a group (GetPresetFolder):
//   <data>/Documents/<company>/<name>[/@<group id>]
// where <data> is the framework's per-user data folder (shared: the shared
// one), <company> the definition's "company" without blanks and <name> its
// "name". A preset's path below its group folder is its folder (possibly
// empty or several steps), its name, then ".preset". Folders whose names
// begin with "@" hold the other groups' presets.
//
// ".preset" file: UTF-8 text XML, root "preset": one attribute per
// multiparameter of the group (its 1-based number = its normalised value in
// 10 significant digits), one child per module of the group (named by its
// id), and for group 0 a last child "Presets" with one child per further
// group (its id reduced to ASCII letters and digits; text = its current
// folder, "name" = its current preset name).
//
// Preset files and their folder and name texts are outside input: a folder
// or name that could leave the group folder is refused (KPresetNames.h),
// and every path built stays under the group folder.
//
// Threads: the editor's thread. ApplyPresetNode takes the plug-in's locks
// as a host chunk load does (the audio thread skips its blocks meanwhile,
// it never waits); the other operations only read the plug-in.
#include "core/text/strings/KString.h"
#include "io/xml/KXmlNode.h"
#include "plugin/state/KHostChunk.h"

#include <cstdint>

class CustomPlugin;

// The largest preset file read, and what it may inflate to: a preset holds
// part of what the host chunk holds, whose inflation has this cap. Anything
// bigger under a preset's name is refused at once (a step never waits).
inline constexpr std::int64_t kPresetFileLimit = kHostChunkInflateCap;

// The group's folder, created when missing. For the user's folder (shared
// off) that does not exist yet, the shared folder's presets are copied in
// first (its regular ".preset" files of at most kPresetFileLimit bytes, in
// their subfolders; nothing else); a failure of that copy is shown as an
// error and the folder is created all the same. Throws KException "Unknown preset ID." and the
// creation's errors.
KString GetPresetFolder(CustomPlugin& plugin, const KString& groupId, bool shared);
// GetPresetFolder (user) / folder / name + ".preset". Throws KException
// "Invalid preset folder." or "Invalid preset name." for texts that
// KPresetNames.h refuses (and for an empty name).
KString GetPresetFilePath(CustomPlugin& plugin, const KString& folder, const KString& name, const KString& groupId);

// What a preset of the group holds, into the tree's root: the group's
// multiparameters (group 0: 1 .. "publicmulti"), its modules (group 0: the
// stored modules; those whose presets flag is off only when the tree
// carries no preset mark), and for group 0 "Presets".
void StorePresetNode(CustomPlugin& plugin, KXmlNode& tree, const KString& groupId);
// Applies such a tree: an undo step first, then, under the plug-in's
// locks, the modules and the multiparameters (each one the tree leaves out
// returns to its default; the loaded values go into the active slot), the
// plug-in reinitialised when "resetonpreset" is on; last every value is
// sent to the host. Throws "Could not acquire lock." before anything
// changed.
void ApplyPresetNode(CustomPlugin& plugin, KXmlNode& tree, const KString& groupId);

// Writes the group's preset folder/name and makes it the group's current
// preset in the active slot (only once the file is written: a failed save
// changes nothing, and the old file stays whole).
void SavePresetFile(CustomPlugin& plugin, const KString& folder, const KString& name, const KString& groupId);
// Reads the group's current preset (active slot) and applies it; a file
// that does not read is not applied at all, nor is anything but a regular
// file of at most kPresetFileLimit bytes (inflating to no more), which is
// refused without waiting (KException code 257). For group 0 the file's
// "Presets" child sets the other groups' current folders and names (a
// missing or refused text: the empty folder and "INIT").
void LoadPresetFile(CustomPlugin& plugin, const KString& groupId);

// The order of preset paths relative to a group folder: paths without "/"
// before those with one, each set in natural order (digit runs by value).
int32_t ComparePresetPaths(const KString& a, const KString& b);
// Loads the preset step (-1 or +1) places from the group's current one in
// that order, across its subfolders, wrapping at both ends; the first one
// when the current preset is not among them. Group 0 skips every path that
// holds "@". Nothing when there is no preset. When the load throws, the
// group's current folder and name go back to the preset loaded before and
// the KException passes on.
void StepPreset(CustomPlugin& plugin, int32_t step, const KString& groupId);

// An undo step, then each multiparameter of the group (group 0, and a group
// without multiparameters: 1 .. "publicmulti") that may be randomized takes
// a random value, or with vary its value moved by at most 0.1.
void RandomizePresetGroup(CustomPlugin& plugin, const KString& groupId, bool vary);
