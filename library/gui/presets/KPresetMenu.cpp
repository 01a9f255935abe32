// The small presets menu: the presets at the top of the tree, then "Add",
// "Presets" and optionally "Edit".
#include "core/errors/KException.h"
#include "gui/controls/KControl.h"
#include "gui/controls/lists/KListItem.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "gui/presets/KPresetManagerEditor.h"
#include "gui/presets/KPresetNameDialog.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlName.h"

namespace {

constexpr int64_t kValueAdd = 100000;
constexpr int64_t kValuePresets = 100001;
constexpr int64_t kValueEdit = 100002;

}  // namespace

void KPresetManager::AddMenuPresets(KControl* control, std::vector<KTextLabel>& entries, int32_t maximum) {
    if (target_ == nullptr) return;
    const KXmlName compressed(KString("compressed"));
    const bool unpack = target_->HasFullPresetLabels();
    for (KXmlNode* preset = presetTree_.GetFirstChild();
         preset != nullptr && static_cast<int32_t>(entries.size()) < maximum; preset = preset->GetNextSibling()) {
        if (!(preset->GetName() == "preset")) continue;
        KTextLabel label;
        if (unpack && preset->HasAttribute(compressed)) {
            KXmlNode full;
            try {
                DecompressPreset(*preset, full);
                GetPresetListLabel(*target_, full, label, control);
            } catch (const KException&) {
                // A broken packed value shows the outer name.
                GetPresetListLabel(*target_, *preset, label, nullptr);
            }
        } else {
            GetPresetListLabel(*target_, *preset, label, control);
        }
        entries.push_back(label);
    }
}

int32_t KPresetManager::ShowPresetsMenu(KControl* control, bool withEdit) {
    if (!IsBound()) return 0;
    LoadXML();
    std::vector<KTextLabel> entries;
    AddMenuPresets(control, entries, 100);
    int64_t chosen = -1;
    {
        KPopupMenu menu(control, KString());
        for (size_t i = 0; i < entries.size(); ++i) menu.AddItem(new KListItem(entries[i], static_cast<int64_t>(i)));
        menu.Add(KString("Add"), KString("Creates a new preset using current settings."),
                 KPresetManagerEditor::kIconAdd, kValueAdd);
        menu.Add(KString("Presets"), KString("Displays a full presets window."), KPresetManagerEditor::kIconPresets,
                 kValuePresets);
        if (withEdit)
            menu.Add(KString("Edit"), KString("Displays an editor for current settings."),
                     KPresetManagerEditor::kIconEdit, kValueEdit);
        if (menu.ShowModal() == 1) chosen = menu.GetResult();
    }
    if (chosen < 0) return 0;
    if (chosen < kValueAdd) {
        LoadPresetNode(GetRootPreset(static_cast<int32_t>(chosen)));
        return 0;
    }
    if (chosen == kValueAdd) {
        KPresetNameDialogScope dialog(control);
        CreatePreset(KString());
        return 0;
    }
    if (chosen == kValuePresets) return 1;
    if (chosen == kValueEdit) return 255;
    return 0;
}
