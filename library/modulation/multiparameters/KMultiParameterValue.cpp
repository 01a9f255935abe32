#include "modulation/multiparameters/KMultiParameterValue.h"

#include <algorithm>
#include <cmath>

#include "modulation/multiparameters/KMultiParameter.h"

bool KMultiParameterValue::SetNormalizedValue(double x) {
    if (std::isnan(x)) return false;
    if (std::fabs(KParameterDouble::GetNormalizedValue() - x) < 1e-8) return false;
    owner_.OnSwitchTimeZeroSet(x);
    return KParameterDoubleOf<KValueMultiParameter>::SetNormalizedValue(x);
}

void KMultiParameterValue::NotifyChanged(double normalized) {
    KParameterDoubleOf<KValueMultiParameter>::NotifyChanged(normalized);
    owner_.OnValueChanged(GetProcessingValue());
}

double KMultiParameterValue::GetNormalizedValue() const {
    const double e = KParameterDouble::GetNormalizedValue();
    const int32_t steps = owner_.GetStepCount();
    if (steps < 3) return e;
    const double intervals = steps - 1;
    return std::nearbyint(e * intervals) / intervals;
}

int32_t KMultiParameterValue::GetStepCount() const { return owner_.GetStepCount(); }

bool KMultiParameterValue::HasCustomHostName() const { return !owner_.GetName().IsEmpty(); }

KString KMultiParameterValue::GetCustomHostName(bool) const { return owner_.GetName(); }

void KMultiParameterValue::SyncProcessingValue() {
    KParameterDoubleOf<KValueMultiParameter>::SyncProcessingValue();
    owner_.target_.store(GetProcessingValue(), std::memory_order_relaxed);
    owner_.MarkBlockWork();
}
