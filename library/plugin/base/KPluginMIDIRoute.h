#pragma once
// What the plug-in's MIDI processor asks of the MIDI controllers and the
// arpeggiator, which live in a higher layer: each decoded event after the
// processor's own handling of it, the arpeggiator that takes the input notes
// and the sustain pedal while it is on, and the arpeggiator's step once per
// processing block.
//
// Everything but OnSetup runs on the audio thread inside the plug-in's block
// and must neither allocate nor wait; a route outlives its registration.
#include <cstdint>

#include "plugin/midi/KMIDINoteEvent.h"

class KMIDIProcessorBase;

class KPluginMIDIRoute {
public:
    // After the processor's own handling of each kind of event.
    virtual void OnController(int32_t channel, int32_t controller, double value) = 0;
    virtual void OnAftertouch(const KMIDINoteEvent& event) = 0;
    // bend -1 .. 1, already the processor's current pitch bend.
    virtual void OnPitchBend(int32_t channel, double bend) = 0;
    // Every note the plug-in's own bookkeeping passes on (input notes, the
    // pedal's releases, the arpeggiator's notes).
    virtual void OnNote(const KMIDINoteEvent& event, double bend) = 0;
    // The arpeggiator's MIDI part while it is on (nullptr otherwise);
    // passThrough: the input notes and the pedal reach the plug-in too.
    virtual KMIDIProcessorBase* ArpeggiatorInput(bool& passThrough) = 0;
    // Once per processing block of count samples, before its first event.
    virtual void ProcessBlock(int32_t count) = 0;
    // Set-up (setup true) and the reset of the plug-in's state: the run-time
    // MIDI state back to its start.
    virtual void OnReset(bool setup) = 0;

protected:
    ~KPluginMIDIRoute() = default;
};
