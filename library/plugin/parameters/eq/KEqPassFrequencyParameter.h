#pragma once
// The EQ's module high-pass and low-pass frequencies: a log10-of-hertz
// value shown in hertz whose end position reads "Off" (the high-pass at its
// lowest position, the low-pass at its highest). Typed text: the end text,
// in any case, selects that end; otherwise a positive frequency (times 1000
// with "kHz") gives the position of its log10, anything else the lowest
// position.
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

enum class KEqPassEnd : uint8_t {
    Low,   // high-pass: off at the minimum
    High,  // low-pass: off at the maximum
};

class KEqPassFrequencyValue : public KValueDouble {
public:
    explicit KEqPassFrequencyValue(KEqPassEnd end);

    KString GetText() const override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
    bool SetText(const KString& text) override;

    const KString& GetEndText() const { return endText_; }
    KEqPassEnd GetEnd() const { return end_; }

private:
    KEqPassEnd end_;
    KString endText_ = "Off";
};

class KEqPassFrequencyParameter : public KParameterDoubleOf<KEqPassFrequencyValue> {
public:
    explicit KEqPassFrequencyParameter(KEqPassEnd end) : KParameterDoubleOf<KEqPassFrequencyValue>(end) {}
};
