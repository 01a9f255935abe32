#pragma once
// The listing of one folder, or of the top level (the file system's root and
// the user's home, desktop, documents and downloads folders) for the empty
// path. Reads one entry ahead, so the end is known without another call.
//
//   KFileFinder finder(path, true, true, nullptr);
//   KFileFinderEntry entry;
//   while (finder.Next(entry)) use(entry.m_name, entry.m_isFolder);
#include "core/text/KString.h"

#include <cstdint>
#include <string>

class KFileFilterList;
namespace platform { struct FolderListing; }

// What the system tells of one entry.
struct KFileFindData {
    static constexpr std::uint32_t kDirectory = 16;
    static constexpr std::uint32_t kArchive = 32;
    std::uint32_t attributes = 0;
};

class KFileFinderEntry {
public:
    virtual ~KFileFinderEntry() = default;
    // Sets the folder flag from the directory bit; returns it.
    virtual bool SetFindData(const KFileFindData& data);

    KString m_name;
    bool m_isFolder = false;
    bool m_isFullPath = false;   // the name is a whole path, not a bare name
    bool m_isSpecial = false;    // one of the special folders of the top level
};

class KFileFinder {
public:
    // Throws 'Could not access path "{0}" to get file list.' (code 0) when a
    // non-empty path cannot be listed. The filter is not owned.
    KFileFinder(const KString& path, bool listFolders, bool listFiles, const KFileFilterList* filter);
    ~KFileFinder();
    KFileFinder(const KFileFinder&) = delete;
    KFileFinder& operator=(const KFileFinder&) = delete;

    // Fills the entry with the next accepted item; false at the end. Sets
    // flags, never clears them (callers pass a fresh entry or clear it).
    bool Next(KFileFinderEntry& entry);

private:
    bool Advance();

    KString m_path;
    bool m_listFolders;
    bool m_listFiles;
    const KFileFilterList* m_filter;
    int32_t m_specialIndex = -1;
    platform::FolderListing* m_listing = nullptr;
    // The entry read ahead.
    bool m_havePending = false;
    std::string m_pendingName;
    bool m_pendingIsFolder = false;
    // The roots still to list (just "/" here); -1 when not listing drives.
    int32_t m_driveCursor = -1;
};

// The leading part of a node of the file browser's folder tree.
class KDirectoryEntry {
public:
    explicit KDirectoryEntry(const KFileFinderEntry& entry);
    virtual ~KDirectoryEntry() = default;

    KString m_name;
    KString m_displayName;   // the last component for a full path
    bool m_isFolder;
    bool m_isFullPath;
    bool m_isSpecial;
};
