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

    // The flag byte: bit 0 a mouse drag runs, bit 3 coarse drags move 2 fine
    // steps per unit instead of 4, bit 4 the value follows horizontal motion.
    static constexpr uint8_t kDragging = 0x01;
    static constexpr uint8_t kReducedDragSpeed = 0x08;
    static constexpr uint8_t kHorizontalDrag = 0x10;
    uint8_t GetValueFlags() const { return valueFlags_; }
    bool HasValueFlag(uint8_t flag) const { return (valueFlags_ & flag) != 0; }
    void SetValueFlag(uint8_t flag, bool on) {
        valueFlags_ = static_cast<uint8_t>(on ? valueFlags_ | flag : valueFlags_ & ~flag);
    }
    bool IsDragging() const { return HasValueFlag(kDragging); }
    // Called when a mouse drag ends: clears the dragging flag.
    virtual void EndDrag(KInputEvent& event);

private:
    KRangedValue* value_;
    uint8_t valueFlags_ = 0;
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
