#pragma once
// KValueFloat: the value object of the 32-bit float continuous kind: value,
// range, increments and default are floats; texts through its "{0}" format,
// or with 4 decimals without one (the parameter over it shows percent);
// linear curve. Its value may be bound to an outside
// float (the shape harmonics that a signal generator owns). The range is
// never inverted (refused with a KException) and NaN validates to the default.
#include <cmath>

#include "plugin/values/numbers/KNumericValueOf.h"

class KValueFloat : public KNumericValueOf<float> {
public:
    KValueFloat(float initial, float min, float max);

    KString GetValueText() const override { return KString::FromDouble(Get(), 8); }
    void SetValueText(const KString& text) override;
    bool ResetToDefault() override;
    bool IsDefault() const override { return std::fabs(Get() - default_) < 1e-10f; }

    void LoadXML(KXmlNode& node) override;
    KString GetText() const override;
    bool SetText(const KString& text) override;
    void Validate() override;
    bool Step(int32_t count, int32_t shift) override;
    bool StepFine(int32_t count) override;
    double ValueToNormalized(double value) const override;
    double GetNormalized() const override { return ValueToNormalized(Get()); }
    // With 2 or more steps, snapped to that many positions.
    double GetNormalizedStepped() const override;
    bool SetNormalized(double position) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;

    void RangeChanged() override;
    double NormalizedToValue(double position) const override { return min_ + position * (max_ - min_); }
    void NormalizedToValueBlock(double* values, int32_t count) const override;
    void NormalizedToValueBlockF(float* values, int32_t count) const override;

    void SetSteps(int32_t count) { stepCount_ = count; }
    int32_t GetSteps() const { return stepCount_; }
    uint8_t GetStepFlags() const { return stepFlags_; }
    void SetStepFlags(uint8_t flags) { stepFlags_ = flags; }

private:
    bool StoreValidated(double v);
    // The number of a typed text: through the format when there is one (ok
    // false when the text does not fit it), else its leading number.
    double ParseNumber(const KString& text, bool& ok) const;

    int32_t stepCount_ = 0;
    uint8_t stepFlags_ = 0;
};
