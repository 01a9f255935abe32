#pragma once
// The MIDI processor a plug-in carries: it decodes raw channel messages into
// calls on the processor interface (14-bit controller pairs and bank numbers
// included), keeps the transport record and processing rate that give each
// event its musical time, and is the sink through which the plug-in sends
// MIDI back to its host (the base sink drops events).
#include "plugin/host/KTransportInfo.h"
#include "plugin/midi/KMIDIEventSink.h"
#include "plugin/midi/KMIDIProcessorBase.h"

#include <cstdint>

class KMIDIProcessor : public KMIDIProcessorBase, public KMIDIEventSink {
public:
    KMIDIProcessor();

    // Decodes one message (four bytes; data bytes are taken as 7 bits) at a
    // sample offset of the current sub-block. True for notes, pressure, pitch
    // bend and the controllers someone acted on; false for program changes,
    // system and running-status bytes.
    bool ProcessMIDIEvent(int32_t offset, const uint8_t* message);

    KTransportInfo& Transport() { return transport_; }
    const KTransportInfo& Transport() const { return transport_; }
    double GetSampleRate() const { return sampleRate_; }
    void SetSampleRate(double rate) { sampleRate_ = rate; }

private:
    KTransportInfo transport_;
    double sampleRate_ = 48000.0;
};
