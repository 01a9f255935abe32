#include "modulation/links/KLinkTargetParameter.h"

#include "modulation/links/KLinkTargetHost.h"

KLinkTargetParameter::KLinkTargetParameter(double initial, KLinkTargetHost* owner, const int32_t* targetIndex)
    : KParameterDoubleOf<KLinkPercentValue>(initial, 0.0, 1.0), owner_(owner), targetIndex_(targetIndex) {
    Value().SetIncrements(0.00025, 0.0025);
    Value().SetDelegate(&texts_);
}

KLinkTargetParameter::~KLinkTargetParameter() { Value().SetDelegate(nullptr); }

KParameter* KLinkTargetParameter::GetTarget() const {
    if (owner_ == nullptr || targetIndex_ == nullptr) return nullptr;
    const int32_t index = *targetIndex_;
    if (index < 0 || index >= owner_->GetHostParameterCount()) return nullptr;
    return owner_->GetHostParameter(index);
}

KString KLinkTargetParameter::Texts::FormatValue(double position) {
    if (KParameter* target = parameter_.GetTarget()) return target->FormatValue(position);
    return parameter_.Value().KValuePercent::FormatValue(position);
}

double KLinkTargetParameter::Texts::ParseText(const KString& text) {
    if (KParameter* target = parameter_.GetTarget()) return target->ParseText(text);
    return parameter_.Value().KValuePercent::ParseToNormalized(text);
}
