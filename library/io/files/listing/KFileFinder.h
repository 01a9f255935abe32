#pragma once
// The listing of one folder, or of the top level (the file system's root and
// the user's home, desktop, documents and downloads folders) for the empty
// path. Reads one entry ahead, so the end is known without another call.
//
//   KFileFinder finder(path, true, true, nullptr);
//   KFileFinderEntry entry;
//   while (finder.Next(entry)) use(entry.GetName(), entry.IsFolder());
#include "core/text/strings/KString.h"

#include <cstdint>
#include <memory>
#include <string>

class KFileFilterList;
namespace platform {
struct FolderListing;
}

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

    const KString& GetName() const { return name_; }
    bool IsFolder() const { return isFolder_; }
    // The name is a whole path, not a bare name.
    bool IsFullPath() const { return isFullPath_; }
    // One of the special folders of the top level.
    bool IsSpecial() const { return isSpecial_; }
    // Clears the three flags (the finder only sets them); the name stays.
    void ClearFlags() { isFolder_ = isFullPath_ = isSpecial_ = false; }

private:
    friend class KFileFinder;
    KString name_;
    bool isFolder_ = false;
    bool isFullPath_ = false;
    bool isSpecial_ = false;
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

    KString path_;
    bool listFolders_;
    bool listFiles_;
    const KFileFilterList* filter_;
    int32_t specialIndex_ = -1;
    struct CloseListing {
        void operator()(platform::FolderListing* listing) const noexcept;
    };
    std::unique_ptr<platform::FolderListing, CloseListing> listing_;
    // The entry read ahead.
    bool havePending_ = false;
    std::string pendingName_;
    bool pendingIsFolder_ = false;
    // The roots still to list (just "/" here); -1 when not listing drives.
    int32_t driveCursor_ = -1;
};
