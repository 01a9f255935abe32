#include "io/files/KSystemFolders.h"

#include "core/errors/KGuard.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "io/files/KFile.h"
#include "io/files/SystemPath.h"
#include "platform/files/PlatformFolders.h"

namespace {

const KString kVendor("Tarnwick");

struct FolderTable {
    KCriticalSectionLock lock;
    KString entries[kSystemFolderCount];
    bool filled = false;
    int32_t fillCount = 0;
};

FolderTable& Table() {
    static FolderTable table;  // thread-safe one-time construction
    return table;
}

KString Absolute(const std::string& path) {
    if (path.empty()) return KString();
    return KFile::GetAbsolutePath(FromSystemPath(path));
}

void Fill(FolderTable& table) {
    KString* e = table.entries;
    const std::string dataHome = platform::GetUserDataHome();
    const KString shared = Absolute(platform::GetSharedDataHome());
    e[kFolderSharedData] = shared.IsEmpty() ? KString() : KFile::CombinePath(shared, kVendor);
    const KString user = Absolute(dataHome);
    e[kFolderUserData] = user.IsEmpty() ? KString() : KFile::CombinePath(user, kVendor);
    e[kFolderHome] = Absolute(platform::GetHomeFolder());
    e[kFolderDocuments] = Absolute(platform::GetUserFolder("DOCUMENTS", "Documents"));
    e[kFolderPrograms] = KString("/usr/lib");
    e[kFolderSharedPrograms] = KString("/usr/share");
    e[kFolderSharedStartMenu] = KString("/usr/share/applications");
    e[kFolderSharedProgramsMenu] = KString("/usr/share/applications");
    const KString menu = user.IsEmpty() ? KString() : KFile::CombinePath(user, "applications");
    e[kFolderStartMenu] = menu;
    e[kFolderProgramsMenu] = menu;
    e[kFolderDesktop] = Absolute(platform::GetUserFolder("DESKTOP", "Desktop"));
    e[kFolderSharedLibrary] =
        e[kFolderSharedData].IsEmpty() ? KString() : KFile::CombinePath(e[kFolderSharedData], "LIB");
    e[kFolderFonts] = KString("/usr/share/fonts");
    e[kFolderDownloads] = Absolute(platform::GetUserFolder("DOWNLOAD", "Downloads"));
    e[kFolderMusic] = Absolute(platform::GetUserFolder("MUSIC", "Music"));
    e[kFolderVideos] = Absolute(platform::GetUserFolder("VIDEOS", "Videos"));
    e[kFolderPictures] = Absolute(platform::GetUserFolder("PICTURES", "Pictures"));
    if (e[kFolderSharedDocuments].IsEmpty()) e[kFolderSharedDocuments] = e[kFolderDocuments];
    e[kFolderTemporary] = Absolute(platform::GetTemporaryFolder());
    e[kFolderPrivateTemporary] =
        e[kFolderUserData].IsEmpty() ? KString() : KFile::CombinePath(e[kFolderUserData], "!temp");
    ++table.fillCount;
}

}  // namespace

KString GetSystemFolder(int32_t index) {
    if (index < 0 || index >= kSystemFolderCount) return KString();
    FolderTable& table = Table();
    KString result;
    {
        KLockGuard guard(table.lock);
        if (!table.filled) {
            table.filled = true;
            Fill(table);
        }
        result = table.entries[index];
    }
    if (index == kFolderPrivateTemporary && !result.IsEmpty()) KFile::CreatePath(result);
    return result;
}

void ResetSystemFolders() {
    FolderTable& table = Table();
    KLockGuard guard(table.lock);
    for (KString& entry : table.entries) entry = KString();
    table.filled = false;
}

int32_t SystemFolderFillCount() {
    FolderTable& table = Table();
    KLockGuard guard(table.lock);
    return table.fillCount;
}

KString KDataFolders::GetDataPath_Global(const KString& name) {
    const KString path = KFile::GetAbsolutePath(KFile::CombinePath(GetSystemFolder(kFolderSharedData), name));
    KGuardedVoid("KModule::GetDataPath_Global", [&] { KFile::CreatePath(path); });
    return path;
}

KString KDataFolders::GetDataPath_User(const KString& name, bool fallBackToGlobal) {
    const KString path = KFile::GetAbsolutePath(KFile::CombinePath(GetSystemFolder(kFolderUserData), name));
    if (KFile::Exists(path)) return path;
    if (fallBackToGlobal) return GetDataPath_Global(name);
    KGuardedVoid("KModule::GetDataPath_User", [&] { KFile::CreatePath(path); });
    return path;
}

KString KDataFolders::GetDataPath_File_User(const KString& dataName, const KString& fileName, bool copyFromGlobal) {
    const KString folder = GetDataPath_User(dataName, false);
    const KString path = KFile::CombinePath(folder, fileName);
    if (copyFromGlobal && !KFile::Exists(path)) {
        KGuardedVoid("KModule::GetDataPath_File_User",
                     [&] { KFile::CopyPath(GetDataPath_File_Global(dataName, fileName), path); });
    }
    return path;
}

KString KDataFolders::GetDataPath_File_Global(const KString& dataName, const KString& fileName) {
    return KFile::CombinePath(GetDataPath_Global(dataName), fileName);
}
