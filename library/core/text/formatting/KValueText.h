#pragma once
// Value texts: times, levels, frequencies, pitches, panorama and phase in the
// framework's one wording. Each routine picks its decimals by magnitude so a
// text keeps about three significant digits. Pure functions; they allocate
// only for texts of 60 characters or more (i.e. practically never), but are
// not meant for the audio thread.
#include "core/text/strings/KString.h"

#include <cstdint>

// Seconds as milliseconds: "250 ms", "2.5 ms", "0.025 ms", "0 ms".
KString FormatTimeMs(double seconds);
// Whole milliseconds for time axes: "0 s", "2 s", "1,5", "1,005", or with
// preferMilliseconds and a fraction "1500ms". Meant for n >= 0.
KString FormatSeconds(int32_t milliseconds, bool preferMilliseconds);
// A fraction as percent: "50.0%", "0.50%"; the signed form "+50.0%".
KString FormatPercent(double fraction);
KString FormatSignedPercent(double fraction);
// Linear amplitude in decibels: "-6.02 dB", "-40.0 dB", "silence" (below
// 1e-10, negative or not a number); the bare value uses "-inf".
KString FormatAmplitudeDb(double amplitude);
KString FormatAmplitudeDbValue(double amplitude);
// "0.5000 Hz", "5.000 Hz", "50.00 Hz", "440.0 Hz", "1000 Hz", "12.3 kHz".
KString FormatFrequency(double hz);
// The number of a frequency text, times 1000 when it contains "kHz" (any case).
double ParseFrequency(const KString& text);
// MIDI note 0-127: "C-1" ... "C4", "A4" ... "G9".
KString FormatNoteName(int32_t note);
// Nearest note of a frequency ("A4"), its deviation ("+20 cents") and both
// ("A4 (+20 cents)"); the empty text for frequencies of 0 or less.
KString FormatFrequencyAsNote(double hz);
KString FormatFrequencyCents(double hz);
KString FormatFrequencyAsNoteCents(double hz);
// Panorama -1 (left) to 1 (right): "center", "50% right", "100% left".
KString FormatPan(double pan);
// Phase as a fraction of a cycle: "90° (25.0%)", "0° (0%)".
KString FormatPhase(double cycles);

// The value kinds that parameter displays name.
enum class KValueKind : int32_t {
    Plain = 0,         // "" : KString::FromDouble with the display's decimals
    Percents = 1,      // "percents"
    Volume = 2,        // "volume"
    Panorama = 3,      // "panorama"
    Time = 4,          // "time"
    Phase = 5,         // "phase"
    Frequency = 6,     // "frequency"
    Note = 7,          // "note"
    Cents = 8,         // "cents"
    NoteAndCents = 9,  // "noteandcents"
};

// The kind of a name (ASCII letters without regard to case); Plain for the
// empty or an unknown name.
KValueKind ValueKindFromName(const KString& name);
KString ValueKindName(KValueKind kind);
// Formats by kind; the pitch kinds take the value as at least 1.
KString FormatValueOfKind(KValueKind kind, double value, int decimals);
