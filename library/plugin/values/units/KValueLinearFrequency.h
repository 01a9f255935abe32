#pragma once
// KValueLinearFrequency: a frequency in hertz on a linear curve (a control's
// travel spreads hertz evenly), shown and typed as a frequency ("440 Hz",
// "2.00 kHz"). Unlike KValueFrequency and KValueLogFrequency, the number is
// the frequency itself, not its logarithm.
#include "plugin/values/numbers/KValueDouble.h"

class KValueLinearFrequency : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};
