#include "plugin/parameters/kinds/KParameterInt.h"

#include <algorithm>
#include <cmath>

#include "core/math/KRandom48.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

void KParameterInt::Define(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help,
                           int32_t defaultValue) {
    KParameter::Define(owner, name, identifier, help);
    SetFlagA(kDiscrete, true);
    value_->SetDefault(defaultValue);
    value_->Set(defaultValue);
    value_->Validate();
}

bool KParameterInt::SetNormalizedValue(double x) {
    if (std::isnan(x)) return false;
    const double min = value_->GetMin(), max = value_->GetMax();
    const double mapped = min + (max - min) * x;  // NaN for an infinite x on an empty range
    if (std::isnan(mapped)) return false;
    const double v = std::nearbyint(std::clamp(mapped, min, max));
    const int32_t next = static_cast<int32_t>(v);
    if (next == value_->Get()) return false;
    value_->Set(next);
    PostDeferredChange();
    return true;
}

double KParameterInt::Position(int32_t v) const {
    const double min = value_->GetMin(), max = value_->GetMax();
    if (max == min) return 0.0;
    return std::clamp((v - min) / (max - min), 0.0, 1.0);
}

double KParameterInt::GetNormalizedValue() const { return Position(value_->Get()); }
double KParameterInt::GetDefaultNormalized() const { return Position(value_->GetDefault()); }

void KParameterInt::Randomize() {
    if (!value_->IsRandomizable()) return;
    // The range is never inverted (the value refuses it), so the span is at
    // least 1 and fits in 33 bits.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(value_->GetMax()) - value_->GetMin()) + 1;
    const uint64_t draw = KRandom48::Next();
    value_->Set(static_cast<int32_t>(value_->GetMin() + static_cast<int64_t>(draw % span)));
    StampOwner();
}

void KParameterInt::Store(KXmlNode& node, const KStoreContext& context, bool force) {
    if (!TakesPartInStore(node)) return;
    if (context.IsStoring()) {
        if (!force && value_->IsDefault()) return;
        KVariant v;
        v.SetInteger(value_->Get());
        node.SetAttribute(KXmlName(GetStoreName(true, force)), v);
        return;
    }
    const KXmlName key(ReadName(context, force));
    const int32_t v = node.HasAttribute(key) ? node.GetAttribute().GetInteger() : value_->GetDefault();
    value_->Set(std::clamp(v, value_->GetMin(), value_->GetMax()));
    StampOwner();
}

void KParameterInt::StoreAs(KXmlNode& node, const KStoreContext& context, const KString& name, int32_t defaultValue) {
    const KXmlName key(name);
    if (context.IsStoring()) {
        if (value_->Get() == defaultValue) return;
        KVariant v;
        v.SetInteger(value_->Get());
        node.SetAttribute(key, v);
        return;
    }
    const int32_t v = node.HasAttribute(key) ? node.GetAttribute().GetInteger() : defaultValue;
    value_->Set(std::clamp(v, value_->GetMin(), value_->GetMax()));
    StampOwner();
}
