#pragma once
// KOnScreenKeyboard: keys on the screen that type into one edit control: the
// keys the editor's input filter allows (digits and the number signs for the
// number filters, letters, digits and signs otherwise), Backspace, and
// Enter (a line break for a multi-line editor, else its commit).
#include "gui/controls/KControl.h"

class KEditControl;

class KOnScreenKeyboard : public KControl {
public:
    KOnScreenKeyboard(KControl* parent, const KString& name, KEditControl* editor, int32_t filter, bool multiLine);
    ~KOnScreenKeyboard() override;
    KEditControl* GetEditor() const { return editor_; }
    // The character keys shown.
    const KString& GetKeys() const { return keys_; }
    // Types one key into the editor (u'\b' Backspace, u'\r' Enter); false
    // when the key is not on the keyboard or there is no editor.
    bool PressKey(char16_t key);
    // The editor is going: the keyboard stops typing into it.
    void DetachEditor() { editor_ = nullptr; }

private:
    KEditControl* editor_ = nullptr;
    KString keys_;
    bool multiLine_ = false;
};
