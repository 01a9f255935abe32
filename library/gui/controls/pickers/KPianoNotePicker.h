#pragma once
// KPianoNotePicker: the value-entry dialog's picker for note numbers. Its
// piano selects the typed key; picking a key writes "60 (C4)".
#include "gui/controls/KControl.h"

class KPianoKeyboard;
class KValueEntryField;

class KPianoNotePicker : public KControl {
public:
    KPianoNotePicker(KControl* spacer, KValueEntryField& field, KPianoKeyboard& piano);

    // The key a text starts with: an optional '-' and decimal digits (up to
    // the first other character), 0..127.
    static int32_t KeyOfText(const KString& text);

    void OnKeySelected(int32_t key);
    void LoadWindowState(KXmlNode& node) override;

private:
    KValueEntryField& field_;
    KPianoKeyboard& piano_;
};
