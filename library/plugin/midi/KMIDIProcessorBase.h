#pragma once
// The receiving side of MIDI: note bookkeeping per channel and note (how often
// each note sounds, how many note-offs the sustain pedal deferred, how many
// instances the sostenuto pedal latched), pedal releases and all-notes-off
// turned into note-offs of its own, the latest volume, panorama and pitch
// bend, and forwarding of every event to child processors, each with a
// channel mask, a note range and an optional filter.
//
// Every operation runs under the processor's lock when one is set; the
// operations call one another, so the lock must be re-entrant. The note
// tables of all sixteen channels are made with the processor, so no event
// ever allocates.
#include "core/locks/KReadLockHold.h"
#include "core/memory/KUntouchedBlock.h"
#include "core/text/strings/KString.h"
#include "plugin/midi/KMIDIFilter.h"
#include "plugin/midi/KMIDINoteEvent.h"

#include <array>
#include <cstdint>
#include <vector>

class KLock;

class KMIDIProcessorBase {
public:
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kNotes = 128;
    static constexpr uint8_t kNoPendingController = 255;
    // Count table layout: deferred totals per note, sounding totals per
    // note, sounding notes per channel, and their sum.
    static constexpr int32_t kSoundingTotals = 128;
    static constexpr int32_t kChannelTotals = 256;
    static constexpr int32_t kAllChannelsTotal = 272;
    static constexpr int32_t kCountTableSize = 273;

    KMIDIProcessorBase();
    virtual ~KMIDIProcessorBase() = default;
    KMIDIProcessorBase(const KMIDIProcessorBase&) = delete;
    KMIDIProcessorBase& operator=(const KMIDIProcessorBase&) = delete;

    // --- the processor interface, in table order ------------------------------
    // Resets enabled children, clears both pedals, frees the note tables and
    // zeroes the count table; volume, panorama, pitch bend, bank numbers and
    // the pending controller keep their values.
    virtual void Reset();
    virtual void ProcessNote(KMIDINoteEvent&) {}
    // The note-offs the processor generates itself come through here.
    virtual void ProcessNoteRelease(KMIDINoteEvent& event) { ProcessNote(event); }
    virtual void ProcessNotePerform(KMIDINoteEvent& event, bool perform);
    virtual void ProcessAllNotesOff(int32_t offset, double time);
    virtual void ProcessSustain(int32_t offset, double time, uint8_t channel, bool down, double value);
    virtual void ProcessSostenuto(int32_t offset, double time, uint8_t channel, bool down, double value);
    // Enabled children first, then Reset. No note-offs are sent for what was
    // sounding.
    virtual void ResetAll();
    virtual void ProcessMonoModeOn(int32_t offset, double time, uint8_t channel);
    virtual void ProcessAftertouch(KMIDINoteEvent& event);
    virtual void ProcessProgramChange(int32_t offset, double time, uint8_t channel, uint8_t program);
    virtual void ProcessVolume(int32_t offset, double time, uint8_t channel, double value);
    virtual void ProcessPan(int32_t offset, double time, uint8_t channel, double value);
    virtual void ProcessPitchBend(int32_t offset, double time, uint8_t channel, double value);
    virtual bool ProcessMIDIController(int32_t offset, double time, uint8_t channel, int8_t controller, double value);

    // --- bookkeeping ----------------------------------------------------------------
    void ProcessNotePerformCore(KMIDINoteEvent& event, bool perform);
    void RecountNote(int32_t note);
    void EnsureChannelArrays(int32_t channel);

    // --- children and settings -------------------------------------------------------
    void AddChild(KMIDIProcessorBase& child) { children_.push_back(&child); }
    void RemoveChildren() { children_.clear(); }
    void RemoveChild(const KMIDIProcessorBase& child) { std::erase(children_, &child); }
    void SetEnablePointer(const uint8_t* enable) { enable_ = enable != nullptr ? enable : &ownEnable_; }
    bool IsEnabled() const { return *enable_ != 0; }
    void SetChannelMask(uint32_t mask) { channelMask_ = mask; }
    void SetNoteRange(uint8_t lowest, uint8_t highest) {
        lowestNote_ = lowest;
        highestNote_ = highest;
    }
    void SetFilter(KMIDIFilter* filter) { filter_ = filter; }
    void SetLock(KLock* lock) { lock_ = lock; }
    void SetSustainHandling(bool on) { sustainHandling_ = on; }
    void SetSostenutoHandling(bool on) { sostenutoHandling_ = on; }
    void SetPedalThreshold(double threshold) { pedalThreshold_ = threshold; }
    void SetName(const KString& name) { name_ = name; }
    const KString& GetName() const { return name_; }

