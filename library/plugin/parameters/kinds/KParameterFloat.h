#pragma once
// KParameterFloat: the continuous kind (kind 1) whose value, range, steps and
// processing value are 32-bit floats (harmonic magnitudes and phases of a
// signal generator's custom shape). The processing value is computed in
// double precision and stored as a float. The value may live in an outside
// float that the owner provides (KValueFloat::BindValue).
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/numbers/KValueFloat.h"

class KParameterFloat : public KParameter {
public:
    KParameterFloat(float initial, float min, float max) : value_(initial, min, max) {}

    // The core definition for a float whose storage the owner holds: clears
    // Discrete and the value's three low step flags, sets the value (and so
    // the outside float) to the default, and marks it set.
    void DefineFloat(KParameterOwner* owner, const KString& name, const KString& identifier, const KString& help);

    int32_t GetType() const override { return kContinuous; }
    KRangedValue* GetValueObject() override { return &value_; }
    void NotifyChanged(double normalized) override;
    bool SetNormalizedValue(double normalized) override;
    double GetNormalizedValue() const override { return value_.GetNormalized(); }
    double GetProcessingNormalized() const override { return value_.ValueToNormalized(processing_); }
    double GetDefaultNormalized() const override { return value_.ValueToNormalized(value_.GetDefault()); }
    void SyncProcessingValue() override;
    void ResetRamp() override {
        rampStart_ = processing_;
        StampOwner();
    }
    void Validate() override { value_.Validate(); }
    // Shown and typed in percent, whatever the value's own format.
    KString GetText() const override;
    KString FormatValue(double normalized) const override;
    double ParseText(const KString& text) const override;

    KValueFloat& Value() { return value_; }
    float GetProcessingValue() const { return processing_; }
    float GetRampStart() const { return rampStart_; }
    bool IsProcessingChanged() const { return processingChanged_ != 0; }

private:
    KValueFloat value_;
    float rampStart_ = 0.0f;
    float processing_ = 0.0f;
    uint8_t processingChanged_ = 0;
};
