#include "gui/controls/values/KValueControl.h"

#include "platform/window/NativeMessages.h"

#include "core/locks/KLockGuard.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kValueWheelNotch = 120;
constexpr int32_t kValueWheelSteps = 4;
constexpr uint8_t kValueKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;
// Ctrl's share of a drag, a notch or a key press with a range of its own.
constexpr double kValueFineFactor = 0.1;

// The notches (or presses) of an arrow key: up and right increase.
int32_t ArrowUnits(int32_t keyCode) {
    switch (static_cast<uint32_t>(keyCode)) {
    case platform::native::VK_UP:
    case platform::native::VK_RIGHT: return 1;
    case platform::native::VK_DOWN:
    case platform::native::VK_LEFT: return -1;
    default: return 0;
    }
}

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

double KValueControl::OnSteps(double normalized) const {
    normalized = std::clamp(normalized, 0.0, 1.0);
    const int32_t steps = GetValue() ? GetValue()->GetStepCount() : 0;
    if (continuous_ || steps < 2) return normalized;
    return std::nearbyint(normalized * (steps - 1)) / (steps - 1);
}

double KValueControl::NotchesFrom(double from, int32_t units, bool fine) const {
    const int32_t steps = GetValue()->GetStepCount();
    if (!continuous_ && steps >= 2) return OnSteps(OnSteps(from) + static_cast<double>(units) / (steps - 1));
    if (wheelRange_ <= 0) return SteppedFrom(from, units * (fine ? 1 : kValueWheelSteps));
    return std::clamp(from + units * (fine ? kValueFineFactor : 1.0) / wheelRange_, 0.0, 1.0);
}

double KValueControl::DraggedFrom(double from, int32_t pixels, bool fine) const {
    const double range = GetDragRange();
    if (range <= 0.0) {
        const int32_t perPixel = fine ? 1 : ((flags_ & kHalfCoarseSteps) != 0 ? 2 : 4);
        return OnSteps(SteppedFrom(from, pixels * perPixel));
    }
    return OnSteps(from + pixels * (fine ? kValueFineFactor : 1.0) / range);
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
        if (HasTextEntry() &&
            (event.code == kInputLeftDoubleClick || (event.modifiers & kValueKeyModifiers) == kModifierShift)) {
            if (IsDragging()) FinishDrag(event);
            OpenValueDialog();
            return 1;
        }
        flags_ = static_cast<uint8_t>(flags_ | kDragging);
        dragStart_ = KPoint{event.x, event.y};
        dragStartValue_ = value->GetNormalized();
        SetFocus();
        BeginEdit(event.modifiers);
        return 1;
    case kInputMouseMove: {
        if (!IsDragging()) break;
        const int32_t distance = (flags_ & kHorizontalDrag) != 0 ? event.x - dragStart_.x : dragStart_.y - event.y;
        PerformEdit(DraggedFrom(dragStartValue_, distance, (event.modifiers & kModifierControl) != 0));
        return 1;
    }
    case kInputLeftUp:
        if (!IsDragging()) break;
        FinishDrag(event);
        return 1;
    case kInputWheel: {
        // Ctrl is the fine wheel only where the control has a range of its own.
        const uint8_t passOn = wheelRange_ > 0 ? kModifierAlt | kModifierShift : kValueKeyModifiers;
        if ((event.modifiers & passOn) != 0 || event.wheelDelta == 0) break;
        int32_t notches = event.wheelDelta / kValueWheelNotch;
        if (notches == 0) notches = event.wheelDelta > 0 ? 1 : -1;
        const bool open = IsEditing();
        if (!open) BeginEdit(event.modifiers);
        PerformEdit(NotchesFrom(value->GetNormalized(), notches, (event.modifiers & kModifierControl) != 0));
        if (!open) EndEdit();
        return 1;
    }
    case kInputKeyDown: {
        if (IsDragging() && (static_cast<uint32_t>(event.keyCode) == platform::native::VK_BACK ||
                             static_cast<uint32_t>(event.keyCode) == platform::native::VK_ESCAPE)) {
            PerformEdit(dragStartValue_);
            FinishDrag(event);
            return 1;
        }
        const int32_t units = ArrowUnits(event.keyCode);
        if (units == 0 || (event.modifiers & (kModifierAlt | kModifierShift)) != 0) break;
        const bool open = IsEditing();
        if (!open) BeginEdit(event.modifiers);
        PerformEdit(NotchesFrom(value->GetNormalized(), units, (event.modifiers & kModifierControl) != 0));
        if (!open) EndEdit();
        return 1;
    }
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

void KRotator::GetContentSize(KSize& size) {
    KStyleInterface* style = GetWindowStyle();
    size = style ? style->MeasureValueText(this) : KSize{0, 0};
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

void KValueButton::PaintContent(KDrawer& drawer) {
    if (KRangedValue* value = GetValue()) PaintLabel(drawer, true, KTextLabel(value->GetText(), 24));
}

KRotator* CreateRotator(KControl* parent, const char* caption, const KString& name, KRangedValue* value,
                        int32_t option) {
    auto* knob = new KRotator(parent, name, value, option);
    knob->SetCaptionLabel(KTextLabel(KString::FromLatin1(caption), 24));
    return knob;
}