    double GetVolume() const { return volume_; }
    double GetPanorama() const { return panorama_; }
    double GetPitchBend() const { return pitchBend_; }
    bool SustainDown() const { return sustainDown_; }
    bool SostenutoDown() const { return sostenutoDown_; }
    int32_t GetBank(int32_t channel) const { return banks_[static_cast<std::size_t>(channel & 15)]; }
    int32_t GetCount(int32_t index) const { return counts_[static_cast<std::size_t>(index)]; }
    bool ChannelInUse(int32_t channel) const { return inUse_[static_cast<std::size_t>(channel & 15)]; }
    int32_t SoundingCount(int32_t channel, int32_t note) const {
        const auto c = static_cast<std::size_t>(channel & 15);
        return inUse_[c] ? Notes(c).sounding[static_cast<std::size_t>(note & 127)] : 0;
    }

protected:
    // Holds the processor's lock (when set) shared for one scope.
    using Hold = KReadLockHold;

    // The two halves of ProcessSustain: the pedal passed to the children that
    // take the channel, and the processor's own pedal (deferred note-offs
    // released when it goes up). Either may run alone when a processor
    // reroutes the pedal.
    void DispatchSustain(int32_t offset, double time, uint8_t channel, bool down, double value);
    void HandleSustain(int32_t offset, double time, bool down);
    // Whether a child takes an event of this channel (and note, when >= 0).
    bool Accepts(const KMIDIProcessorBase& child, int32_t channel, int32_t note) const;
    void SetBank(int32_t channel, int32_t bank) { banks_[static_cast<std::size_t>(channel & 15)] = bank; }
    uint8_t pendingController_ = kNoPendingController;
    uint8_t pendingValue_ = 0;
    KLock* lock_ = nullptr;

private:
    // A channel's tables are written (zeroed) when it first comes into use,
    // not when the processor is built: most processors never see a note, and
    // the sixteen channels' tables are 24 KB, on pages of their own that
    // stay unwritten (and not resident) until then. Nothing reads a table of
    // a channel that is not in use.
    struct ChannelNotes {
        std::array<int32_t, kNotes> deferred;
        std::array<int32_t, kNotes> latched;
        std::array<int32_t, kNotes> sounding;
    };
    ChannelNotes& Notes(std::size_t channel) const { return reinterpret_cast<ChannelNotes*>(notes_.get())[channel]; }
    // RecountNote without taking the lock (callers hold it).
    void Recount(int32_t note);
    // One pedal-released instance of a note: counts lowered, note-off delivered.
    void ReleaseInstance(int32_t offset, double time, int32_t channel, int32_t note);
    void SustainRelease(int32_t offset, double time);
    void SostenutoRelease(int32_t offset, double time);

    uint8_t ownEnable_ = 1;
    const uint8_t* enable_ = &ownEnable_;
    KString name_;
    double volume_ = 0.5;
    double panorama_ = 0.0;
    double pitchBend_ = 0.0;
    std::vector<KMIDIProcessorBase*> children_;
    uint32_t channelMask_ = 0xFFFFFFFFu;
    uint8_t lowestNote_ = 0;
    uint8_t highestNote_ = 127;
    bool sustainHandling_ = true;
    bool sostenutoHandling_ = true;
    double pedalThreshold_ = 0.5;
    bool sustainDown_ = false;
    bool sostenutoDown_ = false;
    std::array<bool, kChannels> inUse_{};
    KUntouchedBlock notes_;
    std::array<int32_t, kCountTableSize> counts_;  // zeroed by the constructor's Reset
    std::array<int32_t, kChannels> banks_{};
    KMIDIFilter* filter_ = nullptr;
};
