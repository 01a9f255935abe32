#pragma once
// KADSR: the envelope generator of the modulators' envelope mode. It
// produces a level between 0 and 1 along a delay, attack, hold, decay,
// sustain and release course of curved segments with smoothed corners (or a
// drawn attack curve followed by a drawn release curve), with stage times
// optionally rounded to musical lengths at the host tempo, and a tremolo on
// top: a periodic dip with its own waveform, depth, rate, fade-in and stage
// options.
//
// The envelope keeps one shared shape, built from the working values by
// Update. A trigger copies it into the owner's running curve, so a sounding
// note keeps the shape it started with.
//
// Threads: Update, BuildShape and Store run on the settings side under the
// envelope's lock (the owner's, when set); SetTempo, Trigger, StartRelease
// and Step run on the audio thread and allocate nothing, except that a
// tempo change with stage sync rebuilds the shape there. The tremolo
// generator is made on the settings side (Update, Store) and works under the
// envelope's lock, or under its own while the envelope has none.
//
// Events: one per value (fired when a load or the randomizer's
// post-processing changed the values behind their parameters' backs), the
// common change event of the parameter set and the tempo event. A parameter
// change or a tempo change only marks its event due (either may happen on
// the audio thread); PostPendingEvents, on the GUI side, posts it.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/events/KEvent.h"

#include "dsp/envelopes/KEnvelope.h"
#include "modulation/modulators/adsr/KADSRCurve.h"
#include "plugin/presets/KCurrentPreset.h"
#include "plugin/presets/KPresetManagerLink.h"
#include "plugin/presets/KPresetObject.h"

class KLock;
class KSignalGenerator;
class KXmlNode;
struct KStoreContext;

// The fourteen numeric settings, in their stored and bound order.
enum class KADSRValue : int32_t {
    Delay = 0,
    Attack,
    Hold,
    Decay,
    Release,
    TremoloFadeIn,
    Sustain,
    Smoothing,
    HoldLevel,
    Tremolo,
    AttackShape,
    DecayShape,
    ReleaseShape,
    TremoloRate,
};

// Its own presets (type "KADSR") hold the envelope alone: the presets area
// attaches the manager, the envelope keeps the current-preset record, which
// its store writes as "CurrentPresetID".
class KADSR final : public KPresetObject {
public:
    static constexpr int32_t kValueCount = 14;
    using Values = std::array<double, kValueCount>;
    // The defaults and the ranges of the bound parameters, by value.
    static const Values kDefaults;
    static const Values kMinimum;
    static const Values kMaximum;

    KADSR();
    ~KADSR() override;
    KADSR(const KADSR&) = delete;
    KADSR& operator=(const KADSR&) = delete;

    // ---- values: a bound parameter writes both sets; Store keeps the stored set.
    double Get(KADSRValue which) const { return working_[Index(which)]; }
    double GetStored(KADSRValue which) const { return stored_[Index(which)]; }
    void Set(KADSRValue which, double value) {
        stored_[Index(which)] = value;
        working_[Index(which)] = value;
        changed_ = true;
    }

    // The fields a bound parameter reads and writes: its value is the stored
    // field, its processing value the working one.
    double* StoredField(KADSRValue which) { return &stored_[Index(which)]; }
    double* WorkingField(KADSRValue which) { return &working_[Index(which)]; }
    // A bound parameter applied its value: the working set becomes a copy of
    // the stored one, whole, under the envelope's lock, which Update holds
    // while it reads the working set. The lock is only tried, since the audio
    // thread applies values too; when another thread holds it the copy is
    // left to the next Update and false is returned. No heap.
    bool SyncWorking();

    // ---- shape and running curves
    // Rebuilds the shared curve from the working values and applies the tempo.
    void Update();
    void BuildShape(KADSRCurve& curve, KEnvelope& envelope, const Values& values);
    // Stores the tempo (a change with stage sync rebuilds the shape) and
    // computes the curve's tremolo steps.
    void SetTempo(KADSRCurve& curve, double tempo);
    // Starts or retriggers the running curve offset samples into this step.
    void Trigger(KADSRCurve& curve, double offset);
    void StartRelease(KADSRCurve& curve, double offset, bool allowImmediate);
    // The level at the curve's position; then advances it by n samples.
    double Step(KADSRCurve& curve, int32_t n);

    // ---- events (KADSREvents.cpp)
    static constexpr int32_t kEventCount = 16;
    KEvent<KEventPayload>& ValueEvent(KADSRValue which) { return events_[Index(which)]; }
    KEvent<KEventPayload>& ChangeEvent() { return events_[kValueCount]; }
    KEvent<KEventPayload>& TempoEvent() { return events_[kValueCount + 1]; }
    // A parameter of the set changed: the shape is to be rebuilt and the
    // common change event is due. Any thread; no lock, no heap.
    void NoteParameterChange() {
        changed_ = true;
        changeDue_.store(true, std::memory_order_relaxed);
    }
    // GUI side: posts each due event to queue once (not when it has no
    // handler or still has a notification pending). Never throws.
    void PostPendingEvents(KEventQueue* queue);
    // Fires every value's event at once (settings side, after the values
    // were replaced).
    void FireValueEvents();

