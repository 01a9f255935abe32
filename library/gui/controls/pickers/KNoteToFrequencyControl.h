#pragma once
// KNoteToFrequencyControl: the value-entry dialog's picker for times in
// milliseconds. Choosing a note length writes its duration at the current
// tempo; tapping "Tap" writes the mean interval of the taps so far ("500 ms").
// A pause of more than 2 s starts a new measurement, and a tap within 9 ms of
// the previous one is not counted.
#include "gui/controls/KControl.h"
#include "plugin/values/curves/KValueLogDouble.h"
#include "plugin/values/numbers/KValueList.h"

class KButton;
class KItemList;
struct KMouseEventArgs;
class KValueEntryField;

class KNoteToFrequencyControl : public KControl {
public:
    // The tempo in beats per minute the durations are taken at.
    using TempoSource = double (*)();

    // tempo: by default the tempo the audio processing ran at last (120
    // before any processing).
    KNoteToFrequencyControl(KControl* spacer, KValueEntryField& field, TempoSource tempo = nullptr);

    // The note length (the "Sync" choice), "1/4" at first.
    KValueList& NoteLength() { return noteLength_; }
    // The chosen length's duration into the edit field; nothing without a
    // choice or without a tempo above 0 (a host without transport).
    void OnLengthChanged();
    // A tap at now (milliseconds of the system timer).
    void OnTap(uint32_t now);
    KButton* TapButton() const { return tap_; }
    // The "Sync" list of the note lengths, three a row (triplet, straight,
    // dotted); a choice there writes its duration.
    KItemList* SyncList() const { return sync_; }

private:
    void OnTapClicked(const KMouseEventArgs&);
    void OnSyncChanged(const KControlEventArgs&) { OnLengthChanged(); }

    KValueEntryField& field_;
    TempoSource tempo_;
    KValueList noteLength_;
    KValueLogDouble frequency_{1000.0, 20.0, 20000.0};
    uint32_t lastTap_ = 0;
    uint32_t firstTap_ = 0;
    int32_t tapCount_ = 0;
    KItemList* sync_ = nullptr;
    KButton* tap_ = nullptr;
};
