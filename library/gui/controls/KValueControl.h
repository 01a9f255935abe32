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
    bool IsInteractive() const override { return true; }
};

class KValueButton : public KValueControl {
public:
    KValueButton(KControl* parent, const KString& name, KRangedValue* value, int32_t option);
    bool IsInteractive() const override { return true; }
    // The style's element indices and text style of value buttons.
    int32_t elements[2] = {43, 47};
    uint8_t textStyle = 180;
};

// A knob with a caption made from text (text style 24).
KRotator* CreateRotator(KControl* parent, const char* caption, const KString& name, KRangedValue* value,
                        int32_t option);
