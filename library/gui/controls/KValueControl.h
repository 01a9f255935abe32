#pragma once
// Controls bound to a value: the rotary knob and the value button. Both step
// through their value in 1000 / (number of values) steps, at least 1, and 1
// without a value or with one that has no steps. Dragging, value menus and
// painting come with the standard controls.
#include "gui/controls/KControl.h"

class KRangedValue;

class KValueControl : public KControl {
public:
    KValueControl(KControl* parent, const KString& name, KRangedValue* value, int32_t option);
    // The copy shows the same value object (owned by neither control).
    KValueControl(const KValueControl& source, KControl* parent)
        : KControl(source, parent),
          value_(source.value_),
          option_(source.option_),
          stepCount_(source.stepCount_),
          label_(source.label_) {}
    KRangedValue* GetValue() const { return value_; }
    int32_t GetStepCount() const { return stepCount_; }
    int32_t GetOption() const { return option_; }
    const KTextLabel& GetCaptionLabel() const { return label_; }
    void SetCaptionLabel(const KTextLabel& label);

    // The step count for a value with `count` values.
    static int32_t StepCountFor(int32_t count);

private:
    KRangedValue* value_;
    int32_t option_;
    int32_t stepCount_;
    KTextLabel label_;
};

class KRotator : public KValueControl {
public:
    KRotator(KControl* parent, const KString& name, KRangedValue* value, int32_t option);
    KRotator(const KRotator& source, KControl* parent) : KValueControl(source, parent) {}
    KControl* Clone(KControl* parent) const override { return new KRotator(*this, parent); }
    bool IsInteractive() const override { return true; }
};

class KValueButton : public KValueControl {
public:
    KValueButton(KControl* parent, const KString& name, KRangedValue* value, int32_t option);
    KValueButton(const KValueButton& source, KControl* parent)
        : KValueControl(source, parent), textStyle(source.textStyle) {
        elements[0] = source.elements[0];
        elements[1] = source.elements[1];
    }
    KControl* Clone(KControl* parent) const override { return new KValueButton(*this, parent); }
    bool IsInteractive() const override { return true; }
    // The style's element indices and text style of value buttons.
    int32_t elements[2] = {43, 47};
    uint8_t textStyle = 180;
};

// A knob with a caption made from text (text style 24).
KRotator* CreateRotator(KControl* parent, const char* caption, const KString& name, KRangedValue* value,
                        int32_t option);
