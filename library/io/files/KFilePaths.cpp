#include "io/files/KFile.h"

#include "core/errors/KException.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/strings/KStringArray.h"
#include "io/files/KFileSupport.h"
#include "io/files/SystemPath.h"
#include "platform/files/PlatformFileSystem.h"

namespace {

bool IsSeparator(char16_t ch) { return ch == u'/' || ch == u'\\'; }

bool IsBareDrive(const KString& path) {
    if (path.Length() != 2 || path[1] != u':') return false;
    const char16_t c = path[0];
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// ".." alone or followed by '/'.
bool StartsWithUpLevel(const KString& name) {
    return name.Length() >= 2 && name[0] == u'.' && name[1] == u'.' && (name.Length() == 2 || name[2] == u'/');
}

}  // namespace

int32_t LastIndexOf(const KStringBase& text, char16_t ch) {
    for (int32_t i = text.Length() - 1; i >= 0; --i)
        if (text[i] == ch) return i;
    return -1;
}

KString WithSystemError(const KString& message) {
    const KString reason = GetLastErrorText();
    if (reason.IsEmpty()) return message;
    return message + " " + reason;
}

KString KFile::GetAbsolutePath(const KString& path) {
    if (path.IsEmpty()) return KString();
    KString result;
    const bool absolute = (path.Length() >= 2 && path[0] == u'\\' && path[1] == u'\\') ||
                          (path.Length() >= 2 && path[1] == u':') || path[0] == u'/';
    if (absolute) {
        result = path;
    } else {
        result = GetAbsolutePath(FromSystemPath(platform::GetCurrentFolder()));
        if (!(result.Length() == 1 && result[0] == u'/')) result.AppendChar(u'/');
        result.Append(path);
    }
    result.Replace(u'\\', u'/');
    // One trailing separator goes, except the root itself.
    if (result.Length() > 1 && result[result.Length() - 1] == u'/') result.SetLength(result.Length() - 1);
    return result;
}

KString KFile::CombinePath(const KString& folderIn, const KString& nameIn) {
    const bool rootFolder = folderIn.Length() == 1 && folderIn[0] == u'/';
    if (folderIn.IsEmpty() || (folderIn.Length() == 1 && folderIn[0] == u'\\')) return nameIn;
    if (!rootFolder && (nameIn.IsEmpty() || (nameIn.Length() == 1 && IsSeparator(nameIn[0])))) return folderIn;

    KString folder = folderIn;
    KString name = nameIn;
    if (folder[folder.Length() - 1] != u'/') folder.AppendChar(u'/');
    if (!name.IsEmpty() && name[0] == u'/') name.Delete(0, 1);

    while (folder.Length() >= 2 && StartsWithUpLevel(name)) {
        const int32_t n = folder.Length();
        if (n >= 3 && folder[n - 3] == u'.' && folder[n - 2] == u'.' && (n == 3 || folder[n - 4] == u'/')) break;
        name.Delete(0, 3);
        int32_t i = n - 2;
        while (i >= 0 && folder[i] != u'/') --i;
        if (i >= 0)
            folder.SetLength(i + 1);
        else
            folder = KString();
    }
    // Above the root is the root.
    if (folder.Length() == 1 && folder[0] == u'/') {
        while (StartsWithUpLevel(name)) name.Delete(0, 3);
    }
    if (name.IsEmpty()) return folder;
    return folder + name;
}

KString KFile::ExtractPath(const KString& path) {
    int32_t i = LastIndexOf(path, u'\\');
    if (i < 0) {
        i = LastIndexOf(path, u'/');
        if (i == 0 && path.Length() > 1) return KString("/");  // a name in the root
    }
    if (i < 0) return KString();
    return path.Mid(0, i);
}

KString KFile::ExtractFileName(const KString& path) {
    int32_t i = LastIndexOf(path, u'\\');
    if (i < 0) i = LastIndexOf(path, u'/');
    if (i < 0) return path;
    return path.Mid(i + 1);
}

KString KFile::ExtractExtension(const KString& path) {
    const KString name = ExtractFileName(path);
    const int32_t dot = LastIndexOf(name, u'.');
    if (dot < 0) return KString();
    return name.Mid(dot + 1);
}

KString KFile::RemoveExtension(const KString& path) {
    const KString name = ExtractFileName(path);
    const int32_t dot = LastIndexOf(name, u'.');
    if (dot < 0) return name;
    return name.Mid(0, dot);
}

KString KFile::CombineWithFolderOf(const KString& path, const KString& name) {
    return CombinePath(ExtractPath(path), name);
}

KString KFile::MakeRelativePath(const KString& path, const KString& base) {
    if (CompareTextNoCase(path, base) == 0) return KString();
    if (base.IsEmpty()) return path;
    KStringArray pathParts;
    KStringArray baseParts;
    Split(path, u'/', pathParts);
    Split(base, u'/', baseParts);
    int32_t shared = 0;
    while (shared < pathParts.Count() && shared < baseParts.Count() &&
           CompareTextNoCase(pathParts[shared], baseParts[shared]) == 0)
        ++shared;
    if (shared == 0) return path;
    KString result;
    for (int32_t i = shared; i < baseParts.Count(); ++i) result = CombinePath(result, "..");
    for (int32_t i = shared; i < pathParts.Count(); ++i) result = CombinePath(result, pathParts[i]);
    return result;
}

bool KFile::Exists(const KString& path) {
    if (path.IsEmpty()) return true;
    return platform::GetPathInfo(ToSystemPath(path).c_str()).exists;
}

bool KFile::IsDirectory(const KString& path) {
    if (path.IsEmpty() || IsBareDrive(path)) return true;
    return platform::GetPathInfo(ToSystemPath(path).c_str()).isDirectory;
}

bool KFile::IsDirectoryAvailable(const KString& path) {
    if (path.IsEmpty()) return true;
    // No drives and no network shares here: those forms name no volume.
    if (path.Length() >= 2 && path[1] == u':') return false;
    if (path.Length() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return false;
    return platform::GetPathInfo(ToSystemPath(path).c_str()).isDirectory;
}

bool KFile::IsHidden(const KString& folder, const KString& name) {
    const bool root = folder.Length() == 1 && folder[0] == u'/';
    if (folder.Length() < 2 && !root) return false;
    // Linux hides by name only; there are no hidden or system attributes.
    return name.IsEmpty() || name[0] == u'.';
}

bool KFile::IsSymbolicLink(const KString& path) {
    if (path.IsEmpty()) return false;
    return platform::GetPathInfo(ToSystemPath(path).c_str()).isLink;
}

void KFile::CreateDirectory(const KString& path) {
    if (IsDirectory(path)) return;
    if (platform::MakeFolder(ToSystemPath(path).c_str())) return;
    const KString message = WithSystemError(KStringFormatter::Format("Could not create path \"{0}\".", path));
    if (IsDirectory(path)) return;  // made meanwhile by another thread or process
    throw KException(message, KException::General);
}

void KFile::CreatePath(const KString& path) {
    if (IsDirectory(path)) return;
    for (int32_t i = 0; i < path.Length(); ++i)
        if (path[i] == u'/') CreateDirectory(path.Mid(0, i));
    CreateDirectory(path);
    if (!IsDirectory(path))
        throw KException(WithSystemError(KStringFormatter::Format("Could not create path \"{0}\".", path)),
                         KException::General);
}

KString JoinStrings(const KStringArray& list, const KString& separator) {
    KString result;
    if (list.Count() == 0) return result;
    // Gathered in a staging buffer so that long lists do not grow the result
    // one character at a time.
    char16_t staging[255];
    int32_t used = 0;
    auto put = [&](const KStringBase& text) {
        for (int32_t i = 0; i < text.Length(); ++i) {
            if (used == 255) {
                result.Append(KString(staging, used));
                used = 0;
            }
            staging[used++] = text[i];
        }
    };
    put(list[0]);
    for (int32_t i = 1; i < list.Count(); ++i) {
        put(separator);
        put(list[i]);
    }
    if (used) result.Append(KString(staging, used));
    return result;
}
