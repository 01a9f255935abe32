#pragma once
// The "Shape" parameter of a generator: the waveform value 0..15, shown as
// the waveform text ("Sine", "70% Sine, 30% Harmonics").
#include "plugin/parameters/generator/KGeneratorParameters.h"

// Waveform values keep two decimals: every change is rounded to 0.01
// (halves up) before it is limited to the range.
class KParameterGeneratorShape : public KParameterGeneratorPercent {
public:
    KString GetText() const override;
    KString FormatValue(double normalized) const override;
    bool SetNormalizedValue(double normalized) override;
    void Validate() override;
};
