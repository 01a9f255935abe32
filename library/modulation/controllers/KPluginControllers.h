#pragma once
// KPluginControllers: a plug-in's MIDI controllers and note controllers with
// their switches and run-time MIDI state: the stored form of both lists, the
// host rows of their parameters, and how incoming control changes,
// aftertouch, pitch bend and notes move the controllers' targets.
//
// The record count is fixed at construction. The Process operations run on
// the audio thread inside the plug-in's block and allocate nothing; they
// change targets only through the host table's parameters and the plug-in's
// ApplyControllerValue, SetParameterValue and ScheduleMIDIEvent.
#include <cstdint>
#include <memory>
#include <vector>

#include "modulation/controllers/KMIDIController.h"
#include "modulation/controllers/KNoteController.h"
#include "plugin/midi/KMIDINoteEvent.h"

class KAudioPlugin;
class KXmlNode;
struct KStoreContext;

class KPluginControllers {
public:
    static constexpr int32_t kMainControllers = 16;
    static constexpr int32_t kHostRecords = 32;
    // Where the release of a trigger is scheduled, in samples.
    static constexpr int32_t kTriggerReleaseOffset = 1024;

    KPluginControllers(KAudioPlugin& owner, int32_t count);

    // The controllers' attributes and children of the plug-in's own node.
    // fromPresetFile: the tree is a preset file (DoNotLoadFromPresets applies).
    void Store(KXmlNode& node, const KStoreContext& context, bool fromPresetFile);
    // Before a tree is read: the records that the read replaces are reset.
    void PrepareLoad(bool fromPresetFile);
    // Set-up: no current channel, no held notes.
    void Setup();
    // Rows "MIDI controllers - 1 Enabled" ... for the first 32 of each list.
    void RegisterHostParameters();

    void ProcessMIDIController(int32_t channel, int32_t controller, double value);
    void ProcessAftertouch(const KMIDINoteEvent& event);
    // bend -1 .. 1, as the plug-in's processor now keeps it.
    void ProcessPitchBend(int32_t channel, double bend);
    void ProcessNote(const KMIDINoteEvent& event, double currentBend);
    // One controller's new target value from x (0 .. 1) of source number n.
    void ApplyMIDIController(KMIDIController& c, double x, int32_t channel, int32_t source);

    int32_t ControllerCount() const { return static_cast<int32_t>(controllers_.size()); }
    int32_t NoteControllerCount() const { return static_cast<int32_t>(noteControllers_.size()); }
    KMIDIController& Controller(int32_t i) { return *controllers_[static_cast<std::size_t>(i)]; }
    KNoteController& NoteController(int32_t i) { return *noteControllers_[static_cast<std::size_t>(i)]; }

    int32_t GetCurrentChannel() const { return currentChannel_; }
    int32_t GetHeldNotes() const { return heldNotes_; }
    // The plug-in's sixteen "Main" slots (its global settings "MC1".."MC16").
    int32_t (&MainTable())[kMainControllers];

    bool controllersEnabled = true;
    bool noteControllersEnabled = false;
    bool doNotLoadFromPresets = false;
    bool singleChannel = true;

private:
    bool AcceptsChannel(int32_t recordChannel, int32_t channel) const;
    // The target's parameter, or nullptr for a row outside the host table.
    KParameter* Target(int32_t row) const;
    // The road of a note controller's value: interpolated, set, reported.
    void ApplyNoteValue(int32_t row, double value);
    void ApplyDirectly(int32_t row, KParameter& target, double value);

    KAudioPlugin& owner_;
    std::vector<std::unique_ptr<KMIDIController>> controllers_;
    std::vector<std::unique_ptr<KNoteController>> noteControllers_;
    int32_t currentChannel_ = -1;
    int32_t heldNotes_ = 0;
    int32_t lastNote_ = 0;
};
