#include "gui/controls/values/KSwitcher.h"

#include "plugin/values/base/KRangedValue.h"

#include <cmath>

KSwitcher::KSwitcher(KControl* parent, const KString& name, KRangedValue* value, int32_t option, int32_t style)
    : KParameterControl(parent, name, value, false), option_(option), style_(style) {
    SetControlType(kControlTypeSwitcher);
}

int32_t KSwitcher::GetIndex() const {
    const KRangedValue* value = GetValue();
    const int32_t n = value != nullptr ? value->GetStepCount() : 0;
    if (n < 2) return 0;
    return static_cast<int32_t>(std::nearbyint(value->GetNormalized() * (n - 1)));
}

bool KSwitcher::SwitchBy(int32_t count) {
    const KRangedValue* value = GetValue();
    const int32_t n = value != nullptr ? value->GetStepCount() : 0;
    if (n < 2) return false;
    const int32_t index = ((GetIndex() + count) % n + n) % n;
    return EditOnce(static_cast<double>(index) / (n - 1));
}

int32_t KSwitcher::OnEvent(KInputEvent& event) {
    switch (event.code) {
    case kInputLeftDown: SwitchBy(1); return 1;
    case kInputRightDown: SwitchBy(-1); return 1;
    default: return KParameterControl::OnEvent(event);
    }
}
