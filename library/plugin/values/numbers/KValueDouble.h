#pragma once
// KValueDouble: a double value with a range [min, max], a default, a fine
// increment (Inc) and a largest step (MaxInc), an optional step count, a
// centre position and a "{0}" display format ("{+0.2} dB" after
// construction). Its value lives in its own member unless the owner binds it
// to a variable of its own (BindValue), which the value then reads and writes
// directly; the owner keeps that variable alive as long as the value.
//
// The range always satisfies min <= max: constructors and SetRange refuse an
// inverted or non-finite range with a KException (InvalidArgument), LoadXML
// refuses one read from a definition (InvalidData). Validate also turns a
// value that is not a number into the default, so no NaN reaches the engine.
// The members derived from it (KValuePercent, KValueTime, KValueLogDouble,
// ...) change only the curve, the texts, the parsing or the fine step.
#include "plugin/values/numbers/KNumericValueOf.h"

class KValueDouble : public KNumericValueOf<double> {
public:
    // The initial value becomes the default and is clamped into the range.
    KValueDouble(double initial, double min, double max);
    // Bound to an outside variable: its current content is the default.
    KValueDouble(double* variable, double min, double max);

    KString GetValueText() const override;
    void SetValueText(const KString& text) override;
    bool ResetToDefault() override;
    bool IsDefault() const override;
    void Store(KXmlNode& node, const KStoreContext& context) override;

    void LoadXML(KXmlNode& node) override;
    KString GetText() const override;
    bool SetText(const KString& text) override;
    void Validate() override;
    bool Step(int32_t count, int32_t shift) override;
    bool StepFine(int32_t count) override;
    double ValueToNormalized(double value) const override;
    double GetNormalized() const override;
    double GetNormalizedStepped() const override;
    bool SetNormalized(double position) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
    double GetCenterNormalized() const override { return Curve(centre_); }
    int32_t GetStepCount() const override { return 0; }

    void RangeChanged() override;
    double NormalizedToValue(double position) const override;
    void NormalizedToValueBlock(double* values, int32_t count) const override;
    void NormalizedToValueBlockF(float* values, int32_t count) const override;

    // Throws KException (InvalidArgument) unless min <= max, both finite;
    // then RangeChanged.
    void SetRange(double min, double max);
    // The range, then the default, and the value set to the default: the
    // steps that define a continuous value.
    // The steps that define a continuous value: the range, the default, and
    // the value set to the default.
    void SetRangeAndDefault(double min, double max, double defaultValue) {
        SetRange(min, max);
        SetDefault(defaultValue);
        Set(defaultValue);
    }
    void SetIncrements(double inc, double maxInc) {
        inc_ = inc;
        maxInc_ = maxInc;
    }
    // With 2 or more steps GetNormalizedStepped snaps to that many positions.
    void SetSteps(int32_t count) { stepCount_ = count; }
    int32_t GetSteps() const { return stepCount_; }
    double GetCentre() const { return centre_; }
    void SetCentre(double centre) { centre_ = centre; }

protected:
    // Parses a typed text by the format (nullopt-like: ok false when the
    // format does not match) or as a plain number.
    double ParseNumber(const KString& text, bool& ok) const;
    // Stores v when it differs, with the changed mark, then validates;
    // answers whether the value differs from before.
    bool StoreValidated(double v);
    // The fine step of the normalised-step classes: the position moves by
    // count x 2.5e-4, clamped to 0..1.
    bool StepFineNormalized(int32_t count);
    // The increments of the KValueDouble rule: (max - min) x 2.5e-4 (1 when
    // that is not above 0) and ten of them.
    void DefaultIncrements();

private:
    int32_t stepCount_ = 0;
    double centre_ = 0.0;
};
