#include "plugin/values/curves/KValueDoubleOffAtMax.h"

#include "plugin/values/base/KValueCurves.h"

KString KValueDoubleOffAtMax::GetText() const { return GetMax() <= Get() + 1e-10 ? endText_ : KValueDouble::GetText(); }

KString KValueDoubleOffAtMax::FormatValue(double position) const {
    return position + 1e-10 >= 1.0 ? endText_ : KValueDouble::FormatValue(position);
}

double KValueDoubleOffAtMax::Curve(double fraction) const { return kvaluecurves::FourthRoot(fraction); }
double KValueDoubleOffAtMax::InverseCurve(double position) const { return kvaluecurves::FourthPower(position); }
void KValueDoubleOffAtMax::InverseCurveBlock(double* values, int32_t count) const {
    kvaluecurves::FourthPowerBlock(values, count);
}
void KValueDoubleOffAtMax::InverseCurveBlockF(float* values, int32_t count) const {
    kvaluecurves::FourthPowerBlock(values, count);
}
