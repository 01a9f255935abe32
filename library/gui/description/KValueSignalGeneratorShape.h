#pragma once
// KValueSignalGeneratorShape: a signal generator's shape, a position 0..15 on
// the row of sixteen named waveforms in steps of 0.01, whose text is the mix
// of the two neighbouring waveforms ("75% Sine, 25% Harmonics"). The value
// behind the "signalgeneratorshape" variables of descriptions; modulator
// panels and parameter displays build it directly.
#include "plugin/values/numbers/KValueDouble.h"

class KValueSignalGeneratorShape : public KValueDouble {
public:
    static constexpr double kStep = 0.01;

    // Its own storage with the initial value, or the caller's variable; the
    // value found becomes the default, then it is clamped into 0..15 (a clamp
    // marks it changed).
    explicit KValueSignalGeneratorShape(double initial);
    explicit KValueSignalGeneratorShape(double* variable);

    // The double value's keys, then "step".
    void LoadXML(KXmlNode& node) override;
    // Rounded to the step, then clamped into the range.
    void Validate() override;
    KString GetText() const override;
    // The mix at 15 x position (not through the value's curve).
    KString FormatValue(double position) const override;

    double GetStep() const { return step_; }

private:
    void Fix();

    double step_ = kStep;
    double reciprocal_ = 1.0 / kStep;
};
