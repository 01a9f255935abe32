#pragma once
// KSwitcher: a control that switches its value through the value's entries:
// a left click to the next one (after the last back to the first), a right
// click to the one before; each switch is one gesture of the bound
// parameter.
#include "gui/controls/values/KParameterControl.h"

class KSwitcher : public KParameterControl {
public:
    // option and style are kept for the style's painting.
    KSwitcher(KControl* parent, const KString& name, KRangedValue* value, int32_t option, int32_t style);
    int32_t GetOption() const { return option_; }
    int32_t GetSwitchStyle() const { return style_; }
    // The entry the value stands at (0 without entries).
    int32_t GetIndex() const;
    // Switches by count entries, wrapping round; true when the value changed.
    bool SwitchBy(int32_t count);
    int32_t OnEvent(KInputEvent& event) override;

private:
    int32_t option_ = 0;
    int32_t style_ = 0;
};
