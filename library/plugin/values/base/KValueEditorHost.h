#pragma once
// What a value adds to the dialog in which a user types it: the dialog hands
// itself to the value (KRangedValue::AddValueEditor), and a value with a
// helper of its own asks for it here. The dialog is the editor's; values only
// see this interface.
#include <cmath>

class KValueEditorHost {
public:
    // A note-entry panel (a piano that writes the frequency of a key) for a
    // frequency in hertz within minimum .. maximum.
    virtual void AddNoteEntryPanel(double minimum, double maximum) = 0;
    // A piano that writes the number and name of a key (a MIDI note number).
    virtual void AddNotePicker() = 0;

protected:
    ~KValueEditorHost() = default;
};

// The note-entry panel of a value v = log10(f / 1 Hz) over minimum ..
// maximum: offered when the range reaches into 20 Hz .. 20 kHz.
inline void OfferNoteEntryPanel(KValueEditorHost& host, double minimumLog, double maximumLog) {
    const double low = std::pow(10.0, minimumLog);
    const double high = std::pow(10.0, maximumLog);
    if (high > 20.0 && low < 20000.0) host.AddNoteEntryPanel(low, high);
}
