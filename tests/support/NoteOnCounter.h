#pragma once
// A MIDI processor child that counts the note-ons it receives into a counter
// its test plug-in owns.
#include "plugin/midi/KMIDIProcessorBase.h"

#include <cstdint>

namespace testsupport {

struct NoteOnCounter : KMIDIProcessorBase {
    explicit NoteOnCounter(int32_t& counter) : count(&counter) {}
    void ProcessNote(KMIDINoteEvent& event) override {
        if (event.kind == KMIDINoteEvent::kNoteOn) ++*count;
    }
    int32_t* count;
};

}  // namespace testsupport
