#include "io/files/listing/KDirectoryEntry.h"

#include "io/files/KFile.h"

KDirectoryEntry::KDirectoryEntry(const KFileFinderEntry& entry)
    : name_(entry.GetName()),
      displayName_(entry.GetName()),
      isFolder_(entry.IsFolder()),
      isFullPath_(entry.IsFullPath()),
      isSpecial_(entry.IsSpecial()) {
    if (isFullPath_) displayName_ = KFile::ExtractFileName(name_);
}
