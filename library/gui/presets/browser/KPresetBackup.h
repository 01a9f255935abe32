#pragma once
// Backup and restore of every preset file of the vendor folder, and the
// preset bundles of one folder. These are the file work behind the preset
// window's Backup, Restore, Export and Import; the window asks the user for
// the file and shows the reports.
//
// A backup is a large resource library: "PresetBackup" with one "file"
// element ("path" relative to the vendor folder, '/' between folders) per
// ".presets" file below it, contents and definition zlib-compressed. The
// restore's safety copies in "PRESETBACKUP" are never backed up again.
//
// The backup file is outside input. Every entry's path is resolved step by
// step and refused unless it stays inside the vendor folder (no absolute
// path, drive, "..", link on the way) and names a ".presets" file; an entry
// that unpacks past the readers' limit is refused before anything of it is
// written.
#include "core/text/strings/KString.h"
#include "core/text/strings/KStringArray.h"
#include "io/xml/KXmlNode.h"

#include <cstdint>

// The ".presets" files below root (relative, '/' between folders), without
// those in its "PRESETBACKUP" folder.
void ListPresetFiles(const KString& root, KStringArray& list);
// Writes the backup of root's preset files to target; the files listed.
void WritePresetBackup(const KString& root, const KString& target, KStringArray& list);

struct KPresetRestoreReport {
    int32_t processed = 0;
    KString errors;      // merge failures, each followed by "\n"
    KStringArray files;  // every entry, after the legacy name is mapped
};

// The file below root that a backup entry's path names; throws KException
// for a path that does not stay inside root or names no preset file.
KString ResolveBackupEntryPath(const KString& root, const KString& relative);
// Restores the backup into root: new files written whole, existing ones
// merged (their old form copied to "PRESETBACKUP" first), or replaced whole
// when the merge finds nameless presets. Throws KException for the library
// and for an entry that fails outside the merge: what was restored before
// stays.
void RestorePresetBackup(const KString& root, const KString& backup, KPresetRestoreReport& report);

// The texts the window shows.
KString PresetBackupReport(const KStringArray& list);
KString PresetRestoreReport(const KPresetRestoreReport& report);

// Bundles: the folder element saved compressed; the import loads any stored
// form and uses the children of its root only.
void ExportPresetBundle(const KXmlNode& folder, const KString& target);
void LoadPresetBundle(const KString& path, KXmlNode& bundle);
// The import into folder: info (when not empty) is put before every
// imported preset's "info", trimmed; replace empties folder first. Answers
// the count of the message ("The contents have been replaced with {0} new
// presets." / "{0} new presets have been added.").
int32_t ImportPresetBundle(KXmlNode& folder, KXmlNode& bundle, bool replace, const KString& info);
