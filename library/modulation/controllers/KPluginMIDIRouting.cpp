#include "modulation/controllers/KPluginMIDIRouting.h"

#include "core/errors/KGuard.h"
#include "modulation/arpeggiator/KArp.h"
#include "modulation/controllers/KPluginControllers.h"
#include "plugin/base/KAudioPlugin.h"

void KPluginMIDIRouting::OnController(int32_t channel, int32_t controller, double value) {
    if (controllers_ != nullptr) controllers_->ProcessMIDIController(channel, controller, value);
}

void KPluginMIDIRouting::OnAftertouch(const KMIDINoteEvent& event) {
    if (controllers_ != nullptr) controllers_->ProcessAftertouch(event);
}

void KPluginMIDIRouting::OnPitchBend(int32_t channel, double bend) {
    if (controllers_ != nullptr) controllers_->ProcessPitchBend(channel, bend);
}

void KPluginMIDIRouting::OnNote(const KMIDINoteEvent& event, double bend) {
    if (controllers_ != nullptr) controllers_->ProcessNote(event, bend);
}

KMIDIProcessorBase* KPluginMIDIRouting::ArpeggiatorInput(bool& passThrough) {
    passThrough = false;
    if (arp_ == nullptr || !arp_->Enabled().Get()) return nullptr;
    passThrough = arp_->Channel().Value().Get() > 0;
    return arp_;
}

void KPluginMIDIRouting::ProcessBlock(int32_t count) {
    // Off (as in most plug-ins' every block), the arpeggiator's block is its
    // first test alone: it is asked here, before the transport is gathered
    // for it and the guarded call is made.
    if (arp_ == nullptr || !arp_->Enabled().Get()) return;
    const KTransportInfo& t = plugin_.Frame().GetTransport();
    KArpTransport transport;
    transport.tempo = t.tempo;
    transport.position = t.position;
    transport.playing = (t.flags & KTransportInfo::kPlaying) != 0;
    transport.sampleRate = plugin_.GetProcessingRate();
    // What was sent stays sent; the pending note-offs keep their places.
    KGuardedVoid("KArp::Process", [&] { arp_->Process(count, transport); });
}

void KPluginMIDIRouting::OnReset(bool setup) {
    if (setup && controllers_ != nullptr) controllers_->Setup();
    if (arp_ != nullptr) arp_->Reset();
}
