#include "modulation/controllers/KTargetTextParameter.h"

#include "plugin/base/KAudioPluginBase.h"

const KParameter* KTargetTextParameter::Target() const {
    if (owner_ == nullptr || target_ == nullptr) return nullptr;
    const int32_t row = *target_;
    if (row < 0 || row >= owner_->GetHostRowCount()) return nullptr;
    const KAudioPluginBase::Parameter* entry = owner_->GetHostRow(row);
    if (entry == nullptr || &entry->GetParameter() == this) return nullptr;
    return &entry->GetParameter();
}

KString KTargetTextParameter::GetText() const {
    const KParameter* target = Target();
    return target != nullptr ? target->FormatValue(GetNormalizedValue()) : KParameterDoubleOf::GetText();
}

KString KTargetTextParameter::FormatValue(double normalized) const {
    const KParameter* target = Target();
    return target != nullptr ? target->FormatValue(normalized) : KParameterDoubleOf::FormatValue(normalized);
}

double KTargetTextParameter::ParseText(const KString& text) const {
    const KParameter* target = Target();
    return target != nullptr ? target->ParseText(text) : KParameterDoubleOf::ParseText(text);
}
