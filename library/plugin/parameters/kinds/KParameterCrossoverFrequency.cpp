#include "plugin/parameters/kinds/KParameterCrossoverFrequency.h"

#include <algorithm>

#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlNode.h"

KParameterFrequency::KParameterFrequency()
    : KParameterDoubleOf<KValueFrequency>(KParameterCrossoverFrequency::kDefault,
                                          KParameterCrossoverFrequency::kMinimum,
                                          KParameterCrossoverFrequency::kMaximum) {}

KParameterCrossoverFrequency::KParameterCrossoverFrequency() {
    Value().SetRange(kMinimum, kMaximum);
    Value().SetDefault(kDefault);
    Value().Set(kDefault);
    Value().SetIncrements(0.00075, 0.0075);
    Value().SetLock(&lock_);
}

KString KParameterCrossoverFrequency::GetText() const {
    KLockGuard hold(lock_);
    return Value().GetText();
}

KString KParameterCrossoverFrequency::FormatValue(double normalized) const {
    KLockGuard hold(lock_);
    return Value().FormatValue(normalized);
}

double KParameterCrossoverFrequency::ParseText(const KString& text) const {
    KLockGuard hold(lock_);
    return Value().ParseToNormalized(text);
}

void KParameterCrossoverFrequency::SetFormatter(const KValueDouble* formatter) {
    KLockGuard hold(lock_);
    Value().SetFormatter(formatter);
}

void KParameterCrossoverFrequency::SetPoint(double v) {
    const double x = std::clamp(v, kMinimum, kMaximum);
    SetProcessing(x);
    Value().Set(x);
}

void KParameterCrossoverFrequency::StoreValue(KXmlNode& node, const KStoreContext& context) {
    const KString key = GetIdentifier().IsEmpty() ? KString(GetNameText()) : KString(GetIdentifier());
    StoreAs(node, context, key, kDefault);
    if (!context.IsStoring()) SetPoint(Value().Get());
}
