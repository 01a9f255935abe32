#pragma once
// KArp: the arpeggiator and step sequencer. It keeps the notes that reach it
// (ProcessNote, through the note bookkeeping of its MIDI-processor part) and,
// once per block (Process), walks a step grid that follows the host's tempo
// or its own, turning the held notes into new ones through the step matrix of
// the current bank: transposed, walked up or down, at random or as a chord,
// over octaves, with per-step velocity, length and probability. Note-offs
// that fall beyond the block wait in a pending list.
//
// Process and ProcessNote run on the audio thread and allocate nothing in the
// usual case: the pending list only grows, and a bank's matrix set is
// created once, the first time the bank is used.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/KEvent.h"
#include "modulation/arpeggiator/KArpHost.h"
#include "modulation/arpeggiator/KArpMatrix.h"
#include "modulation/multiparameters/KParameterIntOff.h"
#include "plugin/midi/KMIDIProcessorBase.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterInt.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/curves/KValueOffAtEnd.h"
#include "plugin/values/units/KValuePercent.h"
#include "plugin/values/units/KValueTempo.h"

// The block's transport as the arpeggiator reads it: the host's tempo (beats
// per minute), its position at the block start in quarter notes, whether it
// plays, and the sample rate the block's offsets count in.
struct KArpTransport {
    double tempo = 120.0;
    double position = 0.0;
    bool playing = false;
    double sampleRate = 48000.0;
};

class KAudioPluginBase;
class KXmlNode;
struct KStoreContext;

// The Tempo's value: "Off" at its minimum (the grid follows the host), else
// "{0} bpm".
using KArpTempoValue = KValueOffAtEnd<KValueTempo, KValueEnd::Min>;

class KArp : public KMIDIProcessorBase, public KEventReceiver {
public:
    static constexpr int32_t kBanks = 64;
    static constexpr int32_t kRates = 10;
    static constexpr int32_t kStoredRateDefault = 4;
    static constexpr double kTempoOff = 10.0;
    // Used when the host reports no usable tempo (0, negative or not a number).
    static constexpr double kFallbackTempo = 120.0;
    static constexpr uint64_t kRandomSeed = 235342;
    static constexpr int32_t kMaxStepsPerBlock = 1000;
    // Offsets are measured from this many samples before the block start.
    static constexpr double kLeadSamples = 4.0;

    explicit KArp(KArpHost& host);
    ~KArp() override;

    // Defines the parameters, sets the flags to their defaults, creates bank
    // 1's matrix set and resets.
    void DefineParameters();
    // The processing state back to its start (parameters, flags and
    // matrices stay).
    void Reset() override;
    void ProcessNote(KMIDINoteEvent& event) override;
    // Emits the notes and note-offs of a block of length samples.
    void Process(int32_t length, const KArpTransport& transport);
    // Group "Arpeggiator", each parameter with at least that code.
    void RegisterHostParameters(KAudioPluginBase& plugin, uint32_t code);
    // Runs when Enabled changes: a real change resets the plug-in's MIDI state.
    void OnEnabledChanged();
    void OnEnabledEvent(const KParameterEvent&) { OnEnabledChanged(); }
    // The whole arpeggiator into or out of its "Arp" node.
    void Store(KXmlNode& node, const KStoreContext& context, bool includeEnabled);

    // Steps per quarter note of a Rate item: 1, 1.5, 2, 3, 4 ... 24.
    static double StepRate(int32_t rateItem);
    // Steps by which every odd step is late, from the Shuffle value (0 .. 2).
    static double ShuffleSteps(double shuffle);

    KParameterBool& Enabled() { return enabled_; }
    KParameterInt& Steps() { return steps_; }
    KParameterList& Rate() { return rate_; }
    KParameterInt& Octaves() { return octaves_; }
    KParameterDoubleOf<KValuePercent>& NoteLength() { return noteLength_; }
    KParameterDoubleOf<KValuePercent>& Shuffle() { return shuffle_; }
    KParameterInt& SequenceLength() { return sequenceLength_; }
    KParameterInt& Bank() { return bank_; }
    KParameterIntOff& Channel() { return channel_; }
    KParameterDoubleOf<KArpTempoValue>& Tempo() { return tempo_; }
    KParameterBool& Hold() { return hold_; }

    bool monophonic = false;
    bool ignoreVelocity = true;
    bool noteLength8 = false;
    bool autoReset = true;

    // The matrix set of a bank (1 .. 64), created with its defaults when missing.
    KArpMatrix& Matrix(int32_t bank);
    // The matrix a block plays: a bank never edited plays the default set,
    // so the audio thread never creates one.
    const KArpMatrix& PlayMatrix(int32_t bank) const;
    bool HasMatrix(int32_t bank) const { return matrices_[Slot(bank)] != nullptr; }
    int32_t HeldCount(int32_t note) const { return held_[static_cast<std::size_t>(note & 127)]; }
    int32_t PendingCount() const { return static_cast<int32_t>(pending_.size()); }
    int32_t GetStepIndex() const { return step_; }
    // Blocks in which at least one step boundary fell.
    int64_t SteppedBlocks() const { return steppedBlocks_; }
    // Posted to the main event queue after such a block (when it has a
    // handler and no earlier notice is still pending).
    KEvent<KEventPayload>& StepEvent() { return stepEvent_; }

private:
    static std::size_t Slot(int32_t bank) { return static_cast<std::size_t>(std::clamp(bank, 1, kBanks) - 1); }
    uint32_t NextRandom();
    struct Pick {
        int32_t held;   // index into the held notes, lowest first
        int32_t shift;  // semitones
    };
    // What a note row plays in this step out of count held notes; the
    // number of picks written.
    int32_t Generate(int32_t row, int32_t count, std::array<Pick, 128>& out);
    void DispatchPending(int32_t length);

    KArpHost& host_;
    KParameterBool enabled_;
    bool lastEnabled_ = false;
    KParameterInt steps_{8, 1, 32};
    KParameterList rate_;
    KParameterInt octaves_{1, 1, 5};
    KParameterDoubleOf<KValuePercent> noteLength_{1.0, 0.0, 1.0};
    KParameterDoubleOf<KValuePercent> shuffle_{0.0, 0.0, 2.0};
    KParameterInt sequenceLength_{32, 1, 32};
    KParameterInt bank_{1, 1, 64};
    KParameterIntOff channel_{0, 0, 16};
    KParameterDoubleOf<KArpTempoValue> tempo_{kTempoOff, kTempoOff, 3200.0};
    KParameterBool hold_;

    double position_ = -10.0;
    double next_ = -10.0;
    int32_t step_ = 0;
    // up, up by twos, down, down by twos, up and down, up and down with ends repeated
    std::array<int32_t, 6> counters_{};
    bool restartPending_ = false;
    std::vector<KMIDINoteEvent> pending_;
    std::array<std::unique_ptr<KArpMatrix>, kBanks> matrices_;
    const KArpMatrix defaultMatrix_;
    std::array<int32_t, 128> held_{};
    std::array<double, 128> velocities_{};
    uint64_t random_ = kRandomSeed;
    int64_t steppedBlocks_ = 0;
    KEvent<KEventPayload> stepEvent_;
};
