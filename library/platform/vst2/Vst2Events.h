#pragma once
// VST 2 event records: the generic 32-byte event, the MIDI event and the
// system-exclusive event, and the block of event pointers that travels with
// kEffProcessEvents and kAudioMasterProcessEvents.
#include <cstdint>

namespace vst2 {

// clang-format off
// VstEvent::type
inline constexpr int32_t kVstMidiType  = 1;
inline constexpr int32_t kVstSysExType = 6;
// VstMidiEvent::flags
inline constexpr int32_t kVstMidiEventIsRealtime = 1 << 0;
// clang-format on

// Common head of every event; byteSize counts the bytes after the first two fields.
struct VstEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;  // sample offset in the current block
    int32_t flags;
    char data[16];
};

struct VstMidiEvent {
    int32_t type;  // kVstMidiType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;       // kVstMidiEventIsRealtime
    int32_t noteLength;  // samples, 0 when unknown
    int32_t noteOffset;  // samples into the note
    char midiData[4];    // one to three MIDI bytes, the fourth 0
    char detune;         // cents, -64..63
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent {
    int32_t type;  // kVstSysExType
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t dumpBytes;
    intptr_t resvd1;
    char* sysexDump;
    intptr_t resvd2;
};

// A block of numEvents event pointers; the array is declared with two entries
// and allocated as long as needed.
struct VstEvents {
    int32_t numEvents;
    intptr_t reserved;
    VstEvent* events[2];
};

}  // namespace vst2
