#pragma once
// KValueLogFrequency: a value holding the base-10 logarithm of a frequency
// in hertz, shown and typed as the frequency ("440.0 Hz", "1 kHz"). A typed
// frequency that is not positive has no logarithm and is refused.
#include "plugin/values/numbers/KValueDouble.h"

class KValueLogFrequency : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override;
    // False, leaving the value, for a text that reads as 0 Hz or less.
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    // 0 for a refused text.
    double ParseToNormalized(const KString& text) const override;
    // The frequency of a period in seconds; refused (false) for periods not
    // above 1e-10.
    bool SetFromPeriod(double seconds);
    // The note-entry panel over 10^minimum .. 10^maximum Hz, for a range
    // that reaches into 20 Hz .. 20 kHz.
    void AddValueEditor(KValueEditorHost& host) const override;
};
