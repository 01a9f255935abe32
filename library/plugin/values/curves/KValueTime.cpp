#include "plugin/values/curves/KValueTime.h"

#include "core/text/formatting/KValueText.h"
#include "plugin/values/base/KValueCurves.h"

KValueTime::KValueTime(double initial, double min, double max) : KValueDouble(initial, min, max) {}

KString KValueTime::GetText() const { return FormatTimeMs(Get()); }

bool KValueTime::SetText(const KString& text) { return StoreValidated(text.ToDouble() * 0.001); }

bool KValueTime::SetValueDirect(double x) {
    Set(x);
    Validate();
    return true;
}

double KValueTime::Curve(double fraction) const { return kvaluecurves::FourthRoot(fraction); }
double KValueTime::InverseCurve(double position) const { return kvaluecurves::FourthPower(position); }
void KValueTime::InverseCurveBlock(double* values, int32_t count) const {
    kvaluecurves::FourthPowerBlock(values, count);
}
void KValueTime::InverseCurveBlockF(float* values, int32_t count) const {
    kvaluecurves::FourthPowerBlock(values, count);
}

KString KValueTime::FormatValue(double position) const { return FormatTimeMs(NormalizedToValue(position)); }

double KValueTime::ParseToNormalized(const KString& text) const { return ValueToNormalized(text.ToDouble() * 0.001); }

KString KValueLinearTime::GetText() const { return FormatTimeMs(Get()); }
bool KValueLinearTime::SetText(const KString& text) { return StoreValidated(text.ToDouble() * 0.001); }
KString KValueLinearTime::FormatValue(double position) const { return FormatTimeMs(NormalizedToValue(position)); }
double KValueLinearTime::ParseToNormalized(const KString& text) const {
    return ValueToNormalized(text.ToDouble() * 0.001);
}
