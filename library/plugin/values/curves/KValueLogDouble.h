#pragma once
// KValueLogDouble: a frequency-like value on a logarithmic curve: position
// (ln(max(x, min)) - ln min) / (ln max - ln min), value exp(ln min + (ln max
// - ln min) x p). The range must be positive (a KException InvalidArgument
// otherwise). Texts through FormatFrequency and ParseFrequency; the fine step
// moves the position. SetValueDirect(x) sets the period's frequency 1 / x.
//
// KValueLogDoubleOffAtMin and KValueLogDoubleOffAtMax show an end text ("Off"
// unless the owner replaces it) at the low or the high end.
#include "plugin/values/curves/KValueDoubleNormStep.h"
#include "plugin/values/curves/KValueOffAtEnd.h"

class KValueLogDouble : public KValueDoubleNormStep {
public:
    KValueLogDouble(double initial, double min, double max);

    void LoadXML(KXmlNode& node) override;
    KString GetText() const override;
    bool SetText(const KString& text) override;
    bool SetValueDirect(double x) override;
    double ValueToNormalized(double value) const override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
    double NormalizedToValue(double position) const override;
    void NormalizedToValueBlock(double* values, int32_t count) const override;
    void NormalizedToValueBlockF(float* values, int32_t count) const override;
    void RangeChanged() override;

private:
    void KeepLogs();

    double logMin_ = 0.0;
    double logMax_ = 0.0;
};

class KValueLogDoubleOffAtMin : public KValueOffAtEnd<KValueLogDouble, KValueEnd::Min> {
public:
    using KValueOffAtEnd<KValueLogDouble, KValueEnd::Min>::KValueOffAtEnd;
};

class KValueLogDoubleOffAtMax : public KValueOffAtEnd<KValueLogDouble, KValueEnd::Max> {
public:
    using KValueOffAtEnd<KValueLogDouble, KValueEnd::Max>::KValueOffAtEnd;
};
