#pragma once
// KExternalDoubleParameter: a continuous parameter over the guarded percent
// value of links and controllers whose processing value is a double of its
// owner's (the owner keeps that variable alive as long as the parameter).
// NotifyChanged, SyncProcessingValue and Store write that variable.
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/units/KLinkPercentValue.h"

class KExternalDoubleParameter : public KParameterDoubleOf<KLinkPercentValue> {
public:
    KExternalDoubleParameter(double* processingVariable, double initial, double min, double max)
        : KParameterDoubleOf<KLinkPercentValue>(initial, min, max) {
        BindProcessing(processingVariable);
    }
};
