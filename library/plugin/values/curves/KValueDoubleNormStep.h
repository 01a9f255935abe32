#pragma once
// KValueDoubleNormStep: a KValueDouble without a display format whose fine
// step moves the position by count x 2.5e-4. Its increments are 1 and 100
// when the range spans 100 or more, else a hundredth and a tenth of the range.
#include "plugin/values/numbers/KValueDouble.h"

class KValueDoubleNormStep : public KValueDouble {
public:
    KValueDoubleNormStep(double initial, double min, double max);

    bool StepFine(int32_t count) override { return StepFineNormalized(count); }
};
