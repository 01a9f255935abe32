#pragma once
// The settings that let incoming notes restart something periodic (a
// modulator's cycle): which note-ons or note-offs trigger, within which
// channel, note and velocity limits, the restart phase and the single-shot
// run. A MIDI processor named "MIDI reset - (Re)Trigger"; the owner supplies
// the restart itself (Retrigger) and stores the settings through Store.
#include "plugin/midi/KMIDIProcessorBase.h"

#include <cstdint>

class KXmlNode;
struct KStoreContext;

// The stored settings, with their defaults.
struct KRetriggerSettings {
    bool noteOn = true;
    bool noteOnOnlyFirst = false;
    bool noteOff = false;
    bool noteOffOnlyLast = false;
    double minVelocity = 0.0;
    double maxVelocity = 1.0;
    int32_t minNote = 0;
    int32_t maxNote = 127;
    int32_t channel = 0;  // 0 = any, 1..16 = that channel only
    double phase = 0.0;
    bool enabled = false;
    bool singleShot = false;
    bool singleShotReset = true;
};

class KMIDIRetrigger : public KMIDIProcessorBase {
public:
    KMIDIRetrigger();

    // The trigger decision for a note event whose counts the bookkeeping has
    // filled in; calls Retrigger when every test passes.
    void ProcessNote(KMIDINoteEvent& event) override;
    // The owner's restart action.
    virtual void Retrigger() = 0;

    // Where a single-shot run ends: 1.0 with "SingleShotReset", else 8191/8192.
    double GetSingleShotEnd() const { return settings_.singleShotReset ? 1.0 : 8191.0 / 8192.0; }
    // Writes the settings that differ from their defaults as attributes, or
    // reads them back (a missing attribute gives the default).
    void Store(KXmlNode& node, const KStoreContext& context);

    KRetriggerSettings& Settings() { return settings_; }
    const KRetriggerSettings& Settings() const { return settings_; }

private:
    KRetriggerSettings settings_;
};
