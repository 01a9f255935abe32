#pragma once
// What a value adds to the dialog in which a user types it: the dialog hands
// itself to the value (KRangedValue::AddValueEditor), and a value with a
// helper of its own asks for it here. The dialog is the editor's; values only
// see this interface.
class KValueEditorHost {
public:
    // A note-entry panel (a piano that writes the frequency of a key) for a
    // frequency in hertz within minimum .. maximum.
    virtual void AddNoteEntryPanel(double minimum, double maximum) = 0;

protected:
    ~KValueEditorHost() = default;
};
