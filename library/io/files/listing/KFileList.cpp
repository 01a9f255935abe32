#include "io/files/KFile.h"

#include "core/errors/KGuard.h"
#include "core/text/strings/KStringArray.h"
#include "io/files/SystemPath.h"
#include "io/files/filters/KFileFilter.h"
#include "io/files/listing/KFileFinder.h"
#include "io/files/listing/KNaturalNameOrder.h"
#include "platform/files/PlatformMounts.h"

void KFile::GetFileListRecursed(bool listFolders, bool listFiles, const KString& path, const KString& prefix,
                                bool recurse, KStringArray& list, const KFileFilterList* filter,
                                KFolderTest* folderTest) {
    // A folder that cannot be listed contributes what was found so far.
    KGuardedVoid("KFile::GetFileListRecursed", [&] {
        if (folderTest && !folderTest->ShouldList(path)) return;
        KFileFinder finder(path, listFolders || recurse, listFiles, filter);
        KFileFinderEntry entry;
        while (finder.Next(entry)) {
            const KString listed = CombinePath(prefix, entry.GetName());
            if (entry.IsFolder()) {
                if (listFolders) list.Add(listed);
                const KString full = CombinePath(path, entry.GetName());
                // A link to a folder is listed but not entered: it may lead
                // back up the tree or out of it.
                if (recurse && !IsSymbolicLink(full))
                    GetFileListRecursed(listFolders, listFiles, full, listed, recurse, list, filter, folderTest);
            } else {
                list.Add(listed);
            }
            entry.ClearFlags();
        }
    });
}

void KFile::GetFileList(bool listFolders, bool listFiles, const KString& relativeBase, const KString& pathIn,
                        bool recurse, KStringArray& list, const KFileFilterList* filter, KFolderTest* folderTest) {
    KGuardedVoid("KFile::GetFileList", [&] {
        const KString path = GetAbsolutePath(pathIn);
        const KString prefix = relativeBase.IsEmpty() ? path : MakeRelativePath(path, GetAbsolutePath(relativeBase));
        if (IsDirectory(path)) {
            GetFileListRecursed(listFolders, listFiles, path, prefix, recurse, list, filter, folderTest);
            list.SortBy(CompareNamesNatural);
        } else if (listFiles && Exists(path) && (!filter || filter->Accepts(path))) {
            list.Add(prefix);
        }
    });
}

void KFile::GetDriveList(KStringArray& list) {
    for (const std::string& point : platform::ListMountPoints()) list.Add(FromSystemPath(point));
}
