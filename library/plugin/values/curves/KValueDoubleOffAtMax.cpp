#include "plugin/values/curves/KValueDoubleOffAtMax.h"

#include "plugin/values/base/KValueCurves.h"

double KValueDoubleOffAtMax::Curve(double fraction) const { return kvaluecurves::FourthRoot(fraction); }
double KValueDoubleOffAtMax::InverseCurve(double position) const { return kvaluecurves::FourthPower(position); }
void KValueDoubleOffAtMax::InverseCurveBlock(double* values, int32_t count) const {
    kvaluecurves::FourthPowerBlock(values, count);
}
void KValueDoubleOffAtMax::InverseCurveBlockF(float* values, int32_t count) const {
    kvaluecurves::FourthPowerBlock(values, count);
}
