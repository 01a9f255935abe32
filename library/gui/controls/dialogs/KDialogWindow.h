#pragma once
// KDialogWindow: the text dialogs of the editor: one or two edit controls
// (the main one named "Editor"), an on-screen keyboard tied to the main
// editor, an "Ok" button (modal value 1) and an optional "Cancel" (2).
// Layout kinds: 0 a single line (Enter in it is "Ok"), 1 a multi-line
// field, 2 a single line above a multi-line information field. Every edit raises the dialog's own
// change event. A dialog shown non-modally fires its confirm event with the
// text when "Ok" ends it.
//
// The modal functions suspend the forced cursor like the message boxes and
// run through the same test responder (KMessageBox::SetResponder).
#include "gui/controls/KControl.h"

#include <cstdint>
#include <functional>

class KButton;
class KDialogWindow;
class KEditControl;
class KPanel;

struct KDialogConfirmArgs {
    KEventQueue* queue;
    KDialogWindow* dialog;
    const KString* text;  // valid while the handlers run
};

class KDialogWindow : public KControl {
public:
    static constexpr int32_t kSingleLine = 0;
    static constexpr int32_t kMultiLine = 1;
    static constexpr int32_t kSingleLineWithInfo = 2;

    KDialogWindow(KControl* parent, const KString& windowName, const KString& title, const KString& text,
                  bool showCancel, int32_t inputFilter, bool masked, int32_t layoutKind, bool readOnly);

    KEditControl* GetEditor() const { return editor_; }
    KEditControl* GetInfoEditor() const { return infoEditor_; }
    KButton* GetOkButton() const { return ok_; }
    KButton* GetCancelButton() const { return cancel_; }
    KPanel* GetSpacer() const { return spacer_; }

    void FireCloseEvent() override;

    KEvent<KDialogConfirmArgs> ConfirmEvent;

private:
    void OnEditorChanged(const KControlEventArgs& args);
    void OnEditorCommitted(const KControlEventArgs& args);
    KEditControl* MakeEditor(const KString& text);

    KButton* ok_ = nullptr;
    KButton* cancel_ = nullptr;
    KPanel* spacer_ = nullptr;
    KEditControl* editor_ = nullptr;
    KEditControl* infoEditor_ = nullptr;
};

// True, with the entered text written back, when "Ok" ended the dialog.
bool ShowEditDialog(KControl* parent, const KString& title, KString& text, bool showCancel, int32_t inputFilter,
                    bool masked);
// ShowEditDialog for a caller that acts on the entered text: onOk runs
// with it when "Ok" ends the dialog, before this returns, or inside a
// host's call when the non-modal dialog closes (not at all when its owner
// window went meanwhile).
void ShowEditDialogThen(KControl* parent, const KString& title, const KString& text, bool showCancel,
                        int32_t inputFilter, bool masked, std::function<void(const KString& text)> onOk);
bool ShowMultiLineEditDialog(KControl* parent, const KString& title, KString& text, bool showCancel,
                             int32_t inputFilter, bool masked);
// A read-only text for reading, with "Ok" only.
void ShowMultiLineText(KControl* parent, const KString& title, const KString& text);
bool ShowEditDialogWithInfo(KControl* parent, const KString& title, KString& text, const KString& infoCaption,
                            KString& infoText, bool showCancel, int32_t inputFilter, bool masked);
// A non-modal single-line dialog (the caller owns it); handler is connected
// to its confirm event.
template <typename R>
KDialogWindow* OpenEditDialog(KControl* parent, const KString& title, const KString& text, R* receiver,
                              void (R::*handler)(const KDialogConfirmArgs&), bool showCancel, int32_t inputFilter,
                              bool masked) {
    auto* dialog = new KDialogWindow(parent, KString("EditDialog"), title, text, showCancel, inputFilter, masked,
                                     KDialogWindow::kSingleLine, false);
    if (receiver && handler) dialog->ConfirmEvent.AddHandler(receiver, handler);
    dialog->ShowNonModal();
    return dialog;
}
