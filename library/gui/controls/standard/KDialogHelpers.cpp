// The pieces code uses to assemble dialogs: buttons with a modal value, the
// "Ok"/"Cancel" and "Close" rows at the bottom, a label beside a control and
// knobs in a two-column grid.
#include "gui/controls/KControl.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/values/KValueControl.h"

namespace {

KLayout* LastLayoutOrGrid(KControl* control) {
    if (!control->Layouts().empty()) return control->Layouts().back();
    return new KGridLayout(control, 2);
}

}  // namespace

KButton* KControl::AddDialogButton(const KTextLabel& caption, int32_t modalValue, bool makeDefault) {
    auto* button = new KButton(this, KString(), caption);
    button->SetMinimalClientSize(KSize{button->GetMinimalClientSize().width, 24});
    button->SetModalValue(modalValue);
    if (makeDefault) button->MakeDefault();
    if (!layouts_.empty()) layouts_.back()->AddControl(button);
    return button;
}

KButton* KControl::AddOkCancelButtons(int32_t defaultButton, KButton** ok, const KTextLabel& okCaption,
                                      const KTextLabel& cancelCaption) {
    auto* row = new KSideLayout(this, 3);
    KButton* okButton = AddDialogButton(KTextLabel(KString("Ok"), 24), 1, defaultButton == 0);
    if (ok) *ok = okButton;
    if (okCaption.HasContent()) okButton->SetCaptionLabel(okCaption);
    KButton* cancel = AddDialogButton(KTextLabel(KString("Cancel"), 24), 2, defaultButton == 1);
    if (cancelCaption.HasContent()) cancel->SetCaptionLabel(cancelCaption);
    MoveLayoutToFront(row);
    return cancel;
}

KButton* KControl::AddCloseButton(const KTextLabel& caption) {
    auto* row = new KSideLayout(this, 3);
    KButton* close = AddDialogButton(KTextLabel(KString("Close"), 24), 1, true);
    if (caption.HasContent()) close->SetCaptionLabel(caption);
    MoveLayoutToFront(row);
    return close;
}

KLabel* KControl::AddLabelFor(const KTextLabel& caption, KControl* control) {
    KLayout* layout = LastLayoutOrGrid(this);
    auto* label = new KLabel(this, control->GetName() + KString("Label"), caption);
    label->SetLayoutRatio(KPoint{0, 0});
    layout->AddControl(label);
    control->SetLayoutRatio(KPoint{100, control->GetLayoutRatio().y});
    control->SetAttachedLabel(label);
    layout->AddControl(control);
    return label;
}

KRotator* KControl::AddRotator(const KTextLabel& caption, const KString& name, KRangedValue* value, int32_t option) {
    auto* knob = new KRotator(this, name, value, option);
    knob->SetCaptionLabel(KTextLabel(caption.GetText(), 25));
    KLayout* layout = LastLayoutOrGrid(this);
    layout->AddControl(knob);
    if (auto* grid = dynamic_cast<KGridLayout*>(layout)) grid->SetSpan(knob, 2, true);
    return knob;
}

KRotator* KControl::AddRotatorToLayout(const char* caption, const KString& name, KRangedValue* value, int32_t option) {
    KRotator* knob = CreateRotator(this, caption, name, value, option);
    if (!layouts_.empty()) layouts_.back()->AddControl(knob);
    return knob;
}
