#include "gui/controls/dialogs/KDialogWindow.h"

#include "core/events/KEventQueue.h"
#include "gui/controls/KClosingWindow.h"
#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/dialogs/KForcedCursor.h"
#include "gui/controls/dialogs/KLabelFactories.h"
#include "gui/controls/dialogs/KMessageBox.h"
#include "gui/controls/edits/KEditControl.h"
#include "gui/controls/edits/KOnScreenKeyboard.h"
#include "gui/controls/standard/KButton.h"
#include "gui/windows/KWindows.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

KDialogWindow::KDialogWindow(KControl* parent, const KString& windowName, const KString& title, const KString& text,
                             bool showCancel, int32_t inputFilter, bool masked, int32_t layoutKind, bool readOnly)
    : KControl(kcontrol::RootOf(parent), windowName) {
    if (!GetModule() && parent) SetModule(parent->GetModule());
    CreateWindow(parent, title, true, KPoint{0, 0}, KSize{0, 0}, false);
    // A text to read keeps the size the reader gave it; an edit dialog is as
    // large as its content, which differs from one use to the next.
    if (readOnly)
        SetMinimalClientSize(KSize{GetScreenSize().width / 4, GetMinimalClientSize().height});
    else
        SetStateBit(11, 1, false);
    if (title.Length() == 0) SetCaptionType(0);
    auto* buttons = new KSideLayout(this, 3);
    new KOccupyBorderLayout(this, 0, 0, 0, 8);
    editor_ = MakeEditor(text);
    spacer_ = new KPanel(this, KString("Spacer"), false);
    spacer_->SetLayoutRatio(KPoint{spacer_->GetLayoutRatio().x, 0});
    if (layoutKind == kSingleLine) {
        // Room for a name, or a value with its unit, and a few more
        // characters: an empty field would be as narrow as its caret.
        editor_->SetMinimalClientSize(KSize{180, 0});
        editor_->SetInputFilter(inputFilter);
        auto* keyboard = new KOnScreenKeyboard(this, KString("Keyboard"), editor_, inputFilter, false);
        SetClientControl(keyboard);
        (new KSideLayout(this, 3))->AddControl(spacer_);
        (new KSideLayout(this, 2))->AddControl(editor_);
    } else {
        // The field that takes the room fills the client area; the rest stacks below it.
        auto* below = new KSideLayout(this, 3);
        KEditControl* field = editor_;
        if (layoutKind == kSingleLineWithInfo) {
            editor_->SetMinimalClientSize(KSize{20, 20});
            (new KSideLayout(this, 2))->AddControl(editor_);
            infoEditor_ = MakeEditor(text);
            infoEditor_->SetInputFilter(inputFilter);
            infoEditor_->ChangeEvent.AddHandler(this, &KDialogWindow::OnEditorChanged);
            field = infoEditor_;
        }
        field->SetMultiLine(true);
        field->SetMinVisibleLines(5);
        field->SetMinimalClientSize(KSize{200, 200});
        SetClientControl(field);
        if (!readOnly) {
            editor_->SetInputFilter(inputFilter);
            auto* keyboard = new KOnScreenKeyboard(this, KString("Keyboard"), editor_, inputFilter, true);
            keyboard->SetLayoutRatio(KPoint{keyboard->GetLayoutRatio().x, 0});
            below->AddControl(keyboard);
        }
        below->AddControl(spacer_);
    }
    editor_->ChangeEvent.AddHandler(this, &KDialogWindow::OnEditorChanged);
    // The single-line field takes Enter itself: it stands for the default "Ok".
    if (layoutKind == kSingleLine) editor_->CommitEvent.AddHandler(this, &KDialogWindow::OnEditorCommitted);
    if (readOnly)
        editor_->SetReadOnly(true);
    else
        editor_->SetSelection(0, std::numeric_limits<int32_t>::max());
    if (masked) editor_->SetShowChar(u'#');
    ok_ = new KButton(this, KString("Ok"), MakeTextLabel(KString("Ok"), 24));
    ok_->SetModalValue(1);
    ok_->SetMinimalClientSize(KSize{ok_->GetMinimalClientSize().width, 24});
    ok_->MakeDefault();
    buttons->AddControl(ok_);
    if (showCancel) {
        cancel_ = new KButton(this, KString("Cancel"), MakeTextLabel(KString("Cancel"), 24));
        cancel_->SetModalValue(2);
        buttons->AddControl(cancel_);
    }
    editor_->SetFocus();
    if (parent && !parent->IsTopLevel() && !parent->IsGuiRoot()) PlaceNear(parent, true);
}

