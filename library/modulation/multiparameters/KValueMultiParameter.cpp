#include "modulation/multiparameters/KValueMultiParameter.h"

#include <algorithm>
#include <cmath>

#include "modulation/multiparameters/KMultiParameter.h"

KString KValueMultiParameter::GetText() const {
    const double position = GetMax() > GetMin() ? ValueToNormalized(Get()) : 0.0;
    return owner_.GetValueText(position);
}

bool KValueMultiParameter::SetText(const KString& text) {
    const double v = std::clamp(NormalizedToValue(owner_.ParseValueText(text)), GetMin(), GetMax());
    if (!(std::fabs(Get() - v) >= 1e-10)) return false;
    Set(v);
    return true;
}

KString KValueMultiParameter::FormatValue(double position) const { return owner_.GetValueText(position); }

double KValueMultiParameter::ParseToNormalized(const KString& text) const { return owner_.ParseValueText(text); }
