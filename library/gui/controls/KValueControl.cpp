#include "gui/controls/KValueControl.h"

#include "plugin/values/base/KRangedValue.h"

int32_t KValueControl::StepCountFor(int32_t count) { return count <= 0 ? 1 : std::max(1000 / count, 1); }

KValueControl::KValueControl(KControl* parent, const KString& name, KRangedValue* value, int32_t option)
    : KControl(parent, name),
      value_(value),
      option_(option),
      stepCount_(StepCountFor(value ? value->GetStepCount() : 0)) {}

void KValueControl::EndDrag(KInputEvent& /*event*/) { SetValueFlag(kDragging, false); }

void KValueControl::SetCaptionLabel(const KTextLabel& label) {
    label_ = label;
    Repaint();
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
}

KRotator* CreateRotator(KControl* parent, const char* caption, const KString& name, KRangedValue* value,
                        int32_t option) {
    auto* knob = new KRotator(parent, name, value, option);
    knob->SetCaptionLabel(KTextLabel(KString::FromLatin1(caption), 24));
    return knob;
}
