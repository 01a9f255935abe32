#include "plugin/parameters/kinds/KParameterFloat.h"

#include <cmath>

#include "core/text/formatting/KValueText.h"

void KParameterFloat::DefineFloat(KParameterOwner* owner, const KString& name, const KString& identifier,
                                  const KString& help) {
    KParameter::Define(owner, name, identifier, help);
    SetFlagA(kDiscrete, false);
    value_.SetStepFlags(static_cast<uint8_t>(value_.GetStepFlags() & ~7));
    value_.Set(value_.GetDefault());
    processing_ = rampStart_ = value_.Get();
    processingChanged_ = 1;
}

void KParameterFloat::NotifyChanged(double normalized) {
    const double v = value_.NormalizedToValue(normalized);
    if (!std::isnan(v)) {
        processing_ = static_cast<float>(v);
        processingChanged_ = 1;
    }
    KParameter::NotifyChanged(normalized);
}

bool KParameterFloat::SetNormalizedValue(double normalized) {
    const double v = value_.NormalizedToValue(normalized);
    const float before = value_.Get();
    value_.MarkChanged();
    const bool changed = v < before || v > before;
    if (changed) *value_.ValuePointer() = static_cast<float>(v);
    value_.Validate();
    PostDeferredChange();
    return changed;
}

void KParameterFloat::SyncProcessingValue() {
    processing_ = rampStart_ = value_.Get();
    processingChanged_ = 1;
    StampOwner();
}

KString KParameterFloat::GetText() const { return FormatPercent(value_.Get()); }

KString KParameterFloat::FormatValue(double normalized) const {
    return FormatPercent(value_.NormalizedToValue(normalized));
}

double KParameterFloat::ParseText(const KString& text) const {
    return value_.ValueToNormalized(text.ToDouble() * 0.01);
}
