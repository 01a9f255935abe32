#pragma once
// The system folders the framework uses and offers, and the vendor's data
// folders below which it keeps its files. Every path is absolute with '/'.
//
// The table is filled once per process, on the first call:
//   0 shared data   ${VEXHOLT_SHARED_DATA_HOME:-/usr/local/share}/Tarnwick
//   1 user data     ${XDG_DATA_HOME:-~/.local/share}/Tarnwick
//   2 home          $HOME
//   3 shared documents (none here: a copy of 4)
//   4 documents     XDG_DOCUMENTS_DIR (else ~/Documents)
//   5 programs      /usr/lib            6 shared programs  /usr/share
//   7, 9 all users' menu /usr/share/applications
//   8, 10 the user's menu ${XDG_DATA_HOME:-~/.local/share}/applications
//   11 all users' desktop (none)        12 desktop XDG_DESKTOP_DIR (~/Desktop)
//   13 system folder (none)             14 shared library: entry 0 + "/LIB"
//   15 fonts /usr/share/fonts           16 downloads XDG_DOWNLOAD_DIR (~/Downloads)
//   17 music, 18 videos, 19 pictures: XDG_MUSIC_DIR, XDG_VIDEOS_DIR, XDG_PICTURES_DIR
//   20 temporary folder ${TMPDIR:-/tmp}
//   21 the framework's own temporary folder: entry 1 + "/!temp", created when asked for
#include "core/text/strings/KString.h"

#include <cstdint>

enum KSystemFolderIndex : int32_t {
    kFolderSharedData = 0,
    kFolderUserData = 1,
    kFolderHome = 2,
    kFolderSharedDocuments = 3,
    kFolderDocuments = 4,
    kFolderPrograms = 5,
    kFolderSharedPrograms = 6,
    kFolderSharedStartMenu = 7,
    kFolderStartMenu = 8,
    kFolderSharedProgramsMenu = 9,
    kFolderProgramsMenu = 10,
    kFolderSharedDesktop = 11,
    kFolderDesktop = 12,
    kFolderSystem = 13,
    kFolderSharedLibrary = 14,
    kFolderFonts = 15,
    kFolderDownloads = 16,
    kFolderMusic = 17,
    kFolderVideos = 18,
    kFolderPictures = 19,
    kFolderTemporary = 20,
    kFolderPrivateTemporary = 21,
    kSystemFolderCount = 22,
};

// A copy of the table entry; "" for a folder the system does not have and for
// an index outside 0-21. Index 21 is created first (throws 'Could not create
// path "{0}".' when that fails).
KString GetSystemFolder(int32_t index);

// For tests: forgets the table, so the next call reads the environment again.
void ResetSystemFolders();
// For tests: how often the table has been filled.
int32_t SystemFolderFillCount();

// The data paths below the vendor folders. KModule's data-path operations
// forward here with the module's data name.
class KDataFolders {
public:
    KDataFolders() = delete;
    // Shared data folder joined with name, created when missing.
    static KString GetDataPath_Global(const KString& name);
    // User data folder joined with name: returned when it exists; else the
    // shared one (with fallBackToGlobal) or the user one created.
    static KString GetDataPath_User(const KString& name, bool fallBackToGlobal);
    // A file in the user data folder of dataName (created when missing); with
    // copyFromGlobal a missing file (or folder) is first copied from the
    // shared data folder. An existing user file is never overwritten.
    static KString GetDataPath_File_User(const KString& dataName, const KString& fileName, bool copyFromGlobal);
    // A file in the shared data folder of dataName (created when missing).
    static KString GetDataPath_File_Global(const KString& dataName, const KString& fileName);
};
