#pragma once
// One module of the modular container: the module slot (the module, its
// names, "Enabled", the meters and "PluginSettings") with the routing over
// the grid's columns, the switches processing reads (mute, skip while
// bypassed), the latency the last graph build found, the MIDI filter and
// triggers, the banks; and the slot's persistent state with its store.
#include "io/xml/KXmlNode.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/containers/KModuleSlot.h"
#include "plugin/midi/KMIDIFilter.h"
#include "plugin/modular/KModuleRouting.h"
#include "plugin/modular/KModuleTypeRegistry.h"
#include "plugin/modular/KNoteTrigger.h"
#include "plugin/modular/KStorageNodeArray.h"
#include "plugin/parameters/kinds/KParameterOneBased.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

class KAudioPluginWithFX;

// What a slot asks of the modular container that holds it: the column count
// its routing is sized to, and a graph rebuilt after "Enabled" changed.
class KModularSlotOwner {
public:
    virtual int32_t SlotColumnCount() const = 0;
    virtual void SlotEnabledChanged() = 0;

protected:
    ~KModularSlotOwner() = default;
};

class KModularModuleSlot : public KModuleSlot, private KMIDIFilter {
public:
    static constexpr int32_t kMaxBanks = 64;
    static constexpr int32_t kFeedbackChannels = KFeedbackChannel::kCount;

    // Adopts the module into the container (its routing sized to the
    // container's columns); the container appends the slot. "Enabled"'s
    // deferred change rebuilds the container's graph (the caller of
    // SetEnabled rebuilds itself).
    // plugin: never null. type: the registry row it was made from (the
    // instance name given by the container), or none.
    KModularModuleSlot(KAudioPluginWithFX& owner, KModularSlotOwner& graph, std::unique_ptr<KAudioPlugin> plugin,
                       int32_t inputMode, int32_t outputMode, const KModuleType* type = nullptr,
                       const KString& instanceName = KString());
    ~KModularModuleSlot() override;
    KModularModuleSlot(const KModularModuleSlot&) = delete;
    KModularModuleSlot& operator=(const KModularModuleSlot&) = delete;

    KModuleRouting& Routing() { return routing_; }

    // The meters (when the container keeps them), then "Enabled" and
    // "Bank", each behind the prefix, in the container's table.
    void AddHostParameters(KAudioPlugin& container, const KString& prefix) override;
    // The base's renaming, then the container's editor set up again.
    void Rename(const KString& name) override;
    // The base's answer, and "Enabled" on.
    bool IsRunnable() const override { return KModuleSlot::IsRunnable() && IsEnabled(); }
    bool IsMuted() const { return mute_; }
    void SetMuted(bool on) { mute_ = on; }
    bool SkipsWhileBypassed() const { return bypassSkip_; }
    void SetSkipWhileBypassed(bool on) { bypassSkip_ = on; }
    int32_t GetLatency() const { return latency_; }
    void SetLatency(int32_t samples) { latency_ = samples; }

