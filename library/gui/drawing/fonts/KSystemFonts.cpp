// The system font list: which file draws a face name in a style. Built once
// per library start by listing the font folders; what FreeType told about a
// file is kept in the cache file, keyed by path, so later starts open only
// files the cache does not know. The cache is outside input: an unreadable
// one, or an entry without a face name, is not trusted and its files are
// opened again (and the cache rewritten).
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/strings/KStringArray.h"
#include "gui/drawing/KFontLibrary.h"
#include "gui/drawing/fonts/KFont.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/files/filters/KFileFilter.h"
#include "io/xml/KXmlNode.h"
#include "platform/files/PlatformCheckedOpen.h"
#include "platform/fonts/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SystemFontList {
    std::vector<std::unique_ptr<KFontFileInfo>> entries;
    bool scanned = false;
    int64_t closeCount = -1;  // the library generation the list was built in
};

SystemFontList& List() {
    static SystemFontList list;  // cleared by its destructor at exit
    return list;
}

// A list from an earlier library start is stale.
void DropStale() {
    SystemFontList& list = List();
    if (list.scanned && list.closeCount != platform::FreeTypeCloseCount()) {
        list.entries.clear();
        list.scanned = false;
    }
}

bool PathLess(const KString& a, const KString& b) { return a.CompareNoCase(0, b) < 0; }

// A font file of a folder the user fills, opened for FreeType through the
// checked open: a FIFO or device under a font's name never blocks the scan,
// and a file above the font cap is not opened. FreeType reads only what it
// needs of the file (the scan asks for names), through the descriptor.
class CheckedFontFile {
public:
    CheckedFontFile() = default;
    CheckedFontFile(const CheckedFontFile&) = delete;
    CheckedFontFile& operator=(const CheckedFontFile&) = delete;
    ~CheckedFontFile() {
#ifndef _WIN32
        if (descriptor_ >= 0) ::close(descriptor_);
#endif
    }
    // The face, or null; it must be done before this object goes.
    FT_Face Open(FT_Library library, const KString& path) {
        FT_Face face = nullptr;
#ifndef _WIN32
        std::int64_t size = 0;
        descriptor_ = platform::OpenCheckedFile(path.ToUtf8().c_str(), KFontFace::kMaxFontFileBytes, &size);
        if (descriptor_ < 0) return nullptr;
        stream_.size = static_cast<unsigned long>(size);
        stream_.descriptor.value = descriptor_;
        stream_.read = &ReadAt;
        stream_.close = nullptr;
        FT_Open_Args args{};
        args.flags = FT_OPEN_STREAM;
        args.stream = &stream_;
        if (FT_Open_Face(library, &args, 0, &face) != 0) return nullptr;
#else
        if (!platform::ReadCheckedFile(path.ToUtf8().c_str(), KFontFace::kMaxFontFileBytes, bytes_)) return nullptr;
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                               static_cast<FT_Long>(bytes_.size()), 0, &face) != 0)
            return nullptr;
#endif
        return face;
    }

private:
#ifndef _WIN32
    // FreeType's stream read: count 0 is a seek, answered 0 when it lies
    // within the file.
    static unsigned long ReadAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
        if (count == 0) return offset > stream->size ? 1 : 0;
        const ssize_t got =
            ::pread(static_cast<int>(stream->descriptor.value), buffer, count, static_cast<off_t>(offset));
        return got > 0 ? static_cast<unsigned long>(got) : 0;
    }
    int descriptor_ = -1;
    FT_StreamRec stream_{};
#else
    std::string bytes_;
#endif
};

void StoreInfo(KXmlNode& node, KFontFileInfo& info, bool storing) {
    if (storing) {
        KVariant text;
        text.SetText(info.path);
        node.SetAttribute(KXmlName("Path"), text);
        text.SetText(info.face);
        node.SetAttribute(KXmlName("Face"), text);
        KVariant flag;
        flag.SetInt8(1);
        if (info.italic) node.SetAttribute(KXmlName("I"), flag);
        if (info.bold) node.SetAttribute(KXmlName("B"), flag);
        return;
    }
    if (node.HasAttribute(KXmlName("Path"))) info.path = node.GetAttribute().GetString();
    if (node.HasAttribute(KXmlName("Face"))) info.face = node.GetAttribute().GetString();
    info.italic = node.HasAttribute(KXmlName("I")) ? (node.GetAttribute().GetBool() != 0) : 0;
    info.bold = node.HasAttribute(KXmlName("B")) ? (node.GetAttribute().GetBool() != 0) : 0;
}

void ListFonts(const KString& folder, const KFileFilterList& filter, std::vector<KString>& out) {
    if (folder.IsEmpty() || !KFile::IsDirectory(folder)) return;
    KStringArray found;
    KFile::GetFileList(false, true, KString(), folder, true, found, &filter);
    for (int32_t i = 0; i < found.Count(); ++i) out.push_back(found[i]);
}

KString UserFontFolder() {
    // The user's data folder ("~/.local/share" or XDG_DATA_HOME) is the
    // parent of its menu folder.
    const KString menu = GetSystemFolder(kFolderStartMenu);
    if (menu.IsEmpty()) return KString();
    return KFile::CombinePath(KFile::ExtractPath(menu), KString("fonts"));
}

}  // namespace