    // ---- settings store and presets
    void Store(KXmlNode& node, const KStoreContext& context);
    // After a preset randomizer: two times in three the tremolo goes.
    void AfterRandomize();
    // The base asks for the name; then the settings are written (true).
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    // Reads the settings (and updates); true.
    bool LoadPreset(KXmlNode& node) override;
    void AfterRandomPreset() override { AfterRandomize(); }
    KCurrentPreset& CurrentPreset() { return currentPreset_; }
    // Replaces (and destroys) the preset manager attached before.
    void SetPresetManager(std::unique_ptr<KPresetManagerLink> manager) { presetManager_ = std::move(manager); }
    KPresetManagerLink* GetPresetManager() const { return presetManager_.get(); }

    // ---- fields
    KADSRCurve& SharedCurve() { return shared_; }
    KEnvelope& ShapeEnvelope() { return shape_; }
    KEnvelope& AttackCurve() { return attackCurve_; }
    KEnvelope& ReleaseCurve() { return releaseCurve_; }
    // The tremolo waveform (null until Update or Store made it).
    KSignalGenerator* TremoloGenerator() const { return generator_.get(); }
    double GetSampleRate() const { return sampleRate_; }
    void SetSampleRate(double rate) { sampleRate_ = rate; }
    double GetTempo() const { return tempo_; }
    KLock* GetLock() const { return lock_; }
    // Also binds the tremolo generator's curves to lock (its own when null).
    void SetLock(KLock* lock);
    bool IsCustomShape() const { return customShape_; }
    void SetCustomShape(bool on) { customShape_ = on; }
    bool IsImmediateRelease() const { return immediateRelease_; }
    void SetImmediateRelease(bool on) { immediateRelease_ = on; }
    bool IsTremoloInDecayStage() const { return tremoloInDecay_; }
    void SetTremoloInDecayStage(bool on) { tremoloInDecay_ = on; }
    bool IsTremoloInReleaseStage() const { return tremoloInRelease_; }
    void SetTremoloInReleaseStage(bool on) { tremoloInRelease_ = on; }
    bool IsTremoloRandomPhase() const { return tremoloRandomPhase_; }
    void SetTremoloRandomPhase(bool on) { tremoloRandomPhase_ = on; }
    bool IsTremoloBySustain() const { return tremoloBySustain_; }
    void SetTremoloBySustain(bool on) { tremoloBySustain_ = on; }
    // 0..7, limited when set.
    int32_t GetStageSync() const { return stageSync_; }
    void SetStageSync(int32_t index);
    // 0..24, limited when set.
    int32_t GetTremoloSync() const { return tremoloSync_; }
    void SetTremoloSync(int32_t index);
    bool IsChanged() const { return changed_; }
    void SetChanged(bool on) { changed_ = on; }
    // Set once the envelope's parameters have rows in a host table.
    bool IsHostRegistered() const { return hostRegistered_; }
    void SetHostRegistered(bool on) { hostRegistered_ = on; }

private:
    static size_t Index(KADSRValue which) { return static_cast<size_t>(which); }
    double Synced(double t) const;
    void BuildStandard(KADSRCurve& curve, KEnvelope& envelope, const Values& values);
    void BuildCustom(KADSRCurve& curve, KEnvelope& envelope, const Values& values);
    double TremoloValue(double phase) const;
    double Bisect(KADSRCurve& curve, double lo, double hi, double level, int32_t steps);
    void EnsureGenerator();
    void ResetDrawnCurves();

    Values working_ = kDefaults;
    Values stored_ = kDefaults;
    KADSRCurve shared_;
    double sampleRate_ = 0.0;
    double tempo_ = 120.0;
    int32_t tremoloSync_ = 0;
    KEnvelope shape_;
    bool customShape_ = false;
    KEnvelope attackCurve_;
    KEnvelope releaseCurve_;
    KLock* lock_ = nullptr;
    bool immediateRelease_ = true;
    bool tremoloInDecay_ = false;
    bool tremoloInRelease_ = false;
    bool tremoloRandomPhase_ = false;
    bool tremoloBySustain_ = false;
    int32_t stageSync_ = 0;
    std::unique_ptr<KSignalGenerator> generator_;
    bool changed_ = false;
    bool hostRegistered_ = false;
    void BindGeneratorLock();

    KCurrentPreset currentPreset_;
    std::array<KEvent<KEventPayload>, kEventCount> events_;
    std::atomic<bool> changeDue_{false};
    std::atomic<bool> tempoDue_{false};
    // A SyncWorking that could not take the lock; Update makes the copy.
    std::atomic<bool> syncPending_{false};
    // Declared last: a manager bound to this envelope goes first.
    std::unique_ptr<KPresetManagerLink> presetManager_;
};
