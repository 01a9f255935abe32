// KFile::GetDirectoryIcon: the icon the file browsers draw beside every
// folder and file, from a ".directoryicon" of the folder or one above it, or
// one of the nine built-in images. Both caches live until the process ends
// and own their bitmaps; nothing is ever replaced or removed, so a pointer
// handed out stays valid.
#include "core/containers/KHashMap.h"
#include "core/containers/KHashTable.h"
#include "core/errors/KException.h"
#include "core/text/comparison/KStringCompare.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KDirectoryIconData.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/drawing/opengl/KOpenGLTexture.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/files/filters/ProgramFileTypes.h"

#include <memory>

namespace {

// Icon files wider than this are 2x artwork, drawn at half their pixel size.
constexpr int32_t kSmallIconWidth = 19;

struct KDirectoryIconCaches {
    KDirectoryIconCaches() {
        // A drawn icon may hold a texture, which leaves through the texture
        // registry: made first, the registry is destroyed after the caches.
        (void)KOpenGLTexture::RegisteredCount();
    }
    KHashMap<KBitmap> iconFiles;                                                   // by the icon file's path
    KHashTable<const unsigned char*, KBitmap*, kcontainer::DeleteObject> builtIn;  // by the stored image
};

// Made by the first call (the language guards the creation against two
// threads), destroyed with the process.
KDirectoryIconCaches& Caches() {
    static KDirectoryIconCaches caches;
    return caches;
}

KBitmap* BuiltInIcon(KDirectoryIconRole role) {
    const KStoredImage& image = DirectoryIconImage(role);
    auto& cache = Caches().builtIn;
    if (KBitmap** found = cache.Find(image.data)) return *found;
    auto bitmap = std::make_unique<KBitmap>();
    bitmap->LoadFromMemory(image.data, image.size);
    bitmap->SetUnitDivisor(2);
    cache.Add(image.data, bitmap.get());
    return bitmap.release();
}

KDirectoryIconRole FolderRole(const KString& path) {
    if (path.IsEmpty()) return KDirectoryIconRole::Folder;  // all drives: nothing to compare
    struct Role {
        int32_t folder;
        KDirectoryIconRole role;
    };
    // Compared as texts: another separator or a trailing '/' is another folder.
    for (const Role& r :
         {Role{kFolderHome, KDirectoryIconRole::Home}, Role{kFolderDocuments, KDirectoryIconRole::Documents},
          Role{kFolderDownloads, KDirectoryIconRole::Downloads}, Role{kFolderDesktop, KDirectoryIconRole::Desktop}}) {
        if (CompareTextNoCase(path, GetSystemFolder(r.folder)) == 0) return r.role;
    }
    return KDirectoryIconRole::Folder;
}

KDirectoryIconRole FileRole(const KString& path) {
    if (ProgramFileTypes(KProgramFileKind::Audio).Accepts(path)) return KDirectoryIconRole::Audio;
    if (ProgramFileTypes(KProgramFileKind::Image).Accepts(path)) return KDirectoryIconRole::Image;
    if (ProgramFileTypes(KProgramFileKind::Text).Accepts(path)) return KDirectoryIconRole::Text;
    return KDirectoryIconRole::File;
}

}  // namespace

KBitmap* KFile::GetDirectoryIcon(const KString& path) {
    const bool folder = IsDirectory(path);
    if (folder && IsDirectoryAvailable(path)) {
        for (KString at = path; !at.IsEmpty(); at = ExtractPath(at)) {
            const KString iconFile = CombinePath(at, KString(".directoryicon"));
            if (!Exists(iconFile)) continue;
            auto& cache = Caches().iconFiles;
            if (KBitmap* cached = cache.Get(iconFile)) return cached;
            auto bitmap = std::make_unique<KBitmap>();
            try {
                LoadPngFile(*bitmap, iconFile);
            } catch (const KException&) {
                // Not remembered: the next call reads the file again.
                return nullptr;
            }
            if (bitmap->Width() > kSmallIconWidth) bitmap->SetUnitDivisor(2);
            cache.Set(iconFile, bitmap.get());
            return bitmap.release();
        }
    }
    return BuiltInIcon(folder ? FolderRole(path) : FileRole(path));
}