    int32_t GetMIDIChannel() const { return midiChannel_; }
    // 0 (every channel) .. 16; other values are clamped.
    void SetMIDIChannel(int32_t channel) { midiChannel_ = std::clamp(channel, 0, 16); }
    // Channel 0 takes every channel, 1 .. 16 that channel only (index channel - 1).
    bool AcceptsChannel(int32_t channelIndex) const;
    int32_t GetNoteMin() const { return noteMin_; }
    int32_t GetNoteMax() const { return noteMax_; }
    // The note-layer zone: which sustain state it takes notes in and its
    // velocity range on the 0 .. 127 scale.
    struct Zone {
        bool pedalDown = true;
        bool pedalUp = true;
        int32_t velocityMin = 0;
        int32_t velocityMax = 127;
    };
    Zone& GetZone() { return zone_; }
    const Zone& GetZone() const { return zone_; }
    // Whether a run for the note may include this module; sustainDown: the
    // container's pedal state.
    bool AcceptsNote(int32_t note, int32_t channelIndex, double velocity, bool sustainDown) const;
    int32_t GetFeedbackChannel() const { return feedbackChannel_; }
    // -1 (none) .. 15; other values become -1.
    void SetFeedbackChannel(int32_t channel) {
        feedbackChannel_ = channel >= -1 && channel < kFeedbackChannels ? channel : -1;
    }
    double GetFeedbackGain() const { return feedbackGain_; }
    void SetFeedbackGain(double gain) { feedbackGain_ = gain; }
    // The note triggers a module's MIDI passes through (see the store).
    struct Triggers {
        bool noteOn = true;
        bool noteOff = false;
        bool sustainOn = false;
        bool sustainOff = false;
        bool controllerOn = false;
        bool controllerOff = false;
        int32_t controller = 66;
        double probability = 1.0;
        double velocityRate = -0.1;  // per second of held time, for the "Length" source
        bool velocityOverride = false;
        int32_t velocitySource = 0;  // 0 note-on velocity, 1 constant, 2 length
    };
    Triggers& GetTriggers() { return triggers_; }
    bool TakesMIDI() const { return midiInput_; }
    void SetTakesMIDI(bool on) { midiInput_ = on; }
    // Puts the slot's MIDI filter into the module's MIDI processor (channel,
    // note range and the trigger hooks); memory: the container's note-on
    // velocities and times, shared by its slots. Forgets the hooks' last
    // pedal and controller states.
    void ConnectMIDI(KNoteTriggerMemory& memory);
    // --- banks: complete sets of the module's settings, one of them current.
    int32_t GetBankCount() const { return bankCount_; }
    // 1 .. kMaxBanks; the bank elements follow at the next UpdateBanks.
    void SetBankCount(int32_t count) { bankCount_ = std::clamp(count, 1, kMaxBanks); }
    int32_t GetCurrentBank() const { return currentBank_; }
    int32_t GetStoredBankCount() const { return banks_.Count(); }
    KXmlNode& GetBank(int32_t i) { return banks_[i]; }
    // The selector the host may automate ("Bank", 0 .. max(count, 2) - 1,
    // shown from 1);
    // its deferred change switches the bank.
    KParameterOneBased& BankParameter() { return bankParameter_; }
    // Keeps the selector's range, the current bank and the bank elements in
    // step with the bank count; with truncate surplus elements are deleted.
    void UpdateBanks(bool truncate);
    // Loads the current bank's settings into the module (the outgoing bank
    // is not saved), then re-sends the listed multiparameters of the
    // container updateLevel levels up (or the outermost one).
    void SwitchBank();
    const KString& GetBankUpdateList() const { return bankUpdateList_; }
    void SetBankUpdateList(const KString& list) { bankUpdateList_ = list; }
    int32_t GetBankUpdateLevel() const { return bankUpdateLevel_; }
    void SetBankUpdateLevel(int32_t level) { bankUpdateLevel_ = level; }
    // Writes (context storing) or reads the slot's state in its "Plugin"
    // element; a stored tree is outside input, so values that index columns,
    // channels or notes are kept in range. column: the slot's grid column,
    // from which the written output list follows.
    void Store(KXmlNode& node, const KStoreContext& context, int32_t column);

private:
    void OnBankChanged(const KParameterEvent&);
    void OnEnabledChanged(const KParameterEvent&);
    // The trigger hooks, asked before the container's MIDI reaches the module.
    bool AcceptNote(const KMIDINoteEvent& event, bool perform) override;
    bool AcceptController(int32_t offset, double time, uint8_t channel, int8_t controller, double value) override;
    bool AcceptSustain(int32_t offset, double time, uint8_t channel, bool down, double value) override;
    bool AcceptSostenuto(int32_t, double, uint8_t, bool, double) override { return true; }
    bool AcceptMonoModeOn(int32_t, double, uint8_t) override { return true; }
    bool AcceptAftertouch(const KMIDINoteEvent&) override { return true; }
    bool AcceptProgramChange(int32_t, double, uint8_t, uint8_t) override { return true; }
    bool AcceptVolume(int32_t, double, uint8_t, double) override { return true; }
    bool AcceptPan(int32_t, double, uint8_t, double) override { return true; }
    bool AcceptPitchBend(int32_t, double, uint8_t, double) override { return true; }
    // Note 60 at full velocity, on or off, played on the module at once.
    void PlayTriggerNote(int32_t offset, double time, uint8_t channel, bool on);

    KModularSlotOwner& graph_;
    KModuleRouting routing_;
    bool mute_ = false;
    bool bypassSkip_ = false;
    int32_t latency_ = 0;
    bool midiInput_ = false;
    int32_t midiChannel_ = 0;
    int32_t noteMin_ = 0;
    int32_t noteMax_ = 127;
    int32_t feedbackChannel_ = -1;
    double feedbackGain_ = 1.0;
    KString notes_;
    Triggers triggers_;
    Zone zone_;
    KNoteTriggerMemory* triggerMemory_ = nullptr;
    bool lastSustain_ = false;
    bool lastController_ = false;
    int32_t bankCount_ = 1;
    int32_t currentBank_ = 0;
    KStorageNodeArray banks_;
    KParameterOneBased bankParameter_{0, 0, 1};
    KString bankUpdateList_;
    int32_t bankUpdateLevel_ = 0;
};
