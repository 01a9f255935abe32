#pragma once
// KValueInt: a 32-bit integer value with a range [min, max] (min <= max,
// refused otherwise with a KException), a default, the increments Inc (at
// least 1) and MaxInc, a centre position, an optional "{0}" format (integer
// argument) and the Randomizable flag that the integer parameter's Randomize
// obeys. Its value may be bound to an outside variable like KValueDouble's.
// Texts are read as an optional '-' then decimal digits up to the first other
// character; numbers beyond the 32-bit range saturate.
#include "plugin/values/numbers/KNumericValueOf.h"

class KValueInt : public KNumericValueOf<int32_t> {
public:
    static constexpr uint8_t kRandomizable = 0x10;

    KValueInt(int32_t initial, int32_t min, int32_t max);

    KString GetValueText() const override;
    void SetValueText(const KString& text) override;
    bool ResetToDefault() override;
    bool IsDefault() const override { return Get() == default_; }
    void Store(KXmlNode& node, const KStoreContext& context) override;

    void LoadXML(KXmlNode& node) override;
    const KValueCharacterFilter& GetCharacterFilter() const override { return KValueCharacterFilter::Integer(); }
    KString GetText() const override;
    bool SetText(const KString& text) override;
    void Validate() override;
    bool Step(int32_t count, int32_t shift) override;
    bool StepFine(int32_t count) override;
    double ValueToNormalized(double value) const override;
    double GetNormalized() const override;
    bool SetNormalized(double position) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
    double GetCenterNormalized() const override { return Curve(centre_); }
    int32_t GetStepCount() const override;

    void RangeChanged() override;
    // min + the integer part of ((max - min) x InverseCurve(p) + 0.5); the
    // position is clamped to 0..1 first (not a number reads as 0).
    double NormalizedToValue(double position) const override;
    void NormalizedToValueBlock(double* values, int32_t count) const override;
    void NormalizedToValueBlockF(float* values, int32_t count) const override;

    // Throws KException (InvalidArgument) when max < min; then RangeChanged.
    void SetRange(int32_t min, int32_t max);
    void SetCentre(double centre) { centre_ = centre; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    bool IsRandomizable() const { return (flags_ & kRandomizable) != 0; }

    // The optional '-' and decimal digits at the start of text (0 when none),
    // saturated to the 32-bit range.
    static int32_t ParseLeadingInteger(const KString& text);

protected:
    // Parses by the format (ok false when it does not match) or plainly.
    int32_t ParseNumber(const KString& text, bool& ok) const;
    virtual KString IntegerText(int64_t value) const;
    // Stores v (clamped into the range) with the changed mark; answers
    // whether the value differs from before.
    bool StoreValidated(int64_t v);

private:
    double centre_ = 0.0;
    uint8_t flags_ = 0;
};
