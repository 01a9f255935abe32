#include "plugin/midi/KMIDIEventSink.h"

#include <algorithm>
#include <cmath>

void KMIDIEventSink::SendNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on) {
    const double v = std::clamp(std::nearbyint(velocity * 127.0), 0.0, 127.0);
    const uint8_t bytes[4] = {static_cast<uint8_t>((on ? 0x90 : 0x80) + (channel & 0x0F)),
                              static_cast<uint8_t>(note & 0x7F), static_cast<uint8_t>(v), 1};
    SendMIDIEvent(offset, bytes);
}
