#include "gui/controls/values/KCheckBox.h"

#include "gui/controls/KInputEvent.h"

KCheckBox::KCheckBox(KControl* parent, const KString& name, const KTextLabel& label, const KCheckBinding& binding)
    : KStaticText(parent, name, label), binding_(binding) {
    SetControlType(kControlTypeCheckBox);
}

KCheckBox::KCheckBox(const KCheckBox& source, KControl* parent)
    : KStaticText(source, parent),
      binding_(source.binding_),
      grayed_(source.grayed_),
      radio_(source.radio_),
      radioGroup_(source.radioGroup_),
      stateLabels_(source.stateLabels_) {}

const KTextLabel* KCheckBox::GetStateLabel(int32_t state) const {
    if (state < 0 || state > 2 || !stateLabels_[static_cast<size_t>(state)]) return nullptr;
    return &*stateLabels_[static_cast<size_t>(state)];
}

void KCheckBox::SetStateLabel(int32_t state, const KTextLabel& label) {
    if (state >= 0 && state <= 2) stateLabels_[static_cast<size_t>(state)] = label;
}

int32_t KCheckBox::OnEvent(KInputEvent& event) {
    if (event.code == kInputLeftUp && IsEnabled()) {
        const bool on = grayed_ || !binding_.Get();
        grayed_ = false;
        binding_.Set(on);
        Invalidate();
        // Listeners read the new value at once, before the click's own event.
        KControlEventArgs change{nullptr, this};
        ChangeEvent.ExecuteImmediately(&change);
        return 1;
    }
    return KControl::OnEvent(event);
}
