#pragma once
// The note record that MIDI processors hand to their note operations and to
// ProcessAftertouch. The sender fills offset, time, channel, note, kind and
// velocity and leaves the counts and the held flag at 0; the note
// bookkeeping fills those in.
#include <cstdint>

struct KMIDINoteEvent {
    static constexpr uint8_t kNoteOff = 0;
    static constexpr uint8_t kNoteOn = 1;
    static constexpr uint8_t kPressure = 2;
    // The note of channel pressure: every note of the channel.
    static constexpr int8_t kAllNotes = -1;

    int32_t offset = 0;  // sample offset within the current block
    double time = 0.0;   // quarter notes
    int8_t channel = 0;  // 0 .. 15
    int8_t note = 0;     // 0 .. 127, or kAllNotes
    uint8_t kind = kNoteOff;
    double velocity = 0.0;     // 0 .. 1
    int32_t noteCount = 0;     // instances of this note sounding after the event
    int32_t channelCount = 0;  // notes sounding on the channel after the event
    uint8_t held = 0;          // the sustain or sostenuto pedal keeps the note
};
