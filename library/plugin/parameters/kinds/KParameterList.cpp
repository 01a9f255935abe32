#include "plugin/parameters/kinds/KParameterList.h"

#include <algorithm>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

void KParameterList::Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help,
                            int32_t defaultIndex) {
    KParameter::Define(owner, name, identifier, help);
    SetFlagA(kDiscrete, true);
    value_.Set(defaultIndex);
    value_.Validate();
    value_.SetDefault(defaultIndex);
    value_.SetFlags(static_cast<uint8_t>((value_.GetFlags() & 0xE0) | 0x15));
    value_.SetExtra(0);
}

bool KParameterList::SetNormalizedValue(double x) {
    const int32_t i = value_.IndexOfPosition(x);
    if (i == value_.Get()) return false;
    value_.Set(i);
    value_.Validate();
    PostDeferredChange();
    return true;
}

double KParameterList::GetDefaultNormalized() const {
    const int32_t n = value_.GetCount();
    if (n <= 1) return 0.0;
    return std::clamp(value_.GetDefault(), 0, n - 1) / static_cast<double>(n - 1);
}

void KParameterList::Store(KXmlNode& node, const KStoreContext& context, bool force) {
    if (!TakesPartInStore(node)) return;
    const int32_t top = std::max(value_.GetCount() - 1, 0);
    if (context.IsStoring()) {
        value_.Validate();
        if (!force && value_.IsDefault()) return;
        KVariant v;
        if (value_.StoresByName())
            v.SetText(value_.GetText());
        else
            v.SetInteger(value_.Get());
        node.SetAttribute(KXmlName(GetStoreName(true, force)), v);
        return;
    }
    const bool shortNames = (context.flags & 2u) != 0;
    int32_t index = value_.GetDefault();
    bool read = false;
    if (value_.StoresByName()) {
        KString key = GetStoreName(shortNames, force);
        if (!shortNames) key.Append("Enum");
        if (node.HasAttribute(KXmlName(key))) {
            index = value_.FindItem(node.GetAttribute().GetString());
            read = true;
        }
    }
    if (!read && (!value_.StoresByName() || !shortNames)) {
        const KXmlName key(GetStoreName(shortNames, force));
        if (node.HasAttribute(key)) index = std::clamp(node.GetAttribute().GetInteger(), 0, top);
    }
    value_.Set(index);
    value_.Validate();
    StampOwner();
}
