#pragma once
// The leading part of a node of the file browser's folder tree: what a
// finder entry said of one folder or file, with the name to show for it.
#include "core/text/strings/KString.h"
#include "io/files/listing/KFileFinder.h"

// The leading part of a node of the file browser's folder tree.
class KDirectoryEntry {
public:
    explicit KDirectoryEntry(const KFileFinderEntry& entry);
    virtual ~KDirectoryEntry() = default;

    const KString& GetName() const { return name_; }
    // The last component for a full path, else the name.
    const KString& GetDisplayName() const { return displayName_; }
    bool IsFolder() const { return isFolder_; }
    bool IsFullPath() const { return isFullPath_; }
    bool IsSpecial() const { return isSpecial_; }

private:
    KString name_;
    KString displayName_;
    bool isFolder_;
    bool isFullPath_;
    bool isSpecial_;
};
