#include "plugin/values/units/KValueFrequency.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KValueText.h"

KString KValueFrequency::FormatValue(double position) const {
    KLockGuard hold = KLockGuard::LockIfPresent(lock_);
    if (formatter_ != nullptr) return formatter_->FormatValue(position);
    return FormatFrequency(std::pow(10.0, NormalizedToValue(position)));
}

double KValueFrequency::ParseToNormalized(const KString& text) const {
    KLockGuard hold = KLockGuard::LockIfPresent(lock_);
    if (formatter_ != nullptr) return formatter_->ParseToNormalized(text);
    const double hz = ParseFrequency(text);
    if (!(hz > 0.0)) return 0.0;
    return std::clamp(ValueToNormalized(std::log10(hz)), 0.0, 1.0);
}

bool KValueFrequency::SetText(const KString& text) {
    const double v = NormalizedToValue(ParseToNormalized(text));
    return StoreValidated(v);
}

bool KValueFrequency::SetFromPeriod(double seconds) {
    if (!(seconds - 1e-10 > 0.0)) return false;
    Set(std::log10(1.0 / seconds));
    Validate();
    return true;
}
