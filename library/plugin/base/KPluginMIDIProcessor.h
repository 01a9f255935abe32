#pragma once
// The MIDI processor a plug-in carries: events it sends go to the plug-in's
// host link at the current sub-block's position.
#include "plugin/midi/KMIDIProcessor.h"

class KAudioPlugin;

class KPluginMIDIProcessor final : public KMIDIProcessor {
public:
    explicit KPluginMIDIProcessor(KAudioPlugin& plugin) : plugin_(plugin) {}
    void SendMIDIEvent(int32_t offset, const uint8_t* message) override;

private:
    KAudioPlugin& plugin_;
};
