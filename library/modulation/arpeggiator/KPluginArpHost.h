#pragma once
// The arpeggiator's way into a plug-in: a generated note goes to the
// plug-in's MIDI receivers and its own note bookkeeping (the processor's
// note pass with perform set), then out to the host as a three-byte note
// message at the note's offset.
#include "modulation/arpeggiator/KArpHost.h"

class KAudioPlugin;
class KPluginModulators;

class KPluginArpHost final : public KArpHost {
public:
    explicit KPluginArpHost(KAudioPlugin& plugin) : plugin_(plugin) {}

    void SendArpNote(const KMIDINoteEvent& event) override;
    void ResetMIDIState() override;
    // The plug-in's modulators (none: nothing restarts with the pattern).
    void SetModulators(KPluginModulators* modulators) { modulators_ = modulators; }
    void RestartArpModulators() override;

    // The host message of a note: status 0x90 / 0x80 + channel, note,
    // velocity x 127 to the nearest (ties to even); the fourth byte 0.
    static void NoteMessage(const KMIDINoteEvent& event, uint8_t (&message)[4]);

private:
    KAudioPlugin& plugin_;
    KPluginModulators* modulators_ = nullptr;
};
