#include "gui/controls/values/KValueControl.h"

#include "platform/window/NativeMessages.h"

#include "core/locks/KLockGuard.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>

namespace {

constexpr int32_t kValueWheelNotch = 120;
constexpr int32_t kValueWheelSteps = 4;
constexpr uint8_t kValueKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

}  // namespace

int32_t KValueControl::StepCountFor(int32_t count) { return count <= 0 ? 1 : std::max(1000 / count, 1); }

KValueControl::KValueControl(KControl* parent, const KString& name, KRangedValue* value, int32_t option)
    : KParameterControl(parent, name, value, false), option_(option) {}

KValueControl::KValueControl(KControl* parent, const KString& name, KParameter* parameter, bool owned)
    : KParameterControl(parent, name, parameter, owned) {}

int32_t KValueControl::GetStepCount() const { return StepCountFor(GetValue() ? GetValue()->GetStepCount() : 0); }

void KValueControl::SetCaptionLabel(const KTextLabel& label) {
    {
        KLockGuard hold(labelLock_);
        label_ = label;
    }
    Repaint();
}

double KValueControl::SteppedFrom(double from, int32_t steps) const {
    KRangedValue* value = GetValue();
    const double keep = value->GetNormalized();
    value->SetNormalized(from);
    if (steps != 0) value->StepFine(steps);
    const double result = value->GetNormalized();
    value->SetNormalized(keep);
    return result;
}

void KValueControl::EndDrag(KInputEvent& /*event*/) { flags_ = static_cast<uint8_t>(flags_ & ~kDragging); }

void KValueControl::FinishDrag(KInputEvent& event) {
    EndDrag(event);
    EndEdit();
}

int32_t KValueControl::OnEvent(KInputEvent& event) {
    KRangedValue* value = GetValue();
    if (value == nullptr) return KParameterControl::OnEvent(event);
    switch (event.code) {
    case kInputLeftDown:
    case kInputLeftDoubleClick:
        flags_ = static_cast<uint8_t>(flags_ | kDragging);
        dragStart_ = KPoint{event.x, event.y};
        dragStartValue_ = value->GetNormalized();
        BeginEdit(event.modifiers);
        return 1;
    case kInputMouseMove: {
        if (!IsDragging()) break;
        const int32_t distance = (flags_ & kHorizontalDrag) != 0 ? event.x - dragStart_.x : dragStart_.y - event.y;
        const int32_t perPixel =
            (event.modifiers & kModifierControl) != 0 ? 1 : ((flags_ & kHalfCoarseSteps) != 0 ? 2 : 4);
        PerformEdit(SteppedFrom(dragStartValue_, distance * perPixel));
        return 1;
    }
    case kInputLeftUp:
        if (!IsDragging()) break;
        FinishDrag(event);
        return 1;
    case kInputWheel: {
        if ((event.modifiers & kValueKeyModifiers) != 0 || event.wheelDelta == 0) break;
        int32_t notches = event.wheelDelta / kValueWheelNotch;
        if (notches == 0) notches = event.wheelDelta > 0 ? 1 : -1;
        const bool open = IsEditing();
        if (!open) BeginEdit(event.modifiers);
        PerformEdit(SteppedFrom(value->GetNormalized(), notches * kValueWheelSteps));
        if (!open) EndEdit();
        return 1;
    }
    case kInputKeyDown:
        if (IsDragging() && (static_cast<uint32_t>(event.keyCode) == platform::native::VK_BACK ||
                             static_cast<uint32_t>(event.keyCode) == platform::native::VK_ESCAPE)) {
            PerformEdit(dragStartValue_);
            FinishDrag(event);
            return 1;
        }
        break;
    case kInputRightDown: return ResetOrMenu(event);
    default: break;
    }
    return KParameterControl::OnEvent(event);
}

KRotator::KRotator(KControl* parent, const KString& name, KRangedValue* value, int32_t option)
    : KValueControl(parent, name, value, option) {
    SetControlType(kControlTypeKnob);
    SetStateBit(5, 4, true);
    SetLayoutRatio(KPoint{100, 0});
}

KValueButton::KValueButton(KControl* parent, const KString& name, KRangedValue* value, int32_t option)
    : KValueControl(parent, name, value, option) {
    SetControlType(kControlTypeValue);
    SetStateBit(5, 4, true);
    SetLayoutRatio(KPoint{GetLayoutRatio().x, 0});
    elements[0] = 43;
    elements[1] = 47;
    textStyle = 180;
}

KRotator* CreateRotator(KControl* parent, const char* caption, const KString& name, KRangedValue* value,
                        int32_t option) {
    auto* knob = new KRotator(parent, name, value, option);
    knob->SetCaptionLabel(KTextLabel(KString::FromLatin1(caption), 24));
    return knob;
}
