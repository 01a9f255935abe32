#include "gui/controls/files/KSystemFileDialog.h"

#include "gui/controls/files/KFileSelectionWindow.h"
#include "gui/controls/files/KFileSelector.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"
#include "io/files/filters/KFileFilter.h"
#include "platform/gui/SystemFileDialog.h"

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
    if (platform::HasSystemFileDialogs()) {
        platform::SystemFileDialogRequest request;
        KWindows* windows = KWindows::Get();
        KWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
        KControl* window = owner != nullptr && owner->GetWindow() != nullptr ? owner->GetWindow() : owner;
        if (system != nullptr && window != nullptr) request.owner = system->GetNativeHandle(window);
        request.save = save;
        request.title = title.ToUtf16();
        request.filter = BuildSystemFilterString(filters);
        return KString(std::u16string_view(platform::RunSystemFileDialog(request)));
    }
    KFileSelectionWindow window(owner, KString("SystemDialog"), save, 0, filters, KString(),
                                KFileSelector::kTreeIcons | KFileSelector::kFileIcons | KFileSelector::kTreeToolBar);
    window.SetCaption(title, 0);
    if (window.ShowModal() != 1) return KString();
    return window.GetFilePath();
}
