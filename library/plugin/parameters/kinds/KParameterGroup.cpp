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

void KParameterGroup::Store(KXmlNode& node, const KStoreContext& context, bool force) {
    if (!TakesPartInStore(node)) return;
    if (context.IsStoring()) {
        if (!force && IsOpen() == (default_ != 0)) return;
        KVariant v;
        v.SetBool(IsOpen());
        node.SetAttribute(KXmlName(GetStoreName(true, force)), v);
        return;
    }
    const KXmlName key(ReadName(context, force));
    SetOpen(node.HasAttribute(key) ? node.GetAttribute().GetInteger() != 0 : default_ != 0);
}
