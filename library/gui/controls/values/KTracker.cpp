#include "gui/controls/values/KTracker.h"

#include <algorithm>

KTracker::KTracker(KControl* parent, const KString& name, KRangedValue* value, uint8_t options)
    : KParameterControl(parent, name, value, false), options_(options) {
    SetControlType(kControlTypeTracker);
}

double KTracker::ValueAt(KPoint point) const {
    const KRect& client = GetClientRect();
    if (IsVerticalTracker()) {
        const double h = std::max<double>(static_cast<double>(client.Height() - 1), 1.0);
        return std::clamp((client.bottom - point.y) / h, 0.0, 1.0);
    }
    const double w = std::max<double>(static_cast<double>(client.Width() - 1), 1.0);
    return std::clamp((point.x - client.left) / w, 0.0, 1.0);
}

int32_t KTracker::OnEvent(KInputEvent& event) {
    if (GetValue() == nullptr) return KParameterControl::OnEvent(event);
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    switch (event.code) {
    case kInputLeftDown:
        dragging_ = true;
        BeginEdit(event.modifiers);
        PerformEdit(ValueAt(local));
        return 1;
    case kInputMouseMove:
        if (!dragging_) break;
        PerformEdit(ValueAt(local));
        return 1;
    case kInputLeftUp:
        if (!dragging_) break;
        dragging_ = false;
        EndEdit();
        return 1;
    case kInputRightDown: return ResetOrMenu(event);
    default: break;
    }
    return KParameterControl::OnEvent(event);
}

KVerticalTracker::KVerticalTracker(KControl* parent, const KString& name, KRangedValue* value, uint8_t options)
    : KTracker(parent, name, value, options) {
    SetControlType(kControlTypeVerticalTracker);
}
