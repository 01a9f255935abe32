#include "plugin/midi/KMIDIProcessor.h"

#include "core/errors/KGuard.h"
#include "plugin/midi/KMIDIEventSink.h"

#include <algorithm>
#include <cmath>

// The sink through which a plug-in sends MIDI to its host.
void KMIDIEventSink::SendNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on) {
    const double v = std::clamp(std::nearbyint(velocity * 127.0), 0.0, 127.0);
    const uint8_t bytes[4] = {static_cast<uint8_t>((on ? 0x90 : 0x80) + (channel & 0x0F)),
                              static_cast<uint8_t>(note & 0x7F), static_cast<uint8_t>(v), 1};
    SendMIDIEvent(offset, bytes);
}

KMIDIProcessor::KMIDIProcessor() {
    transport_.tempo = 120.0;
    transport_.position = 0.0;
    transport_.barStart = 0.0;
    transport_.samplePosition = -1;
    transport_.numerator = 4;
    transport_.denominator = 4;
    transport_.loopStart = -1.0;
    transport_.loopEnd = -1.0;
    transport_.flags = 0;
}

bool KMIDIProcessor::ProcessMIDIEvent(int32_t offset, const uint8_t* message) {
    bool result = false;
    KGuardedVoid("KMIDIProcessor::ProcessMIDIEvent", [&] {
        Hold hold(lock_);
        const uint8_t status = message[0];
        if (status < 0x80 || status >= 0xF0) return;
        const uint8_t channel = status & 0x0F;
        // A data byte is seven bits; a stray byte of 0x80 or more (a status
        // where data belongs) must not become a negative controller or a
        // bend outside -1 .. 1.
        const int32_t b1 = message[1] & 0x7F;
        const int32_t b2 = message[2] & 0x7F;
        const double time = transport_.position + offset * transport_.tempo / (60.0 * sampleRate_);
        switch (status & 0xF0) {
        case 0x80:
        case 0x90: {
            KMIDINoteEvent event;
            event.offset = offset;
            event.time = time;
            event.channel = static_cast<int8_t>(channel);
            event.note = static_cast<int8_t>(b1);
            event.velocity = b2 / 127.0;
            event.kind = ((status & 0xF0) == 0x90 && b2 != 0) ? KMIDINoteEvent::kNoteOn : KMIDINoteEvent::kNoteOff;
            ProcessNotePerform(event, true);
            result = true;
            break;
        }
        case 0xA0:
        case 0xD0: {
            const bool poly = (status & 0xF0) == 0xA0;
            const int32_t v = poly ? b2 : b1;
            KMIDINoteEvent event;
            event.offset = offset;
            event.time = time;
            event.channel = static_cast<int8_t>(channel);
            event.note = poly ? static_cast<int8_t>(b1) : KMIDINoteEvent::kAllNotes;
            event.kind = KMIDINoteEvent::kPressure;
            event.velocity = v == 0 ? 0.0 : (v - 1) / 127.0;
            ProcessAftertouch(event);
            result = true;
            break;
        }
        case 0xE0:
            ProcessPitchBend(offset, time, channel, (b2 * 128 + b1 - 8192) / 8192.0);
            result = true;
            break;
        case 0xC0: ProcessProgramChange(offset, time, channel, static_cast<uint8_t>(b1)); break;
        case 0xB0: {
            int32_t controller = b1;
            double value;
            int32_t bank;
            if (controller >= 32 && controller <= 63 && controller - 32 == pendingController_) {
                const int32_t w = pendingValue_ * 128 + b2;
                value = (std::max(w, 1) - 1) / 16382.0;
                pendingController_ = kNoPendingController;
                controller -= 32;
                bank = w;
            } else {
                value = (std::max(b2, 1) - 1) / 126.0;
                if (controller <= 31) {
                    pendingController_ = static_cast<uint8_t>(controller);
                    pendingValue_ = static_cast<uint8_t>(b2);
                }
                bank = b2;
            }
            if (controller == 0) SetBank(channel, bank);
            result = ProcessMIDIController(offset, time, channel, static_cast<int8_t>(controller), value);
            break;
        }
        default: break;
        }
    });
    return result;
}
