#pragma once
// KTracker: a slider over the client area, bound to a value (and, for a
// range, a second value as its maximum). Pressing or dragging sets the
// value from the pointer's place along the client: left to right, or bottom
// to top for the vertical tracker; one press to release is one gesture.
// A progress bar reads its value normalised the same way.
#include "gui/controls/values/KParameterControl.h"

class KTracker : public KParameterControl {
public:
    KTracker(KControl* parent, const KString& name, KRangedValue* value, uint8_t options);
    uint8_t GetOptions() const { return options_; }
    bool IsVerticalTracker() const { return GetControlType() == kControlTypeVerticalTracker; }
    // The normalised value the point (control coordinates) stands for.
    double ValueAt(KPoint point) const;
    int32_t OnEvent(KInputEvent& event) override;

private:
    uint8_t options_ = 0;
    bool dragging_ = false;
};

class KVerticalTracker : public KTracker {
public:
    KVerticalTracker(KControl* parent, const KString& name, KRangedValue* value, uint8_t options);
};
