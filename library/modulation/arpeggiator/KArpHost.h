#pragma once
// What the arpeggiator asks of the plug-in that owns it: the road of one
// generated note (the plug-in's MIDI receivers, its own note handling and the
// host's MIDI output, in that order), the reset of the plug-in's MIDI state
// when the arpeggiator is switched, and the reset of the modulators that
// restart with the pattern. All of it runs on the audio thread inside the
// block, except ResetMIDIState (whatever thread switches Enabled).
#include "plugin/midi/KMIDINoteEvent.h"

class KArpHost {
public:
    virtual void SendArpNote(const KMIDINoteEvent& event) = 0;
    virtual void ResetMIDIState() = 0;
    // The pattern is at its first step: modulators that follow it restart.
    virtual void RestartArpModulators() {}

protected:
    ~KArpHost() = default;
};
