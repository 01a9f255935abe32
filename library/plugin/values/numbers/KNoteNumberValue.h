#pragma once
// KNoteNumberValue: a MIDI note number 0-127, or -1 for none ("Off"), shown
// with its note name: "60 (C4)".
#include "plugin/values/base/KValueEditorHost.h"
#include "plugin/values/numbers/KValueInt.h"

class KNoteNumberValue : public KValueInt {
public:
    explicit KNoteNumberValue(int32_t initial = -1) : KValueInt(initial, -1, 127) {}

    // "Off" for a number outside 0..127, else "60 (C4)".
    static KString NoteText(int32_t note);

    KString GetText() const override { return NoteText(Get()); }
    // The type-in dialog offers the piano note picker.
    void AddValueEditor(KValueEditorHost& host) const override { host.AddNotePicker(); }
};
