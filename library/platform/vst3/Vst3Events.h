#pragma once
// VST 3 events: the 48-byte event record with its kinds and the event list
// the host passes in ProcessData.
#include "platform/vst3/Vst3Base.h"

namespace vst3 {

struct NoteOnEvent {
    int16_t channel;
    int16_t pitch;   // 0..127
    float tuning;    // cents
    float velocity;  // 0..1
    int32_t length;  // samples, 0 unknown
    int32_t noteId;  // -1 when not given
};

struct NoteOffEvent {
    int16_t channel;
    int16_t pitch;
    float velocity;
    int32_t noteId;
    float tuning;
};

struct DataEvent {
    uint32_t size;  // bytes
    uint32_t type;  // kMidiSysEx
    const uint8_t* bytes;
};

struct PolyPressureEvent {
    int16_t channel;
    int16_t pitch;
    float pressure;
    int32_t noteId;
};

struct NoteExpressionValueEvent {
    uint32_t typeId;
    int32_t noteId;
    double value;
};

struct NoteExpressionTextEvent {
    uint32_t typeId;
    int32_t noteId;
    uint32_t textLen;
    const TChar* text;
};

// A MIDI controller sent from the plug-in to the host (event type 65535).
struct LegacyMIDICCOutEvent {
    uint8_t controlNumber;  // 0..127, 128 channel pressure, 129 pitch bend
    int8_t channel;
    int8_t value;
    int8_t value2;
};

struct Event {
    int32_t busIndex;
    int32_t sampleOffset;
    TQuarterNotes ppqPosition;
    uint16_t flags;  // kIsLive
    uint16_t type;   // k...Event below
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        LegacyMIDICCOutEvent midiCCOut;
    };
};

// clang-format off
inline constexpr uint16_t kNoteOnEvent              = 0;
inline constexpr uint16_t kNoteOffEvent             = 1;
inline constexpr uint16_t kDataEvent                = 2;
inline constexpr uint16_t kPolyPressureEvent        = 3;
inline constexpr uint16_t kNoteExpressionValueEvent = 4;
inline constexpr uint16_t kNoteExpressionTextEvent  = 5;
inline constexpr uint16_t kChordEvent               = 6;
inline constexpr uint16_t kScaleEvent               = 7;
inline constexpr uint16_t kLegacyMIDICCOutEvent     = 65535;
// Event::flags
inline constexpr uint16_t kIsLive = 1 << 0;
// DataEvent::type
inline constexpr uint32_t kMidiSysEx = 0;
// LegacyMIDICCOutEvent::controlNumber beyond the 128 controllers
inline constexpr uint8_t kCtrlChannelPressure = 128;
inline constexpr uint8_t kCtrlPitchBend       = 129;
// clang-format on

class IEventList : public FUnknown {
public:
    virtual int32_t getEventCount() = 0;
    virtual tresult getEvent(int32_t index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;

    static constexpr Uid iid = MakeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);

protected:
    ~IEventList() = default;
};

}  // namespace vst3
