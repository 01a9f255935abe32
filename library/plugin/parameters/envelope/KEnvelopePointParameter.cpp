#include "plugin/parameters/envelope/KEnvelopePointParameter.h"

void KEnvelopePointParameter::NotifyChanged(double normalized) {
    provider_->ApplyChangedValue(key_, normalized, 0);
    KParameter::NotifyChanged(normalized);
}

bool KEnvelopePointParameter::SetNormalizedValue(double normalized) {
    const bool result = provider_->SetNormalizedValue(key_, normalized, 0);
    PostDeferredChange();
    return result;
}
