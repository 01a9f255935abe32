#pragma once
// Small VST 2 records of the editor and the MIDI key names: the editor
// rectangle kEffEditGetRect hands out and the key-name query of
// kEffGetMidiKeyName.
#include <cstdint>

namespace vst2 {

struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

struct MidiKeyName {
    int32_t thisProgramIndex;
    int32_t thisKeyNumber;  // 0..127
    char keyName[64];       // kVstMaxNameLen
    int32_t reserved;
    int32_t flags;
};

}  // namespace vst2
