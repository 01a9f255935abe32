#include "gui/controls/edits/KOnScreenKeyboard.h"

#include "gui/controls/edits/KEditControl.h"

KOnScreenKeyboard::KOnScreenKeyboard(KControl* parent, const KString& name, KEditControl* editor, int32_t filter,
                                     bool multiLine)
    : KControl(parent, name), editor_(editor), multiLine_(multiLine) {
    SetControlType(kControlTypePanel);
    SetStateBit(1, 1, false);
    // It draws no keys: shown, it would only take the room of its window.
    SetVisible(false);
    if (editor_ != nullptr) editor_->SetKeyboard(this);
    switch (filter) {
    case KEditControl::kIntegerText: keys_ = KString("0123456789-"); break;
    case KEditControl::kNumberText: keys_ = KString("0123456789-.,"); break;
    default: keys_ = KString("1234567890QWERTYUIOPASDFGHJKLZXCVBNM-.,;:+*/()_ "); break;
    }
}

KOnScreenKeyboard::~KOnScreenKeyboard() {
    if (editor_ != nullptr && editor_->GetKeyboard() == this) editor_->SetKeyboard(nullptr);
}

bool KOnScreenKeyboard::PressKey(char16_t key) {
    if (editor_ == nullptr) return false;
    KInputEvent event{};
    if (key == u'\b' || key == u'\r') {
        event.code = kInputKeyDown;
        event.keyCode = key == u'\b' ? 8 : 13;
        if (key == u'\r' && multiLine_ != editor_->IsMultiLine()) return false;
        editor_->OnEvent(event);
        return true;
    }
    bool found = false;
    for (int32_t i = 0; i < keys_.Length(); ++i) found = found || keys_.At(i) == key;
    if (!found) return false;
    event.code = kInputCharacter;
    event.character = key;
    editor_->OnEvent(event);
    return true;
}
