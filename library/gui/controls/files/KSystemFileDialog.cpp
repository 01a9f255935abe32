#include "gui/controls/files/KSystemFileDialog.h"

#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/files/KFileSelector.h"
#include "io/files/filters/KFileFilter.h"

namespace {

void Append(std::u16string& out, const KString& text) {
    for (int32_t i = 0; i < text.Length(); ++i) out.push_back(text[i]);
    out.push_back(u'\0');
}

}  // namespace

std::u16string BuildSystemFilterString(const KFileFilterList* filters) {
    std::u16string out;
    if (!filters || filters->Count() == 0) {
        Append(out, KString("All files"));
        Append(out, KString("*.*"));
    } else {
        for (int32_t i = 0; i < filters->Count(); ++i) {
            const KFileFilter& filter = *(*filters)[i];
            Append(out, filter.GetDescription());
            KString patterns;
            const KStringArray& extensions = filter.GetExtensionsAsGiven();
            for (int32_t e = 0; e < extensions.Count(); ++e)
                patterns = patterns + KString::FromLatin1(e > 0 ? ";*." : "*.") + extensions[e];
            Append(out, extensions.Count() > 0 ? patterns : KString("*.*"));
        }
    }
    out.push_back(u'\0');
    return out;
}

KString RunSystemFileDialog(KControl* owner, bool save, const KString& title, const KFileFilterList* filters) {
    KFileSelectionWindow window(owner, KString("SystemDialog"), save, 0, filters, KString(),
                                KFileSelector::kTreeIcons | KFileSelector::kFileIcons | KFileSelector::kTreeToolBar);
    window.SetCaption(title, 0);
    if (window.ShowModal() != 1) return KString();
    return window.GetFilePath();
}
