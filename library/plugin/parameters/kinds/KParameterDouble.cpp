#include "plugin/parameters/kinds/KParameterDouble.h"

#include <algorithm>
#include <cmath>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

void KParameterDouble::Define(KParameterOwner* owner, const KString& name, const KString& identifier,
                              const KString& help) {
    KParameter::Define(owner, name, identifier, help);
    SetFlagA(kDiscrete, false);
    continuousFlags_ = static_cast<uint8_t>(continuousFlags_ & ~7);
    rampStart_ = DoubleValue().GetDefault();
    SetProcessing(DoubleValue().GetDefault());
}

bool KParameterDouble::GetRamp(int32_t, double& start, double& step, double) {
    start = 0.0;
    step = 0.0;
    return false;
}

void KParameterDouble::NotifyChanged(double normalized) {
    // A position that maps to no number leaves processing where it is.
    const double v = DoubleValue().NormalizedToValue(normalized);
    if (!std::isnan(v)) SetProcessing(v);
    KParameter::NotifyChanged(normalized);
}

bool KParameterDouble::SetNormalizedValue(double normalized) {
    KValueDouble& value = DoubleValue();
    const double v = value.NormalizedToValue(normalized);
    const double before = value.Get();
    value.MarkChanged();
    const bool changed = v < before || v > before;
    if (changed) value.Set(v);  // atomic: an editor may read it meanwhile
    value.Validate();
    PostDeferredChange();
    return changed;
}

double KParameterDouble::GetNormalizedValue() const {
    const KValueDouble& value = DoubleValue();
    if (value.GetMax() == value.GetMin()) return 0.0;
    return value.ValueToNormalized(value.Get());
}

double KParameterDouble::GetProcessingNormalized() const { return DoubleValue().ValueToNormalized(*processing_); }

double KParameterDouble::GetDefaultNormalized() const {
    return DoubleValue().ValueToNormalized(DoubleValue().GetDefault());
}

void KParameterDouble::SyncProcessingValue() {
    const double v = DoubleValue().Get();
    rampStart_ = v;
    SetProcessing(v);
}

double KParameterDouble::ClampLoaded(double x) const {
    const KValueDouble& value = DoubleValue();
    if (std::isnan(x)) x = value.GetDefault();
    if (std::isnan(x)) x = value.GetMin();
    return std::clamp(x, value.GetMin(), value.GetMax());
}

void KParameterDouble::Store(KXmlNode& node, const KStoreContext& context, bool force) {
    if (!TakesPartInStore(node)) return;
    KValueDouble& value = DoubleValue();
    if (context.IsStoring()) {
        if (force || std::fabs(value.Get() - value.GetDefault()) >= 1e-10) {
            KVariant v;
            v.SetDouble(ToStored(value.Get()));
            node.SetAttribute(KXmlName(GetStoreName(true, force)), v);
        }
    } else {
        const KXmlName key(ReadName(context, force));
        const double x =
            ClampLoaded(node.HasAttribute(key) ? FromStored(node.GetAttribute().GetDouble()) : value.GetDefault());
        value.Set(x);
        SetProcessing(x);
    }
    // Most parameters carry no attachment: their store name is not built a
    // second time for nothing.
    if (GetAttachment() != nullptr) StoreAttachment(node, context, GetStoreName(true, force));
}

void KParameterDouble::StoreAs(KXmlNode& node, const KStoreContext& context, const KString& name, double defaultValue) {
    const KXmlName key(name);
    KValueDouble& value = DoubleValue();
    if (context.IsStoring()) {
        if (std::fabs(value.Get() - defaultValue) >= 1e-10) {
            KVariant v;
            v.SetDouble(ToStored(value.Get()));
            node.SetAttribute(key, v);
        }
        return;
    }
    double x;
    if (node.HasAttribute(key)) {
        x = FromStored(node.GetAttribute().GetDouble());
        // Not a number reads as the caller's default.
        if (std::isnan(x)) x = defaultValue;
        x = std::max(value.GetMin(), std::min(value.GetMax(), x));
        x = std::max(std::min(x, value.GetMax()), value.GetMin());
    } else {
        x = std::max(value.GetMin(), std::min(value.GetMax(), defaultValue));
    }
    if (std::isnan(x)) x = ClampLoaded(value.GetDefault());  // a NaN default
    if (x != value.Get()) value.Set(x);
    SetProcessing(x);
}

void KParameterDouble::SetAttachment(std::unique_ptr<KParameterAttachment> attachment) {
    attachment_ = std::move(attachment);
    SetFlagC(kHasModulator, attachment_ != nullptr);
    // Block code that found no attachment keeps that while the stamp holds.
    StampOwner();
}
