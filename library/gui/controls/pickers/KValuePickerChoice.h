#pragma once
// Which picker the value-entry dialog offers for a value: the piano frequency
// picker for frequency ranges that reach into 20 Hz .. 20 kHz, the note
// picker for note numbers, the tempo picker for times in milliseconds.
#include "core/text/strings/KString.h"

enum class KValuePickerKind { None, Frequency, Note, Tempo };

// A value whose range is minimum .. maximum in hertz.
KValuePickerKind PickerForFrequencyRange(double minimum, double maximum);
// A value known only by its display text, chosen by the unit after its last
// space (without regard to case): "ms" in a text longer than 3 characters
// gives the tempo picker; "kHz", or "Hz" after a number above 19, the
// frequency picker (with the range 20 .. 20000).
KValuePickerKind PickerForValueText(const KString& text);
