#pragma once
// KProgressBar: a bar that shows how far its value has come (its position
// 0..1 from the left edge); the style paints it with its progress bar
// element. It adds no input handling of its own and takes no Tab stop.
#include "gui/controls/values/KParameterControl.h"

class KProgressBar : public KParameterControl {
public:
    KProgressBar(KControl* parent, const KString& name, KRangedValue* value);
    // How far the bar is filled: the value's position, 0 without a value.
    double GetFraction() const;
};