KEditControl* KDialogWindow::MakeEditor(const KString& text) {
    auto* editor = new KEditControl(this, KString("Editor"), text, 1);
    editor->SetLayoutBorder(KPoint{5, 5});
    return editor;
}

void KDialogWindow::OnEditorChanged(const KControlEventArgs&) {
    KControlEventArgs args{nullptr, this};
    ChangeEvent.Post(&GetMainEventQueue(), args);
}

void KDialogWindow::OnEditorCommitted(const KControlEventArgs&) {
    if (ok_ != nullptr && ok_->IsInputEnabled()) EndModal(1);
}

void KDialogWindow::FireCloseEvent() {
    KControl::FireCloseEvent();
    if (GetEndResult() != 1) return;
    const KString text = editor_->GetText();
    KDialogConfirmArgs args{nullptr, this, &text};
    ConfirmEvent.ExecuteImmediately(&args);
}

namespace {

// One modal run with the forced cursor suspended; true for "Ok".
bool RunDialog(KDialogWindow& dialog) {
    KForcedCursorScope cursor(&dialog);
    return KMessageBox::RunModal(dialog) == 1;
}

}  // namespace

bool ShowEditDialog(KControl* parent, const KString& title, KString& text, bool showCancel, int32_t inputFilter,
                    bool masked) {
    KDialogWindow dialog(parent, KString("EditDialog"), title, text, showCancel, inputFilter, masked,
                         KDialogWindow::kSingleLine, false);
    if (!RunDialog(dialog)) return false;
    text = dialog.GetEditor()->GetText();
    return true;
}

void ShowEditDialogThen(KControl* parent, const KString& title, const KString& text, bool showCancel,
                        int32_t inputFilter, bool masked, std::function<void(const KString& text)> onOk) {
    if (!KWindows::IsInsideHostCall() || KMessageBox::HasResponder()) {
        KString entered = text;
        if (ShowEditDialog(parent, title, entered, showCancel, inputFilter, masked) && onOk) onOk(entered);
        return;
    }
    auto dialog = std::make_unique<KClosingWindow<KDialogWindow>>(
        parent, KString("EditDialog"), title, text, showCancel, inputFilter, masked, KDialogWindow::kSingleLine, false);
    auto cursor = std::make_shared<KForcedCursorScope>(dialog.get());
    dialog.release()->OpenNonModal([cursor, onOk = std::move(onOk)](KDialogWindow& closed) {
        if (closed.GetEndResult() == 1 && onOk) onOk(closed.GetEditor()->GetText());
    });
}

bool ShowMultiLineEditDialog(KControl* parent, const KString& title, KString& text, bool showCancel,
                             int32_t inputFilter, bool masked) {
    KDialogWindow dialog(parent, KString("EditDialogMultiLine"), title, text, showCancel, inputFilter, masked,
                         KDialogWindow::kMultiLine, false);
    if (!RunDialog(dialog)) return false;
    text = dialog.GetEditor()->GetText();
    return true;
}

void ShowMultiLineText(KControl* parent, const KString& title, const KString& text) {
    KDialogWindow dialog(parent, KString("EditDialogMultiLine"), title, text, false, KEditControl::kAnyText, false,
                         KDialogWindow::kMultiLine, true);
    RunDialog(dialog);
}

bool ShowEditDialogWithInfo(KControl* parent, const KString& title, KString& text, const KString& infoCaption,
                            KString& infoText, bool showCancel, int32_t inputFilter, bool masked) {
    KDialogWindow dialog(parent, KString("EditDialogWithInfo"), title, text, showCancel, inputFilter, masked,
                         KDialogWindow::kSingleLineWithInfo, false);
    dialog.GetInfoEditor()->SetCaption(infoCaption, 1);
    dialog.GetInfoEditor()->SetText(infoText);
    if (!RunDialog(dialog)) return false;
    text = dialog.GetEditor()->GetText();
    infoText = dialog.GetInfoEditor()->GetText();
    return true;
}