KString KSystemFonts::CachePath() {
    return KDataFolders::GetDataPath_File_User(KString(), KString("SystemFonts11all.cache"), false);
}

void KSystemFonts::Forget() {
    List().entries.clear();
    List().scanned = false;
}

int32_t KSystemFonts::Count() {
    DropStale();
    return static_cast<int32_t>(List().entries.size());
}

const KFontFileInfo& KSystemFonts::At(int32_t index) { return *List().entries.at(static_cast<size_t>(index)); }

void KSystemFonts::ScanOnce() {
    DropStale();
    SystemFontList& list = List();
    if (list.scanned) return;
    list.scanned = true;
    list.closeCount = platform::FreeTypeCloseCount();
    ReScan();
}

void KSystemFonts::ReScan() {
    KGuardedVoid("KFont::ReScanSystemFonts", [] {
        SystemFontList& list = List();
        list.entries.clear();
        KFileFilterList filter;
        filter.Add(KString(), KString("ttf;otf"));
        std::vector<KString> paths;
        ListFonts(KDataFolders::GetDataPath_Global(KString("Fonts")), filter, paths);
        if (paths.empty()) {
            ListFonts(GetSystemFolder(kFolderFonts), filter, paths);
            ListFonts(UserFontFolder(), filter, paths);
        }
        std::sort(paths.begin(), paths.end(), PathLess);
        std::vector<bool> known(paths.size(), false);

        // The cache as it will be written: the loaded elements still in use
        // (stale, repeated and untrusted ones dropped), then the new files.
        const KString cachePath = CachePath();
        KXmlNode cache(KString("KSystemFontCacheAll"));
        bool changed = false;
        KGuardedVoid("Load font cache", [&] {
            if (!KFile::Exists(cachePath)) return;
            KXmlNode loaded(KString("KSystemFontCacheAll"));
            loaded.LoadFile(cachePath, kMaxCacheBytes);
            for (KXmlNode* child = loaded.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
                if (child->GetName().CompareNoCase(0, KString("Font")) == 0) {
                    KString path;
                    if (child->HasAttribute(KXmlName("Path"))) path = child->GetAttribute().GetString();
                    auto at = std::lower_bound(paths.begin(), paths.end(), path, PathLess);
                    const auto index = static_cast<size_t>(at - paths.begin());
                    auto info = std::make_unique<KFontFileInfo>();
                    if (at != paths.end() && at->CompareNoCase(0, path) == 0 && !known[index]) {
                        StoreInfo(*child, *info, false);
                        if (!info->face.IsEmpty()) {
                            info->path = *at;
                            StoreInfo(*cache.AddSubItem(KString("Font")), *info, true);
                            list.entries.push_back(std::move(info));
                            known[index] = true;
                        }
                    }
                }
            }
        });

        FT_Library library = GetFontLibrary();
        for (size_t i = 0; i < paths.size() && library != nullptr; ++i) {
            if (known[i]) continue;
            CountFontFileOpen();
            CheckedFontFile file;
            FT_Face face = file.Open(library, paths[i]);
            if (face == nullptr) continue;
            auto info = std::make_unique<KFontFileInfo>();
            info->path = paths[i];
            const bool named = KGuarded("KFont::ReScanSystemFonts", false, [&] {
                info->SetFromFace(face);
                return true;
            });
            FT_Done_Face(face);
            if (!named) continue;  // no family name: skipped, the scan goes on
            KXmlNode* element = cache.AddSubItem(KString("Font"));
            StoreInfo(*element, *info, true);
            list.entries.push_back(std::move(info));
            changed = true;
        }
        if (changed) KGuardedVoid("Save font cache", [&] { cache.SaveKBXFile(cachePath, false); });

        std::stable_sort(list.entries.begin(), list.entries.end(), [](const auto& a, const auto& b) {
            const int32_t byName = a->face.CompareNoCase(0, b->face);
            if (byName != 0) return byName < 0;
            if (a->italic != b->italic) return a->italic == 0;
            if (a->bold != b->bold) return a->bold == 0;
            return false;
        });
    });
}

KFontFileInfo KSystemFonts::Find(const KString& faceName, bool bold, bool italic, bool acceptOtherStyle) {
    ScanOnce();
    const auto& entries = List().entries;
    auto first = std::lower_bound(entries.begin(), entries.end(), faceName, [](const auto& entry, const KString& name) {
        return entry->face.CompareNoCase(0, name) < 0;
    });
    if (first == entries.end() || (*first)->face.CompareNoCase(0, faceName) != 0)
        throw KException(KStringFormatter::Format(KString("Font {0} was not found in the system."), faceName));
    for (auto it = first; it != entries.end() && (*it)->face.CompareNoCase(0, faceName) == 0; ++it)
        if (((*it)->bold != 0) == bold && ((*it)->italic != 0) == italic) return **it;
    if (acceptOtherStyle) return **first;
    throw KException(
        KStringFormatter::Format(KString("Font {0} was not found in the system with correct styles."), faceName));
}
