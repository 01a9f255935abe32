#pragma once
// KPianoFrequencyPicker: the value-entry dialog's picker for frequencies. Its
// piano selects the key nearest the typed frequency; picking a key writes
// that key's frequency at the tuning (440 Hz for key 69 unless changed), and
// the octave buttons double or halve the typed frequency, unclamped.
#include "gui/controls/KControl.h"
#include "plugin/values/curves/KValueLogDouble.h"

class KButton;
struct KMouseEventArgs;
class KPianoKeyboard;
class KValueButton;
class KValueEntryField;

class KPianoFrequencyPicker : public KControl {
public:
    // Docks at the top of spacer (the dialog's panel between edit field and
    // buttons) with its octave row below it; minimum and maximum are the
    // range of the value being typed.
    KPianoFrequencyPicker(KControl* spacer, KValueEntryField& field, KPianoKeyboard& piano, double minimum,
                          double maximum);

    // The typed frequency: the text's number, times 1000 with "kHz", within 1e-5 .. 20000.
    double CurrentFrequency() const;
    // The key of f at the tuning: round(12 log2(f / tuning) + 69), halves to even, 0..127.
    int32_t KeyOfFrequency(double f) const;

    // From the piano: writes 2^((key - 69) / 12) x tuning with 4 decimals.
    void OnKeySelected(int32_t key);
    // step > 0 doubles the typed frequency, else halves it.
    void OnOctave(int32_t step);
    // The saved state, then the piano set from the typed text again.
    void LoadWindowState(KXmlNode& node) override;

    KValueLogDouble& Tuning() { return tuning_; }
    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }
    // The "Tuning" value button (the frequency of key 69, 400 to 480 Hz).
    KValueButton* TuningButton() const { return tuningButton_; }
    KButton* OctaveDownButton() const { return octaveDown_; }
    KButton* OctaveUpButton() const { return octaveUp_; }

private:
    void OnOctaveDown(const KMouseEventArgs&) { OnOctave(-1); }
    void OnOctaveUp(const KMouseEventArgs&) { OnOctave(1); }

    double minimum_;
    double maximum_;
    KValueEntryField& field_;
    KPianoKeyboard& piano_;
    KValueLogDouble tuning_{440.0, 400.0, 480.0};
    KValueButton* tuningButton_ = nullptr;
    KButton* octaveDown_ = nullptr;
    KButton* octaveUp_ = nullptr;
};
