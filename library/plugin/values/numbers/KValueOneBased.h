#pragma once
// KValueOneBased: an integer stored from 0 and shown from 1 (bank 1 holds
// 0). Typed texts are read one-based too; a text without digits reads as
// 0, i.e. the stored -1, before it is limited to the range.
#include "plugin/values/numbers/KValueInt.h"

class KValueOneBased : public KValueInt {
public:
    using KValueInt::KValueInt;

    bool SetText(const KString& text) override;
    double ParseToNormalized(const KString& text) const override;
    // Step i is the stored minimum + i, shown as minimum + i + 1; choosing
    // it stores exactly that, limited to the range.
    KString GetStepText(int32_t index) const override;
    bool SetStep(int32_t index) override;

protected:
    KString IntegerText(int64_t value) const override { return KValueInt::IntegerText(value + 1); }
};
