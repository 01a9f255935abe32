#pragma once
// The MIDI processor a plug-in carries: events it sends go to the plug-in's
// host link at the current sub-block's position. With a route set, every
// decoded event also drives the plug-in's MIDI controllers, and while the
// arpeggiator is on the input notes and the sustain pedal go to it (and to
// the plug-in as well when the arpeggiator passes its input through).
#include "plugin/base/KPluginMIDIRoute.h"
#include "plugin/midi/KMIDIProcessor.h"

// Where the processor's own events go: the plug-in, which sends them at the
// current sub-block's position.
class KMIDIEventSender {
public:
    virtual void SendMIDIEventOut(int32_t offset, const uint8_t* message) = 0;

protected:
    ~KMIDIEventSender() = default;
};

class KPluginMIDIProcessor final : public KMIDIProcessor {
public:
    explicit KPluginMIDIProcessor(KMIDIEventSender& sender) : sender_(sender) {}
    void SendMIDIEvent(int32_t offset, const uint8_t* message) override;

    void SetRoute(KPluginMIDIRoute* route) { route_ = route; }
    KPluginMIDIRoute* GetRoute() const { return route_; }

    void ProcessNote(KMIDINoteEvent& event) override;
    void ProcessNotePerform(KMIDINoteEvent& event, bool perform) override;
    void ProcessSustain(int32_t offset, double time, uint8_t channel, bool down, double value) override;
    void ProcessAftertouch(KMIDINoteEvent& event) override;
    void ProcessPitchBend(int32_t offset, double time, uint8_t channel, double value) override;
    // True with a route in every case (the controllers may have acted on it).
    bool ProcessMIDIController(int32_t offset, double time, uint8_t channel, int8_t controller, double value) override;

private:
    KMIDIEventSender& sender_;
    KPluginMIDIRoute* route_ = nullptr;
};
