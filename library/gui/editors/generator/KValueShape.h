#pragma once
// KValueShape: the value of a signal generator's main shape, 0..15 (default
// 5, "Sine"): the integer part picks one of the 16 waveforms, the fraction
// blends it with the next. Its text is the blend text ("70% Sine, 30%
// Harmonics", a whole number the waveform's name). The value keeps to
// multiples of its step (0.01 unless a description's "step" says otherwise):
// Validate rounds halves up, then limits to the range.
#include "plugin/values/numbers/KValueDouble.h"

class KValueShape : public KValueDouble {
public:
    KValueShape();
    explicit KValueShape(double* variable);

    void LoadXML(KXmlNode& node) override;
    KString GetText() const override;
    KString FormatValue(double position) const override;
    void Validate() override;

    double GetStep() const { return step_; }

private:
    void SetUp();

    double step_ = 0.01;
};
