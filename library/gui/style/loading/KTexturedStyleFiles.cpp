// Where a textured style's look comes from: the style file the settings name
// in the styles folder, else the default style's file, else the first style
// file of the folder (a "krf" file as the last resort). A style name comes
// from a settings file or a dialog, so it is taken as one file name only: a
// name with a separator, a parent step or a drive colon is no style name,
// and nothing is read outside the styles folder.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/text/strings/KStringArray.h"
#include "gui/style/textured/KTexturedStyle.h"
#include "io/files/KFile.h"
#include "io/files/filters/KFileFilter.h"
#include "io/files/streams/KFileStream.h"

bool IsValidStyleName(const KStringBase& name) {
    const int32_t n = name.Length();
    if (n == 0 || n > 255) return false;
    bool onlyDots = true;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = name.At(i);
        if (c == u'/' || c == u'\\' || c == u':' || c < 0x20) return false;
        if (c != u'.') onlyDots = false;
    }
    return !onlyDots;
}

namespace {

// Style files hold pictures of a few screens at most; a larger "file" (or a
// device or pipe under a style's name) is refused like a missing one.
constexpr int64_t kMaxStyleFileSize = int64_t{256} << 20;

void ListFilesOfType(const KString& folder, const char* extension, KStringArray& list) {
    KFileFilterList filter;
    filter.Add(KString(), KString::FromLatin1(extension));
    KFile::GetFileList(false, true, folder, folder, false, list, &filter);
    list.Sort();
}

}  // namespace

bool KTexturedStyle::TryLoadStyleFile(const KString& folder, const KString& name) {
    if (!IsValidStyleName(name)) return false;
    const KString path = KFile::CombinePath(folder, name + KString(".kstyle"));
    try {
        if (!KFile::Exists(path)) return false;
        KFileStream file;
        file.OpenRegular(path, kMaxStyleFileSize);
        LoadResources(file);
        return true;
    } catch (const KException&) { return false; } catch (...) {
        ReportUnexpectedException("Load style");
        return false;
    }
}

std::unique_ptr<KResourceLibrary> KTexturedStyle::ReadStyleFile(const KString& folder, const KString& name) {
    if (!IsValidStyleName(name)) return nullptr;
    const KString path = KFile::CombinePath(folder, name + KString(".kstyle"));
    try {
        if (!KFile::Exists(path)) return nullptr;
        KFileStream file;
        file.OpenRegular(path, kMaxStyleFileSize);
        auto library = std::make_unique<KResourceLibrary>();
        library->Load(file);
        return library;
    } catch (const KException&) { return nullptr; } catch (...) {
        ReportUnexpectedException("Load style");
        return nullptr;
    }
}

void KTexturedStyle::ApplyLiveSettings(KXmlNode& settings) {
    if (!AreResourcesHandedOver()) {
        ApplySettings(settings);
        return;
    }
    KString name;
    settings.GetAttributeText(name, KXmlName("Style"), KString());
    const bool other =
        !name.IsEmpty() && (name.Length() != styleName_.Length() || name.CompareNoCase(0, styleName_) != 0);
    // Without a readable file of that style the built-in look stays, with
    // the other settings taken, the style's name among them (what is saved
    // names the style asked for).
    std::unique_ptr<KResourceLibrary> library = other ? ReadStyleFile(GetStylesFolder(), name) : nullptr;
    if (!library) {
        if (other) styleName_ = name;
        KStyle::ApplyLiveSettings(settings);
        return;
    }
    // The variants borrow the handed-over library: they go before it does.
    DeleteVariants();
    AdoptOwnResources(std::move(library));
    settings_.Clear();
    settings_.Assign(settings);
    styleName_ = name;
    KStyle::ApplySettings(settings);
}

void KTexturedStyle::ApplySettings(KXmlNode& settings) {
    if (AreResourcesHandedOver()) return;
    ReleaseResources();
    settings_.Clear();
    settings_.Assign(settings);
    const KString folder = GetStylesFolder();
    KString name;
    settings.GetAttributeText(name, KXmlName("Style"), KString());
    styleName_ = name;
    bool loaded = !name.IsEmpty() && TryLoadStyleFile(folder, name);
    if (!loaded) {
        styleName_ = KString::FromLatin1(DefaultStyleName());
        loaded = TryLoadStyleFile(folder, styleName_);
    }
    if (!loaded) {
        KStringArray files;
        ListFilesOfType(folder, "kstyle", files);
        if (files.Count() == 0) ListFilesOfType(folder, "krf", files);
        if (files.Count() == 0) throw KException(KString("No styles are available. Please reinstall the software."));
        styleName_ = KFile::RemoveExtension(files[0]);
        KFileStream file;
        file.OpenRegular(KFile::CombinePath(folder, files[0]), kMaxStyleFileSize);
        LoadResources(file);
    }
    KStyle::ApplySettings(settings);
}
