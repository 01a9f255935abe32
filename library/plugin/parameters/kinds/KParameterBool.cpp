#include "plugin/parameters/kinds/KParameterBool.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

void KParameterBool::Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help,
                            bool defaultValue, int32_t extra, bool mode) {
    KParameter::Define(owner, name, identifier, help);
    SetFlagA(kDiscrete, true);
    default_ = defaultValue ? 1 : 0;
    Set(defaultValue);
    extra_ = extra;
    mode_ = static_cast<uint8_t>((mode_ & 0xF0) | (mode ? 0x01 : 0x04) | 0x08);
    word_ = 0;
}

bool KParameterBool::SetNormalizedValue(double x) {
    const uint8_t next = x >= 0.5 ? 1 : 0;
    if (next == (Get() ? 1 : 0)) return false;
    Set(next != 0);
    PostDeferredChange();
    NotifyChanged(x);
    return true;
}

double KParameterBool::ParseOnOff(const KString& text) {
    KString t = text;
    t.TrimLeft();
    t.TrimRight();
    for (const char* off : {"0", "Off", "false"})
        if (t.CompareNoCase(0, KString::FromLatin1(off)) == 0) return 0.0;
    return 1.0;
}

void KParameterBool::Store(KXmlNode& node, const KStoreContext& context, bool force) {
    if (!TakesPartInStore(node)) return;
    if (context.IsStoring()) {
        if (!force && Get() == (default_ != 0)) return;
        KVariant v;
        v.SetBool(Get());
        node.SetAttribute(KXmlName(GetStoreName(true, force)), v);
        return;
    }
    const KXmlName key(ReadName(context, force));
    Set(node.HasAttribute(key) ? node.GetAttribute().GetInteger() != 0 : default_ != 0);
}

void KParameterBool::StoreAs(KXmlNode& node, const KStoreContext& context, const KString& name, bool defaultValue) {
    const KXmlName key(name);
    if (context.IsStoring()) {
        if (Get() == defaultValue) return;
        KVariant v;
        v.SetInt8(static_cast<int8_t>(std::atomic_ref<uint8_t>(*value_).load(std::memory_order_relaxed)));
        node.SetAttribute(key, v);
        return;
    }
    Set(node.HasAttribute(key) ? node.GetAttribute().GetBool() != 0 : defaultValue);
}
