// The plug-in's MIDI processor: its own handling of each event first, then
// the route's controllers; notes and the sustain pedal through the
// arpeggiator while it is on.
#include "plugin/base/KPluginMIDIProcessor.h"

#include "core/errors/KGuard.h"

void KPluginMIDIProcessor::SendMIDIEvent(int32_t offset, const uint8_t* message) {
    sender_.SendMIDIEventOut(offset, message);
}

void KPluginMIDIProcessor::ProcessNote(KMIDINoteEvent& event) {
    KGuardedVoid("KAudioPlugin::ProcessNote", [&] {
        Hold hold(lock_);
        if (route_ != nullptr) route_->OnNote(event, GetPitchBend());
    });
}

void KPluginMIDIProcessor::ProcessNotePerform(KMIDINoteEvent& event, bool perform) {
    bool passThrough = false;
    KMIDIProcessorBase* arp = perform && route_ != nullptr ? route_->ArpeggiatorInput(passThrough) : nullptr;
    if (arp == nullptr) {
        KMIDIProcessorBase::ProcessNotePerform(event, perform);
        return;
    }
    if (passThrough) {
        // The plug-in's bookkeeping writes its counts into the record; the
        // arpeggiator keeps its own.
        KMIDINoteEvent own = event;
        KMIDIProcessorBase::ProcessNotePerform(own, perform);
    }
    arp->ProcessNotePerformCore(event, perform);
}

void KPluginMIDIProcessor::ProcessSustain(int32_t offset, double time, uint8_t channel, bool down, double value) {
    bool passThrough = false;
    KMIDIProcessorBase* arp = route_ != nullptr ? route_->ArpeggiatorInput(passThrough) : nullptr;
    if (arp == nullptr) {
        KMIDIProcessorBase::ProcessSustain(offset, time, channel, down, value);
        return;
    }
    if (passThrough) {
        KMIDIProcessorBase::ProcessSustain(offset, time, channel, down, value);
        arp->ProcessSustain(offset, time, channel, down, value);
        return;
    }
    KGuardedVoid("KMIDIProcessorBase::ProcessSustain", [&] {
        // The receivers hear only the arpeggiator's notes: for them the pedal
        // stays up, while the arpeggiator and the plug-in's own bookkeeping
        // follow it.
        DispatchSustain(offset, time, channel, false, value);
        arp->ProcessSustain(offset, time, channel, down, value);
        HandleSustain(offset, time, down);
    });
}

void KPluginMIDIProcessor::ProcessAftertouch(KMIDINoteEvent& event) {
    KGuardedVoid("KAudioPlugin::ProcessAftertouch", [&] {
        KMIDIProcessorBase::ProcessAftertouch(event);
        if (route_ != nullptr) route_->OnAftertouch(event);
    });
}

void KPluginMIDIProcessor::ProcessPitchBend(int32_t offset, double time, uint8_t channel, double value) {
    KGuardedVoid("KAudioPlugin::ProcessPitchBend", [&] {
        KMIDIProcessorBase::ProcessPitchBend(offset, time, channel, value);
        if (route_ != nullptr) route_->OnPitchBend(channel, GetPitchBend());
    });
}

bool KPluginMIDIProcessor::ProcessMIDIController(int32_t offset, double time, uint8_t channel, int8_t controller,
                                                 double value) {
    const bool handled = KMIDIProcessorBase::ProcessMIDIController(offset, time, channel, controller, value);
    if (route_ == nullptr) return handled;
    KGuardedVoid("KAudioPlugin::ProcessMIDIController", [&] { route_->OnController(channel, controller, value); });
    return true;
}
