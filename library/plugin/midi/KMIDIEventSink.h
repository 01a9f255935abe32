#pragma once
// The one-operation sink through which a plug-in sends MIDI to its host.
#include <cstdint>

class KMIDIEventSink {
public:
    // Four message bytes at a sample offset of the current sub-block. Does
    // nothing here.
    virtual void SendMIDIEvent(int32_t, const uint8_t*) {}

    // A note message: 0x80/0x90 + channel, the note, the velocity x 127 rounded
    // to nearest (ties to even), and 1.
    void SendNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on);

protected:
    KMIDIEventSink() = default;
    ~KMIDIEventSink() = default;
    KMIDIEventSink(const KMIDIEventSink&) = default;
    KMIDIEventSink& operator=(const KMIDIEventSink&) = default;
};
