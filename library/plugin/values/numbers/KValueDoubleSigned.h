#pragma once
// KValueDoubleSigned: a double around 0 (a pitch offset): its text carries
// the sign of any value but 0 ("+0.25", "-1.00", "0.00"), and its centre is
// where 0 lies in the range (so a knob's arc starts there), also after the
// range changes; a range that does not hold 0 centres at its nearer end.
#include "plugin/values/numbers/KValueDouble.h"

class KValueDoubleSigned : public KValueDouble {
public:
    KValueDoubleSigned(double initial, double min, double max);
    void RangeChanged() override;
};
