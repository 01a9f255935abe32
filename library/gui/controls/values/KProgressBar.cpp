#include "gui/controls/values/KProgressBar.h"

#include "plugin/values/base/KRangedValue.h"

#include <algorithm>

KProgressBar::KProgressBar(KControl* parent, const KString& name, KRangedValue* value)
    : KParameterControl(parent, name, value, false) {
    SetControlType(kControlTypeProgressBar);
    SetStateBit(1, 1, false);
}

double KProgressBar::GetFraction() const {
    const KRangedValue* value = GetValue();
    return value ? std::clamp(value->GetNormalized(), 0.0, 1.0) : 0.0;
}
