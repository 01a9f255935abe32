// The module slot's MIDI filter: the container's MIDI reaches a module only
// through these hooks, which apply the note triggers, the pedal and
// controller triggers and the trigger probability.
#include "platform/system/MillisecondClock.h"
#include "plugin/modular/KModularModuleSlot.h"

#include <cmath>

void KModularModuleSlot::ConnectMIDI(KNoteTriggerMemory& memory) {
    triggerMemory_ = &memory;
    lastSustain_ = false;
    lastController_ = false;
    KMIDIProcessor& midi = Module().MIDIProcessor();
    midi.SetFilter(this);
    midi.SetChannelMask(midiChannel_ == 0 ? 0xFFFFFFFFu : 1u << (midiChannel_ - 1));
    midi.SetNoteRange(static_cast<uint8_t>(noteMin_), static_cast<uint8_t>(noteMax_));
}

bool KModularModuleSlot::AcceptNote(const KMIDINoteEvent& event, bool) {
    if (triggerMemory_ == nullptr) return true;
    const Triggers& t = triggers_;
    const KNoteTriggerSettings settings{t.noteOn,       t.noteOff,          t.probability,
                                        t.velocityRate, t.velocityOverride, t.velocitySource};
    KNoteTriggerResult result =
        EvaluateNoteTrigger(settings, *triggerMemory_, event, platform::TimeGetTime(), &DrawTriggerRandom);
    switch (result.action) {
    case KNoteTriggerAction::Pass: return true;
    case KNoteTriggerAction::Withhold: return false;
    case KNoteTriggerAction::Trigger: break;
    }
    Module().MIDIProcessor().ProcessNotePerform(result.noteOn, true);
    // Its note-off one second of the module's rate later.
    Module().ScheduleMIDIEvent(static_cast<int32_t>(std::lrint(Module().GetHostSampleRate())), result.noteOff);
    return false;
}

void KModularModuleSlot::PlayTriggerNote(int32_t offset, double time, uint8_t channel, bool on) {
    KMIDINoteEvent event;
    event.offset = offset;
    event.time = time;
    event.channel = static_cast<int8_t>(channel & 15);
    event.note = 60;
    event.kind = on ? KMIDINoteEvent::kNoteOn : KMIDINoteEvent::kNoteOff;
    event.velocity = 1.0;
    Module().MIDIProcessor().ProcessNotePerform(event, true);
}

bool KModularModuleSlot::AcceptController(int32_t offset, double time, uint8_t channel, int8_t controller,
                                          double value) {
    if (controller != triggers_.controller) return true;
    const bool on = value >= 0.5;
    if (on == lastController_) return true;
    lastController_ = on;
    if (triggers_.controllerOn) PlayTriggerNote(offset, time, channel, on);
    if (triggers_.controllerOff) PlayTriggerNote(offset, time, channel, !on);
    return true;
}

bool KModularModuleSlot::AcceptSustain(int32_t offset, double time, uint8_t channel, bool down, double) {
    if (down == lastSustain_) return true;
    lastSustain_ = down;
    if (triggers_.sustainOn) PlayTriggerNote(offset, time, channel, down);
    if (triggers_.sustainOff) PlayTriggerNote(offset, time, channel, !down);
    return true;
}
