#pragma once
// KValueStepDouble: a double value that keeps to a grid of steps: Validate
// rounds the value to the nearest multiple of the step (halves upwards),
// then clamps it into the range, so a step that does not divide the range
// still ends on the range's edges. The step is 0.01 unless a definition's
// "step" gives another; a step that is not a finite number above 0 is
// refused (KException, InvalidData from a definition).
#include "plugin/values/numbers/KValueDouble.h"

class KValueStepDouble : public KValueDouble {
public:
    KValueStepDouble(double initial, double min, double max, double step = 0.01);

    // The double value's keys, then "step".
    void LoadXML(KXmlNode& node) override;
    void Validate() override;

    double GetStepSize() const { return step_; }
    void SetStepSize(double step);

private:
    double step_ = 0.01;
    double reciprocal_ = 100.0;
};
