#pragma once
// KFile: the static functions of the file layer. Paths are KStrings with '/'
// separators; there is no path type.
//
// Path text (KFilePaths.cpp): pure text, except GetAbsolutePath which reads
// the current directory. A leading '/' is absolute (the root "/" is kept as
// it is); the drive ("C:") and network ("\\srv") forms are understood as text.
// Queries and folder creation (KFilePaths.cpp) ask the file system.
// Operations on files (KFileOperations.cpp) and listings (KFileList.cpp).
// Shell execution and links (KFileExecute.cpp): programs are started with an
// argument vector, never through a shell; links are opened with xdg-open.
#include "core/text/strings/KString.h"

#include <cstdint>

class KFileFilterList;
class KStringArray;
struct KDateTime;

// Decides which folders a listing enters.
class KFolderTest {
public:
    virtual ~KFolderTest() = default;
    // False skips the folder (and what is below it).
    virtual bool ShouldList(const KString& folder) = 0;
};

class KBitmap;

class KFile {
public:
    KFile() = delete;

    // --- path text ---
    // Absolute (made so against the current directory), '\' turned into '/',
    // one trailing '/' removed. "." and ".." components stay.
    static KString GetAbsolutePath(const KString& path);
    // folder + '/' + name, leading ".." components of name resolved against
    // the folder ("C:/a/b" + "../../c" = "C:/c"; "/" + "x" = "/x").
    static KString CombinePath(const KString& folder, const KString& name);
    // Text before the last '\' (or, without one, the last '/'); "" without a
    // separator; "/" for a file directly under the root.
    static KString ExtractPath(const KString& path);
    // Text after the last '\' (or '/'); the whole path without a separator.
    static KString ExtractFileName(const KString& path);
    // The file name's text after its last '.', "" without one.
    static KString ExtractExtension(const KString& path);
    // The file name (folder dropped) without its last '.' and what follows.
    static KString RemoveExtension(const KString& path);
    // The path with its extension replaced (given without the dot); a name
    // without one gets a '.' appended (KFileChangeExtension.cpp).
    static KString ChangeExtension(const KString& path, const KString& extension);
    // A sibling: CombinePath(ExtractPath(path), name).
    static KString CombineWithFolderOf(const KString& path, const KString& name);
    // The path relative to the base folder ("C:/a/c/d" from "C:/a/b" is
    // "../c/d"); unchanged when they share nothing; "" when equal.
    static KString MakeRelativePath(const KString& path, const KString& base);

    // --- queries (never throw) ---
    // A file, folder or link of that name exists; true for "".
    static bool Exists(const KString& path);
    // The path names a folder (or a link to one); true for "" and a bare drive.
    static bool IsDirectory(const KString& path);
    // The folder is there to be listed (false for drive and network forms).
    static bool IsDirectoryAvailable(const KString& path);
    // Hidden from listings: a name beginning with '.' (or an empty name).
    static bool IsHidden(const KString& folder, const KString& name);
    // True when the name itself is a symbolic link.
    static bool IsSymbolicLink(const KString& path);

    // --- folders (throw 'Could not create path "{0}".' and the reason) ---
    static void CreateDirectory(const KString& path);
    static void CreatePath(const KString& path);

    // --- listings (KFileList.cpp; never throw) ---
    // Appends the folder's entries (names relative to relativeBase, or
    // absolute when it is empty), recursing when asked, then sorts the whole
    // list in natural order. A file path is appended itself when it passes the
    // filter. A null filter accepts every file; a null folder test every folder.
    static void GetFileList(bool listFolders, bool listFiles, const KString& relativeBase, const KString& path,
                            bool recurse, KStringArray& list, const KFileFilterList* filter = nullptr,
                            KFolderTest* folderTest = nullptr);
    // The recursive worker of GetFileList; does not sort.
    static void GetFileListRecursed(bool listFolders, bool listFiles, const KString& path, const KString& prefix,
                                    bool recurse, KStringArray& list, const KFileFilterList* filter,
                                    KFolderTest* folderTest);
    // The drives a user can pick: here the mounted file systems (block
    // devices, network and FUSE mounts), "/" first, each once, in the mount
    // table's order (platform::ListMountPoints).
    static void GetDriveList(KStringArray& list);

