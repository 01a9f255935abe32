#include "plugin/values/curves/KValueDoubleNormStep.h"

KValueDoubleNormStep::KValueDoubleNormStep(double initial, double min, double max) : KValueDouble(initial, min, max) {
    SetFormat(KString());
    const double span = max - min;
    if (span >= 100.0)
        SetIncrements(1.0, 100.0);
    else
        SetIncrements(span / 100.0, span / 10.0);
}
