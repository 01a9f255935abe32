#pragma once
// The two value types of the harmonics generator window that differ from a
// plain percent knob.
//
// KSampleAveragingValue: the number of periods an analysis averages, 1..256,
// shown as "{0.1}x". The knob position is the square root of the linear
// position, so the lower part of the range gets most of the knob's travel;
// the fine step moves the position by 2.5e-4 per unit.
//
// DetectionModeValue: the pitch detection mode of a sample analysis, an
// integer 0..2 shown as "Quick", "Accurate by detection", "Accurate by
// pitch". Texts are matched without regard to case; an empty text or one
// that matches none of the names means the last item.
#include "plugin/values/numbers/KValueDouble.h"
#include "plugin/values/numbers/KValueList.h"

class KTextLabel;

class KSampleAveragingValue : public KValueDouble {
public:
    explicit KSampleAveragingValue(double* variable);

    bool StepFine(int32_t count) override { return StepFineNormalized(count); }
    double Curve(double fraction) const override;
    double InverseCurve(double position) const override { return position * position; }
    void InverseCurveBlock(double* values, int32_t count) const override;
    void InverseCurveBlockF(float* values, int32_t count) const override;
};

class DetectionModeValue : public KValueList {
public:
    static constexpr int32_t kItemCount = 3;

    // variable: the generator's mode, put into 0..2.
    explicit DetectionModeValue(int32_t* variable);

    // "id" first; then "default" chooses default and value, "value" the
    // value (and the default when there was no "default").
    void LoadXML(KXmlNode& node) override;
    // Marks the value changed; false when the text names the current item.
    bool SetText(const KString& text) override;
    double ParseToNormalized(const KString& text) const override;
    // The item a text chooses (2 for an empty or unknown one).
    static int32_t ItemOfText(const KString& text);
    static const char* ItemText(int32_t index);
    // The item's name with the style value 24.
    KTextLabel MakeLabel(int32_t index) const;
};
