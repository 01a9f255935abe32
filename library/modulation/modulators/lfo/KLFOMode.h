#pragma once
// The five ways a modulator produces its per-block value. The numbers are
// the stored "Mode" values.
#include <cstdint>

#include "dsp/dynamics/detector/KLevelDetectorSettings.h"  // KReleaseTimeMode: the detector's own list

enum class KLFOMode : int32_t {
    Shape = 0,       // the periodic shape alone
    Follower = 1,    // the level of the input or side-chain signal
    Envelope = 2,    // an ADSR started by notes or audio thresholds
    Randomizer = 3,  // smooth or stepped random values
    Pitch = 4,       // the detected pitch of the input
};

// How the follower maps its raw level to 0..1 (stored "FollowerMode").
enum class KFollowerMode : int32_t { Linear = 0, Squared = 1, Logarithmic = 2, Direct = 3 };

// The randomizer's ways of moving (stored "Mode" of its node).
enum class KRandomMode : int32_t { Smooth = 0, Steps = 1, ChangeOnNote = 2 };

// What a note-on or note-off does to the envelope (stored "ActionOn",
// "ActionOff"). The single forms count held notes: only the first note
// starts and only the last release stops.
enum class KEnvelopeAction : int32_t {
    StartSingle = 0,
    Start = 1,
    StartForced = 2,  // restarts from silence
    StartLegato = 3,  // only a note played over a held one starts
    StopSingle = 4,
    Stop = 5,
    Ignore = 6,
};

// What starts the envelope (the "Threshold" attribute of "AudioEnvelope").
enum class KEnvelopeTrigger : int32_t { MIDI = 0, Audio = 1 };

// Which transients the follower detects (stored "TransientMode").
enum class KTransientMode : int32_t { Enhanced = 0, Basic, EnhancedAttackOnly, BasicAttackOnly };
