#pragma once
// The value displays of a modulator's parameters that the common value
// classes do not offer:
//   KValueQuarticFrequency  hertz on a fourth-root scale, frequency texts
//   KValuePhase             a fraction of a period, degrees typed
//   KValueQuarticPlain      a number on a fourth-root scale, "{0.4}"
//   KValueSigned            "0" near zero, else its signed format
// and the exponent-of-two integer whose texts are the power ("FFT size").
#include "plugin/parameters/kinds/KParameterInt.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/numbers/KValueDouble.h"

class KValueQuarticFrequency : public KValueTime {
public:
    using KValueTime::KValueTime;
    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};

class KValuePhase : public KValueDouble {
public:
    using KValueDouble::KValueDouble;
    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};

class KValueQuarticPlain : public KValueTime {
public:
    KValueQuarticPlain(double initial, double min, double max);
    KString GetText() const override { return KValueDouble::GetText(); }
    bool SetText(const KString& text) override { return KValueDouble::SetText(text); }
    KString FormatValue(double position) const override { return KValueDouble::FormatValue(position); }
    double ParseToNormalized(const KString& text) const override { return KValueDouble::ParseToNormalized(text); }
};

class KValueSigned : public KValueDouble {
public:
    using KValueDouble::KValueDouble;
    KString GetText() const override;
    KString FormatValue(double position) const override;
};

// An integer exponent n shown as 2^n; a typed m is stored as the largest n
// with 2^n <= m (0 below 2), then limited to the range.
class KParameterPowerOfTwo : public KParameterInt {
public:
    using KParameterInt::KParameterInt;
    KString GetText() const override;
    KString FormatValue(double x) const override;
    double ParseText(const KString& text) const override;
};
