// Settings through the system clipboard: a tree named with the preset type,
// holding what the target's SavePreset writes. Neither operation touches the
// preset file, the tree or the current preset. The clipboard is outside
// input: its text goes through the one bounded tree loader, and whatever
// fails there (or in the target) is a false result, never a message.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/controls/KControl.h"
#include "gui/presets/KPresetManagerEditor.h"
#include "gui/windows/KClipboard.h"

bool KPresetManager::ClipboardCopy(KControl* control) {
    return KGuarded("KPresetManager::ClipboardCopy", false, [&] {
        if (!IsBound() || target_ == nullptr) return false;
        KXmlNode tree;
        tree.SetName(typeName_);
        target_->SavePreset(tree, 0, true, KString());
        const bool compressed =
            control != nullptr && (control->GetModifierKeys() & KPresetManagerEditor::kModifierAlt) != 0;
        CopyXmlToClipboard(tree, compressed);
        return true;
    });
}

bool KPresetManager::ClipboardPaste(KControl* control) {
    (void)control;
    return KGuarded("KPresetManager::ClipboardPaste", false, [&] {
        if (!IsBound() || target_ == nullptr) return false;
        KXmlNode tree;
        PasteXmlFromClipboard(tree);
        if (!target_->LoadPreset(tree)) return false;
        AfterAcceptedLoad();
        return true;
    });
}
