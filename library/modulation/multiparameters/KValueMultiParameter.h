#pragma once
// KValueMultiParameter: the value object of a multiparameter's "Value"
// parameter. Its texts are the multiparameter's value texts (the value mode,
// bank names, templates), so the host, the editor and typed input all see
// what the multiparameter shows.
#include "plugin/values/numbers/KValueDouble.h"

class KMultiParameter;

class KValueMultiParameter : public KValueDouble {
public:
    KValueMultiParameter(KMultiParameter& owner, double initial, double min, double max)
        : KValueDouble(initial, min, max), owner_(owner) {}

    // The text of the current value's position (of 0 when the range is empty).
    KString GetText() const override;
    // The typed text's value limited to the range; true when it moved the
    // value by 1e-10 or more.
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;

private:
    KMultiParameter& owner_;
};
