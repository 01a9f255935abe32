#include "plugin/product/shell/KPresetSelector.h"

#include "core/errors/KException.h"
#include "core/locks/KTryLockHold.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/shell/KPluginPresetWindow.h"

KPresetSelector::KPresetSelector(KControl* parent, const KString& name, CustomPlugin* plugin)
    : KImageTextButton(parent, name), plugin_(plugin) {}

void KPresetSelector::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    KImageTextButton::ReadImageAttributes(element, library);
    groupId_ = imageattr::Text(element, "presetid");
}

KString KPresetSelector::GetShownText() const {
    if (plugin_ == nullptr) return KString();
    // A host's state load writes the current preset names on the host's
    // thread, under the plug-in's state lock: they are read under the same
    // lock, and while a load holds it the text shown last stays (and the
    // selector paints again later).
    const KTryLockHold hold = KTryLockHold::TryShared(&plugin_->StateLock());
    stale_ = hold.Failed();
    if (stale_) return shown_;
    KPluginDefinition& d = plugin_->Definition();
    const int32_t group = d.FindPresetIndex(groupId_);
    KString text;
    if (d.GetPresetFoldersShow() && groupId_.IsEmpty()) {
        text = d.GetCurrentPresetFolder(group);
        if (!text.IsEmpty()) text.Append(KString(" / "));
    }
    text.Append(d.GetCurrentPresetName(group));
    if (font_.upperCase) text.MakeUpperAscii();
    shown_ = text;
    return text;
}

bool KPresetSelector::Paint(KDrawer& drawer) {
    KImageTextButton::Paint(drawer);
    const KString text = GetShownText();
    if (!text.IsEmpty()) PaintCentredText(drawer, text, GetCaptionColour(false));
    if (stale_) Invalidate();
    return false;
}

void KPresetSelector::OnClick(KPoint point) {
    KImageTextButton::OnClick(point);
    if (plugin_ == nullptr) return;
    const uint8_t keys = GetModifierKeys();
    if (!groupId_.IsEmpty() && (keys & kModifierAlt) != 0) {
        try {
            RandomizePresetGroup(*plugin_, groupId_, (keys & kModifierControl) != 0);
        } catch (const KException& e) { ShowErrorMessage(this, KTextLabel(e.Message())); }
        Invalidate();
        return;
    }
    TogglePresetWindow(*plugin_, this, groupId_);
}
