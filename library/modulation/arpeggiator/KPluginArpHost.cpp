#include "modulation/arpeggiator/KPluginArpHost.h"

#include <algorithm>
#include <cmath>

#include "modulation/modulators/KPluginModulators.h"
#include "plugin/base/KAudioPlugin.h"

void KPluginArpHost::NoteMessage(const KMIDINoteEvent& event, uint8_t (&message)[4]) {
    const bool on = event.kind == KMIDINoteEvent::kNoteOn;
    message[0] = static_cast<uint8_t>((on ? 0x90 : 0x80) + (event.channel & 15));
    message[1] = static_cast<uint8_t>(event.note & 127);
    const double velocity = std::clamp(event.velocity, 0.0, 1.0) * 127.0;
    message[2] = static_cast<uint8_t>(std::lrint(std::isnan(velocity) ? 0.0 : velocity));
    message[3] = 0;
}

void KPluginArpHost::SendArpNote(const KMIDINoteEvent& event) {
    KMIDINoteEvent copy = event;
    // The plug-in's receivers and its own bookkeeping, not its input road:
    // that would hand the note back to the arpeggiator.
    plugin_.MIDIProcessor().KMIDIProcessorBase::ProcessNotePerform(copy, true);
    uint8_t message[4];
    NoteMessage(event, message);
    plugin_.SendMIDIEvent(event.offset, message);
}

void KPluginArpHost::ResetMIDIState() { plugin_.MIDIProcessor().ResetAll(); }

void KPluginArpHost::RestartArpModulators() {
    if (modulators_ != nullptr) modulators_->RestartWithPattern();
}
