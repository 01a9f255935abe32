#pragma once
// The musical lengths an ADSR rounds its stage times to, and the note
// lengths of its synchronised tremolo.
#include <cstdint>

// The stage sync modes: 0 off, 1 powers of two of a beat, 2..4 with the
// triplets of a whole, half or quarter note below it, 5..7 whole multiples
// of a sixteenth, an eighth or a quarter note.
constexpr int32_t kADSRStageSyncCount = 8;
// "Off" and twelve note lengths from 32 wholes to a sixty-fourth, each also as a triplet.
constexpr int32_t kADSRTremoloSyncCount = 25;

extern const char* const kADSRStageSyncNames[kADSRStageSyncCount];
extern const char* const kADSRTremoloSyncNames[kADSRTremoloSyncCount];

// The synced length of a stage time t (seconds) at tempo (beats per
// minute). Only a tempo above 0 synchronises (a tempo of 0 or less, the
// hosts' "free" -1 among them, leaves t), and 0 stays 0. The searches over
// powers of two are bounded, so no input makes them run away.
double ADSRSyncedLength(double t, int32_t stageSync, double tempo);

// Tremolo cycles per sample for a tremolo sync index 1..24 (24 = "1/64 T").
double ADSRTremoloSyncedStep(int32_t tremoloSync, double tempo, double sampleRate);
