#pragma once
// A child processor's filter: before a parent forwards an event to the child
// that owns the filter, it asks the operation that guards that kind of event.
// Each answers true to let the event through. Not owned by the processor.
#include <cstdint>

struct KMIDINoteEvent;

class KMIDIFilter {
public:
    virtual bool AcceptNote(const KMIDINoteEvent& event, bool perform) = 0;
    virtual bool AcceptController(int32_t offset, double time, uint8_t channel, int8_t controller, double value) = 0;
    virtual bool AcceptSustain(int32_t offset, double time, uint8_t channel, bool down, double value) = 0;
    virtual bool AcceptSostenuto(int32_t offset, double time, uint8_t channel, bool down, double value) = 0;
    virtual bool AcceptMonoModeOn(int32_t offset, double time, uint8_t channel) = 0;
    virtual bool AcceptAftertouch(const KMIDINoteEvent& event) = 0;
    virtual bool AcceptProgramChange(int32_t offset, double time, uint8_t channel, uint8_t program) = 0;
    virtual bool AcceptVolume(int32_t offset, double time, uint8_t channel, double value) = 0;
    virtual bool AcceptPan(int32_t offset, double time, uint8_t channel, double value) = 0;
    virtual bool AcceptPitchBend(int32_t offset, double time, uint8_t channel, double value) = 0;

protected:
    KMIDIFilter() = default;
    ~KMIDIFilter() = default;
};
