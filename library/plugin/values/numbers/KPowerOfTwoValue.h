#pragma once
// KPowerOfTwoValue: a KValueInt holding an exponent whose texts show 2 to the
// power of it (the oversampling choice: value 3 shows "8"). A typed n gives
// floor(log2 n) for n >= 2, else 0.
#include "plugin/values/numbers/KValueInt.h"

class KPowerOfTwoValue : public KValueInt {
public:
    using KValueInt::KValueInt;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;

    static int32_t ExponentOf(int32_t n);

private:
    KString PowerText(int64_t exponent) const;
};
