#pragma once
// Controls bound to a value: the rotary knob and the value button, and the
// base of the image knob and slider. All of them step through their value
// in 1000 / (number of values) steps, at least 1, and 1 without a value or
// with one that has no steps.
//
// Dragging: a left button press starts a drag (the start point and value are
// kept and the host's gesture opens); while dragging, the motion changes the
// value in proportion to its length: upwards increases, or rightwards with
// the horizontal-drag flag. By default one pixel moves 4 fine steps (2 with
// the slider flag), with Ctrl one; a control that gives a drag range moves
// the whole range over that many pixels instead, ten times finer with Ctrl.
// The release closes the gesture. Backspace or Esc during a drag restores
// the start value. The wheel moves 4 fine steps per notch (a message below a
// notch counts as one), or the control's wheel range (the whole range in
// that many notches, ten times finer with Ctrl); the arrow keys of the
// focused control move as a notch does (up and right increase). A value that
// is not continuous moves by its own steps: one per notch or key, and
// whole steps while dragging. Shift + left button or a double click opens the
// value-entry dialog when the control offers text entry. A right click
// resets or asks for the menu (KParameterControl::ResetOrMenu).
#include "gui/controls/values/KParameterControl.h"

class KRangedValue;

// The image controls' ranges: the whole range over this many pixels of drag
// in the units of their artwork (twice the size it shows at 100 %), and
// over this many wheel notches.
inline constexpr double kImageDragRange = 500.0;
inline constexpr int32_t kImageWheelRange = 80;

class KValueControl : public KParameterControl {
public:
    // Bits of the flag byte.
    static constexpr uint8_t kDragging = 0x01;
    static constexpr uint8_t kHalfCoarseSteps = 0x08;
    static constexpr uint8_t kHorizontalDrag = 0x10;

    KValueControl(KControl* parent, const KString& name, KRangedValue* value, int32_t option);
    KValueControl(KControl* parent, const KString& name, KParameter* parameter, bool owned);
    // For the value bound now (a description may bind one after construction).
    int32_t GetStepCount() const;
    int32_t GetOption() const { return option_; }
    // The caption is the static text's label (under its lock).
    KTextLabel GetCaptionLabel() const { return KStaticText::GetCaptionLabel(); }
    void SetCaptionLabel(const KTextLabel& label);
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    bool IsDragging() const { return (flags_ & kDragging) != 0; }
    void SetFlag(uint8_t flag, bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | flag : flags_ & ~flag); }
    // Called when a mouse drag ends: clears the dragging flag.
    virtual void EndDrag(KInputEvent& event);
    // A value kind that moves in steps of its own (switch and list kinds)
    // clears it: drag, wheel and keys then move whole steps.
    bool IsContinuous() const { return continuous_; }
    void SetContinuous(bool on) { continuous_ = on; }
    // The whole range over this many notches of the wheel (and key presses);
    // 0: 4 fine steps a notch.
    void SetWheelRange(int32_t notches) { wheelRange_ = notches; }
    int32_t GetWheelRange() const { return wheelRange_; }

    // The step count for a value with `count` values.
    static int32_t StepCountFor(int32_t count);

    int32_t OnEvent(KInputEvent& event) override;

protected:
    // The pixels of drag that move the whole range now (at the control's
    // zoom); 0 moves fine steps.
    virtual double GetDragRange() const { return 0.0; }
    // The normalised value `steps` fine steps away from `from`, the bound
    // value itself left as it was.
    double SteppedFrom(double from, int32_t steps) const;
    // The normalised value `units` notches (or key presses) away from
    // `from`, fine with Ctrl.
    double NotchesFrom(double from, int32_t units, bool fine) const;
    // The normalised value a drag of `pixels` gives.
    double DraggedFrom(double from, int32_t pixels, bool fine) const;
    // A position on the value's own steps when it is not continuous.
    double OnSteps(double normalized) const;
    // Ends a drag: EndDrag, then the gesture closed.
    void FinishDrag(KInputEvent& event);

private:
    int32_t option_ = 0;
    uint8_t flags_ = 0;
    bool continuous_ = true;
    int32_t wheelRange_ = 0;
    KPoint dragStart_;
    double dragStartValue_ = 0.0;
};

class KRotator : public KValueControl {
public:
    KRotator(KControl* parent, const KString& name, KRangedValue* value, int32_t option);
    bool IsInteractive() const override { return true; }
    // Room for the name and value texts, as the window's style measures them
    // (the style adds the knob picture around it).
    void GetContentSize(KSize& size) override;
};

class KValueButton : public KValueControl {
public:
    KValueButton(KControl* parent, const KString& name, KRangedValue* value, int32_t option);
    bool IsInteractive() const override { return true; }
    // The value's text, centred in the client area the frame leaves.
    void PaintContent(KDrawer& drawer) override;
};

// A knob with a caption made from text (text style 24).
KRotator* CreateRotator(KControl* parent, const char* caption, const KString& name, KRangedValue* value,
                        int32_t option);
