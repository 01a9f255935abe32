#pragma once
// The decision a module slot's note triggers make about one note event:
// let it through, withhold it, or turn a note-off into a triggered note
// (a note-on now and its note-off one second later). The per-note memory of
// note-on velocities and times is the container's, shared by its slots.
#include "plugin/midi/KMIDINoteEvent.h"

#include <cstdint>

struct KNoteTriggerSettings {
    bool noteOn = true;
    bool noteOff = false;
    double probability = 1.0;
    double velocityRate = -0.1;
    bool velocityOverride = false;
    int32_t velocitySource = 0;  // 0 note-on velocity, 1 constant, 2 length
};

struct KNoteTriggerMemory {
    float noteOnVelocity[128] = {};
    uint32_t noteOnTime[128] = {};
};

enum class KNoteTriggerAction { Pass, Withhold, Trigger };

struct KNoteTriggerResult {
    KNoteTriggerAction action = KNoteTriggerAction::Pass;
    KMIDINoteEvent noteOn;    // with Trigger: the note to play at once
    uint8_t noteOff[4] = {};  // with Trigger: its note-off message, due one second later
};

// draw: the next value of the random generator in 0 .. 1, asked for only
// when the probability is below 1. Note-offs are never withheld by chance (a
// withheld note-off would leave its note sounding), and a note outside
// 0 .. 127 passes untouched.
KNoteTriggerResult EvaluateNoteTrigger(const KNoteTriggerSettings& settings, KNoteTriggerMemory& memory,
                                       const KMIDINoteEvent& event, uint32_t nowMs, double (*draw)());

// The program-wide 48-bit linear congruential generator: seed = seed x
// 25214903917 + 11 modulo 2^48; values in 0 .. 1.
double DrawTriggerRandom();
void SeedTriggerRandom(uint64_t seed);
