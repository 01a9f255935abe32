#include "plugin/parameters/kinds/KParameterGroup.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "plugin/parameters/kinds/KParameterBool.h"

void KParameterGroup::Prepare() {
    mark80_ = 80;
    groupFlags_ = static_cast<uint8_t>(groupFlags_ & 0xC0);
    SetFlagC(0x02, false);
    zero_ = 0;
    Hints().layout = 2;
}

void KParameterGroup::Define(KParameterOwner* owner, const KString& name, const KString& identifier,
                             const KString& help, bool flag, bool open) {
    Prepare();
    KParameter::Define(owner, name, identifier, help);
    SetFlagA(kDiscrete, true);
    groupFlags_ = static_cast<uint8_t>((groupFlags_ & ~kDefineFlag) | (flag ? kDefineFlag : 0) | kCollapsible);
    default_ = open ? 1 : 0;
    SetOpen(open);
}

void KParameterGroup::DefineFixed(KParameterOwner* owner, const KString& name, const KString& identifier,
                                  const KString& help, bool flag) {
    Prepare();
    KParameter::Define(owner, name, identifier, help);
    SetFlagA(kDiscrete, true);
    SetFlagA(kFixedGroup, true);
    groupFlags_ = static_cast<uint8_t>((groupFlags_ & ~kDefineFlag) | (flag ? kDefineFlag : 0));
    default_ = 0;
    SetOpen(false);
}

bool KParameterGroup::SetNormalizedValue(double x) {
    const bool next = x >= 0.5;
    if (next == IsOpen()) return false;
    SetOpen(next);
    PostDeferredChange();
    return true;
}

double KParameterGroup::ParseText(const KString& text) const { return KParameterBool::ParseOnOff(text); }

void KParameterGroup::DetachControl() {
    editorLink_ = nullptr;
    KParameter::DetachControl();
}

void KParameterGroup::RefreshControl() {
    KParameter::RefreshControl();
    if (presetManager_ != nullptr) presetManager_->UpdatePresetsButton();
}

void KParameterGroup::RandomizeGroup() {
    if (presetManager_ != nullptr) presetManager_->Randomize();
}

void KParameterGroup::Store(KXmlNode& node, const KStoreContext& context, bool force) {
    if (!TakesPartInStore(node)) return;
    if (context.IsStoring()) {
        const KString name = GetStoreName(true, force);
        if (force || IsOpen() != (default_ != 0)) {
            KVariant v;
            v.SetBool(IsOpen());
            node.SetAttribute(KXmlName(name), v);
        }
        StoreCurrentPreset(node, context, name);
        return;
    }
    const KString name = ReadName(context, force);
    const KXmlName key(name);
    SetOpen(node.HasAttribute(key) ? node.GetAttribute().GetInteger() != 0 : default_ != 0);
    StoreCurrentPreset(node, context, name);
}

void KParameterGroup::StoreCurrentPreset(KXmlNode& node, const KStoreContext& context, const KString& name) {
    if (!HasGroupPresets()) return;
    KString childName = name;
    childName.Append(KString("PresetManager"));
    if (!context.IsStoring()) {
        KXmlNode* child = node.FindSubItem(childName);
        if (child != nullptr) {
            currentPreset_.Store(*child, context);
        } else {
            KXmlNode absent;
            currentPreset_.Store(absent, context);
        }
        return;
    }
    KXmlNode* child = node.GetOrAddSubItem(childName);
    currentPreset_.Store(*child, context);
    if (child->Attributes().Count() == 0 && child->GetChildCount() == 0) child->Delete();
}
