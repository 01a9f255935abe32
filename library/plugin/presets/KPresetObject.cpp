#include "plugin/presets/KPresetObject.h"

#include <atomic>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

namespace {

bool AcceptProposal(KString&, KString&) { return true; }

std::atomic<KPresetNameDialog>& NameDialog() {
    static std::atomic<KPresetNameDialog> dialog{&AcceptProposal};
    return dialog;
}

void SetText(KXmlNode& node, const char* key, const KString& text) {
    KVariant v;
    v.SetText(text);
    node.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
}

}  // namespace

KPresetNameDialog SetPresetNameDialog(KPresetNameDialog dialog) {
    KPresetNameDialog previous = NameDialog().exchange(dialog != nullptr ? dialog : &AcceptProposal);
    return previous == &AcceptProposal ? nullptr : previous;
}

bool KPresetObject::GetPresetLabel(KXmlNode& node, KString& label) {
    const KXmlName key(KString("name"));
    if (!node.HasAttribute(key)) return false;
    KString name = node.GetAttribute().GetString();
    label = name.Length() != 0 ? name : KString("Unnamed preset");
    return true;
}

bool KPresetObject::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (silent) return true;
    KString proposed = name;
    if (proposed.Length() == 0) {
        proposed = KString("Preset ");
        proposed.Append(KString::FromInteger(static_cast<int64_t>(count) + 1));
    }
    KString info;
    node.GetAttributeText(info, KXmlName(KString("info")), KString());
    const KPresetNameDialog dialog = NameDialog().load();
    // An empty name is asked again, with the texts as the user left them.
    do {
        if (!dialog(proposed, info)) return false;
    } while (proposed.Length() == 0);
    SetText(node, "name", proposed);
    SetText(node, "info", info);
    return true;
}

bool KPresetObject::LoadPreset(KXmlNode&) { return false; }
