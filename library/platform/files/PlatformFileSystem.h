#pragma once
// Questions to and changes of the file system for the file layer: attributes
// through stat, folders, deletion, renames that never replace, file times,
// listings through opendir/readdir. Paths are UTF-8. Functions answering
// false or -1 record the error number as the calling thread's last error.
#include <cstdint>
#include <string>

namespace platform {

struct PathInfo {
    bool exists = false;       // the name is in its folder (a dangling link too)
    bool isDirectory = false;  // a folder, or a link to one
    bool isLink = false;       // the name itself is a symbolic link
    bool isHidden = false;     // its name begins with '.'
};

PathInfo GetPathInfo(const char* path);

// The process's current directory (empty when it cannot be read).
std::string GetCurrentFolder();

// Creates one folder; false on failure (an existing name counts as failure).
bool MakeFolder(const char* path);
// Removes an empty folder.
bool RemoveFolder(const char* path);
// Removes a file, or a symbolic link itself (never what it points at).
bool RemoveFile(const char* path);
// Makes a file writable by its owner (what "no attributes" means here);
// false when that fails.
bool MakeWritable(const char* path);
// Moves a file or folder; fails when the new name exists.
bool RenameNoReplace(const char* from, const char* to);
// Copies a symbolic link itself (the same target text) to a new name.
bool CopySymbolicLink(const char* from, const char* to);

struct FileTimes {
    // Seconds since 1970-01-01 00:00:00 UTC.
    std::int64_t creation = 0;  // birth time where the file system keeps it, else the change time
    std::int64_t lastWrite = 0;
    std::int64_t lastAccess = 0;
};
// The times of a file; false for a missing path or a folder (not a file).
bool GetFileTimes(const char* path, FileTimes& times);

struct FolderListing;
// Starts a listing; nullptr when the folder cannot be read.
FolderListing* OpenFolderListing(const char* path);
// The next entry (never "." or ".."); false at the end. isDirectory follows
// symbolic links (a link to a folder lists as a folder).
bool NextFolderEntry(FolderListing* listing, std::string& name, bool& isDirectory);
void CloseFolderListing(FolderListing* listing);

}  // namespace platform
