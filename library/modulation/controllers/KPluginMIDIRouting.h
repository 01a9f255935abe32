#pragma once
// KPluginMIDIRouting: the plug-in's MIDI road into its MIDI controllers, note
// controllers and arpeggiator. The plug-in's MIDI processor calls it after
// its own handling of each event; it hands the arpeggiator to the processor
// while the arpeggiator is on, and runs the arpeggiator once per processing
// block with the plug-in's transport and processing rate.
//
// Either part may be missing (nullptr). Everything runs on the audio thread
// inside the block and allocates nothing, except OnReset, which runs in the
// plug-in's set-up and reset.
#include "plugin/base/KPluginMIDIRoute.h"

class KArp;
class KAudioPlugin;
class KPluginControllers;

class KPluginMIDIRouting final : public KPluginMIDIRoute {
public:
    explicit KPluginMIDIRouting(KAudioPlugin& plugin) : plugin_(plugin) {}

    void SetControllers(KPluginControllers* controllers) { controllers_ = controllers; }
    void SetArpeggiator(KArp* arp) { arp_ = arp; }

    void OnController(int32_t channel, int32_t controller, double value) override;
    void OnAftertouch(const KMIDINoteEvent& event) override;
    void OnPitchBend(int32_t channel, double bend) override;
    void OnNote(const KMIDINoteEvent& event, double bend) override;
    // The arpeggiator while its Enabled is on; it passes the input through
    // when its Channel is not "Off".
    KMIDIProcessorBase* ArpeggiatorInput(bool& passThrough) override;
    void ProcessBlock(int32_t count) override;
    void OnReset(bool setup) override;

private:
    KAudioPlugin& plugin_;
    KPluginControllers* controllers_ = nullptr;
    KArp* arp_ = nullptr;
};
