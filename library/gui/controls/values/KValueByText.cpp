// KParameterControl's value-entry dialog ("ValueByText"): the value's text
// to edit, the picker of its kind between the field and the buttons, and
// "Ok" applying the typed text through the value's own parsing.
#include "gui/controls/values/KParameterControl.h"

#include "core/text/formatting/KStringFormatter.h"
#include "gui/controls/KClosingWindow.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KDialogWindow.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/keyboard/KPianoControl.h"
#include "gui/controls/pickers/KNoteToFrequencyControl.h"
#include "gui/controls/pickers/KPianoFrequencyPicker.h"
#include "gui/controls/pickers/KPianoKeyboard.h"
#include "gui/controls/pickers/KPianoNotePicker.h"
#include "gui/controls/pickers/KValueEntryField.h"
#include "gui/controls/pickers/KValuePickerChoice.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/values/base/KRangedValue.h"
#include "plugin/values/base/KValueEditorHost.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The dialog as its pickers and the value kinds see it: the edit field's
// text, and a piano keyboard made on request for a picker that shows one.
class KValueByTextDialog : public KDialogWindow, public KValueEntryField, public KValueEditorHost {
public:
    KValueByTextDialog(KControl* parent, const KString& title, const KString& text)
        : KDialogWindow(parent, KString("ValueByText"), title, text, true, KEditControl::kAnyText, false,
                        KDialogWindow::kSingleLine, false) {}
    // Placed (and sized) again once the picker is in.
    void PlaceBy(KControl* control) {
        if (control && !control->IsTopLevel() && !control->IsGuiRoot()) PlaceNear(control, true);
    }

    KString GetEntryText() const override { return GetEditor()->GetText(); }
    void SetEntryText(const KString& text) override {
        GetEditor()->SetText(text, true);
        GetEditor()->SetSelection(0, text.Length());
    }

    // The value kinds' hook: a frequency within minimum .. maximum.
    void AddNoteEntryPanel(double minimum, double maximum) override {
        if (picker_ != nullptr) return;
        auto* picker = new KPianoFrequencyPicker(GetSpacer(), *this, piano_, minimum, maximum);
        AttachPiano(*picker, [picker](int32_t key) { picker->OnKeySelected(key); });
        picker_ = picker;
    }
    // The value kinds' hook: a note number.
    void AddNotePicker() override {
        if (picker_ != nullptr) return;
        auto* picker = new KPianoNotePicker(GetSpacer(), *this, piano_);
        AttachPiano(*picker, [picker](int32_t key) { picker->OnKeySelected(key); });
        picker_ = picker;
    }
    // A picker chosen by the value's text when the kind added none.
    void AddPickerForText(const KString& text) {
        if (picker_ != nullptr) return;
        switch (PickerForValueText(text)) {
        case KValuePickerKind::Frequency: AddNoteEntryPanel(20.0, 20000.0); break;
        case KValuePickerKind::Tempo: picker_ = new KNoteToFrequencyControl(GetSpacer(), *this); break;
        default: break;
        }
        if (picker_ != nullptr) RefreshLayout();
    }
    KControl* GetPicker() const { return picker_; }

private:
    // The piano a picker drives, made after the picker asked for its first key.
    struct KPianoOnControl final : KPianoKeyboard {
        KPianoControl* control = nullptr;
        int32_t key = -1;
        void SelectKey(int32_t k) override {
            key = k;
            if (control == nullptr) return;
            KBoundInt holder{k, nullptr, true};
            control->SelectKey(holder, true);
            control->ScrollToKey(k);
        }
    };
    template <class OnKey>
    void AttachPiano(KControl& picker, OnKey onKey) {
        auto* piano = new KPianoControl(&picker, KString("Piano"), 2);
        piano->SetPianoFlags(static_cast<uint8_t>(piano->GetPianoFlags() | KPianoControl::kKeepSelectedInView));
        // Two and a half octaves in view, the rest a scroll away.
        piano->SetMinimalClientSize(KSize{280, 64});
        picker.SetClientControl(piano);
        piano_.control = piano;
        onKey_ = onKey;
        piano->ClickKeyEvent.AddHandler(this, &KValueByTextDialog::OnPianoKey);
        if (piano_.key >= 0) piano_.SelectKey(piano_.key);
    }
    void OnPianoKey(const KMouseEventArgs&) {
        if (piano_.control != nullptr && onKey_) onKey_(piano_.control->GetSelectedKey());
    }

    KPianoOnControl piano_;
    std::function<void(int32_t)> onKey_;
    KControl* picker_ = nullptr;
};

// Whether a typed text holds a number where a value text starts one (an
// optional sign, then digits or a decimal point before a digit).
bool StartsWithNumber(const KString& text) {
    int32_t i = 0;
    if (i < text.Length() && (text.At(i) == u'-' || text.At(i) == u'+')) ++i;
    if (i < text.Length() && (text.At(i) == u'.' || text.At(i) == u',')) ++i;
    return i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9';
}

}  // namespace

bool KParameterControl::ApplyValueText(const KString& typed) {
    KRangedValue* value = GetValue();
    if (value == nullptr) return false;
    // Spaces around what was typed are no part of it.
    int32_t first = 0, end = typed.Length();
    while (first < end && typed.At(first) == u' ') ++first;
    while (end > first && typed.At(end - 1) == u' ') --end;
    const KString text = typed.Mid(first, end - first);
    double position = -1.0;
    // A value of named steps takes the name of one.
    for (int32_t i = 0, n = value->GetStepCount(); i < n && n >= 2; ++i)
        if (value->GetStepText(i).CompareNoCase(0, text) == 0 && value->GetStepText(i).Length() == text.Length()) {
            position = static_cast<double>(i) / (n - 1);
            break;
        }
    if (position < 0.0) {
        if (!StartsWithNumber(text)) return false;
        position = value->ParseToNormalized(text);
        if (!std::isfinite(position)) return false;
    }
    EditOnce(std::clamp(position, 0.0, 1.0));
    return true;
}

void KParameterControl::OnValueTextConfirmed(const KDialogConfirmArgs& args) {
    if (args.text == nullptr || ApplyValueText(*args.text)) return;
    KStringFormatter message(KString("\"{0}\" is not a value this control can take; it keeps {1}."));
    message.AddString(*args.text).AddString(GetValue() != nullptr ? GetValue()->GetDisplayText() : KString());
    ShowErrorMessage(this, KTextLabel(message.Result()));
}

void KParameterControl::OpenValueDialog() {
    KRangedValue* value = GetValue();
    if (value == nullptr || !textEntry_) return;
    const KString text = value->GetDisplayText();
    // A multiparameter is known by its own name, not its host row's.
    const KString title = parameter_ == nullptr             ? GetName()
                          : parameter_->HasCustomHostName() ? parameter_->GetCustomHostName(false)
                                                            : parameter_->GetName(false);
    auto dialog = std::make_unique<KClosingWindow<KValueByTextDialog>>(this, title, text);
    value->AddValueEditor(*dialog);
    dialog->AddPickerForText(text);
    // A value that reads as a word at this end of its range ("Off" for a
    // filter switched off) offers what it offers where it reads as a number:
    // a key of the piano brings the filter in.
    if (dialog->GetPicker() == nullptr && !StartsWithNumber(text)) dialog->AddPickerForText(value->FormatValue(0.5));
    dialog->PlaceBy(this);
    dialog->ConfirmEvent.AddHandler(this, &KParameterControl::OnValueTextConfirmed);
    dialog.release()->OpenNonModal([](KValueByTextDialog&) {});
}