    // --- operations on files (KFileOperations.cpp) ---
    // Size in bytes, asked of the name without opening the file; -1 when it
    // is no regular file that may be read (missing, a folder, a FIFO or
    // device: platform::CheckedFileSize).
    static std::int64_t GetFileSize(const KString& path);
    // Creation (birth where the file system keeps it), last write and last
    // access in UTC, whole seconds; each output may be null. Throws (code 0)
    // for a missing path and for a folder.
    static void GetFileTimes(const KString& path, KDateTime* creation, KDateTime* lastWrite, KDateTime* lastAccess);
    // Deletes a file (a read-only one too) or a symbolic link itself.
    static void DeleteFile(const KString& path);
    // Moves a file or folder; never replaces an existing name. Nothing happens
    // when the names are equal once accents are removed.
    static void Rename(const KString& oldPath, const KString& newPath);
    // Removes an empty folder.
    static void RemoveDirectory(const KString& path);
    // Calls the visitor for every file below the path and for every folder
    // after its contents (the path itself last unless skipSelf). Symbolic
    // links are visited as files and never entered.
    using Visitor = void (*)(const KString& path, void* context, bool isFolder);
    static void WalkTree(const KString& path, Visitor visitor, void* context, bool skipSelf);
    // Deletes a file or a whole folder tree (links themselves, never what
    // they point at); throws at the first failure.
    static void DeleteTree(const KString& path);
    // Copies a file's contents in pieces of 64 KiB; the target appears only
    // when the copy is complete (an existing one is replaced then). The
    // source is opened through the checked open: a FIFO, device or a file of
    // more than kMaxCopyFileBytes is refused (code 257) and nothing is written.
    static constexpr std::int64_t kMaxCopyFileBytes = std::int64_t{256} << 20;
    static void CopyFile(const KString& source, const KString& target);
    // Copies a file or a folder tree; symbolic links are copied as links.
    static void CopyPath(const KString& source, const KString& target);

    // --- programs and links (KFileExecute.cpp) ---
    // Starts the program (searched along PATH when the name has no '/') with
    // the arguments as its argument vector, in the working folder when one is
    // given (the caller's current directory is not changed). When it is no
    // program, or with shellOnly, the file is opened with xdg-open. Returns
    // the exit code when waiting, otherwise 0. Throws 'Could not execute file
    // "{0}".' (code 0) when nothing could be started.
    static std::int32_t ExecuteFile(const KString& file, const KStringArray* arguments, const KString& workingFolder,
                                    bool wait, bool shellOnly);
    // Opens a web address with xdg-open (never as a program); never throws.
    static void ExecuteWWW(const KString& address);
    // Opens "mailto:" with the address and subject percent-encoded; never throws.
    static void ExecuteMail(const KString& address, const KString& subject);
    // The mail link ExecuteMail opens.
    static KString MakeMailLink(const KString& address, const KString& subject);

    // --- icons (the drawing layer's gui/drawing/images/KDirectoryIcons.cpp,
    // which holds the images) ---
    // The icon the file browsers show beside the path: for an available
    // folder, the PNG of the nearest ".directoryicon" in it or above it;
    // otherwise the built-in one of the folder's role (home, documents,
    // downloads, desktop, other) or of the file's type (audio, image, text,
    // other). Null when the nearest icon file cannot be read. The bitmap
    // belongs to a cache that lives until the process ends (each file and
    // built-in image is decoded once); callers never delete it. GUI thread.
    static KBitmap* GetDirectoryIcon(const KString& path);
};

// The list's texts with the separator between them ("" for an empty list).
KString JoinStrings(const KStringArray& list, const KString& separator);
