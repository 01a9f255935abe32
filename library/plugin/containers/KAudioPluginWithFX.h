#pragma once
// A plug-in that owns an ordered list of modules, each a complete plug-in of
// its own held in a module slot. It keeps the modules' life cycle in step
// with its own (torn down with it, set up after it, reset, told of loads),
// publishes their meters and parameters under their names, combines their
// readiness, sleep and tail answers, and turns the gain and detector
// signals a module reports into the meters of the module's slot.
//
// Threads: the slot list changes only under the container's locks (state
// loads, structure changes); set-up runs under both locks held by the
// caller; the feeds run on the audio thread and allocate nothing.
#include "plugin/base/KAudioPlugin.h"
#include "plugin/containers/KModuleSlot.h"

#include <cstdint>
#include <memory>
#include <vector>

class KAudioPluginWithFX : public KAudioPlugin {
public:
    explicit KAudioPluginWithFX(const KPluginConstruction& construction);
    ~KAudioPluginWithFX() override;

    // --- the slot list ---------------------------------------------------------
    int32_t GetSlotCount() const { return static_cast<int32_t>(slots_.size()); }
    // In line: a list's block asks it for every position of its order.
    KModuleSlot* GetSlot(int32_t index) const {
        if (index < 0 || index >= GetSlotCount()) return nullptr;
        return slots_[static_cast<std::size_t>(index)].get();
    }
    // The slot list itself, for a walk over every slot that keeps its bounds
    // in registers across the modules' virtual calls.
    const std::vector<std::unique_ptr<KModuleSlot>>& Slots() const { return slots_; }
    // The slot whose module this is, or nullptr. The slot whose module runs
    // now (SetRunningSlot) is looked at first: what a module publishes
    // from its block reaches its slot without a search.
    KModuleSlot* FindSlot(const KAudioPlugin& module) const {
        if (runningSlot_ != nullptr && &runningSlot_->Module() == &module) return runningSlot_;
        return SearchSlot(module);
    }
    // The slot running now when module is its module, else nullptr (the
    // search's first look, for an answer whose search is left out of line).
    KModuleSlot* RunningSlotOf(const KAudioPlugin& module) const {
        return runningSlot_ != nullptr && &runningSlot_->Module() == &module ? runningSlot_ : nullptr;
    }
    // Names the slot whose module a container's block runs now (nullptr
    // between modules).
    void SetRunningSlot(KModuleSlot* slot) { runningSlot_ = slot; }
    KModuleSlot& AppendSlot(std::unique_ptr<KModuleSlot> slot);
    // Moves with every change of the slot list (a slot appended or removed,
    // all deleted): a block that keeps slot pointers between blocks looks
    // them up again when it moved.
    uint32_t GetSlotListStamp() const { return slotListStamp_; }
    // Destroys the slot with its module; the others keep their order.
    void RemoveSlot(const KModuleSlot& slot);
    // Destroys every slot (each with its module) in list order.
    void DeleteModules();
    // base, a blank and the first number from 1 that no slot's name (any
    // letter case) bears; the base alone is never used.
    KString MakeUniqueChildName(const KString& base) const;
    // After a load: a slot whose name an earlier slot bears (any letter
    // case) is named anew after its type's display name.
    void RepairDuplicateNames();

    // Module options: the modules' host rows lose Public (hideInChild); the
    // modules' latency changes reach this plug-in's own event; slots keep
    // meters.
    bool HidesChildParameters() const { return hideChildParameters_; }
    void SetHideChildParameters(bool on) { hideChildParameters_ = on; }
    bool ForwardsChildLatency() const { return slotPolicy_.forwardChildLatency; }
    void SetForwardChildLatency(bool on) { slotPolicy_.forwardChildLatency = on; }
    bool KeepsMeters() const { return slotPolicy_.keepMeters; }
    void SetKeepMeters(bool on) { slotPolicy_.keepMeters = on; }
    // What every slot reads of the two (they outlive the slots).
    const KModuleSlotPolicy& SlotPolicy() const { return slotPolicy_; }

    // At the end of Setup_Locked, after every module was set up.
    virtual void AfterModulesSetup() {}

    // What a module reports while it processes: its gain curves (the
    // smallest sample becomes the slot's gain-reduction meter) and its
    // detector signals (the largest magnitude becomes the level-detector
    // meter). A module that is not one of ours changes nothing.
    void FeedAnalyzer(const KAudioPlugin& module, const float* const* buffers, int32_t count, int32_t bufferCount);
    void ForwardToParent(const KAudioPlugin& module, const float* const* buffers, int32_t count, int32_t bufferCount);
    // A module's published gain and level arrive as the two feeds above and
    // go no further; what this plug-in publishes itself takes the base's way.
    void PublishGainSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                           int32_t channels) override;
    void PublishLevelSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                            int32_t channels) override;
    // A module's known peak becomes its level-detector meter without a
    // second look at the level; the level still arrives through
    // PublishLevelSignal, so what overrides it sees every block.
    void PublishLevelSignalAndPeak(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                   int32_t channels, float peak) override;

    // --- operations forwarded to the modules --------------------------------------
    void Uninitialize() override;
    void AfterLoad() override;
    void AfterLoadEditor() override;
    void Setup_Locked() override;
    void ProcessUpdate() override;
    void ResetState() override;
    // Every slot's meters, and those of the modules' own modules, as on a
    // block of silence.
    void FeedMetersAsleep(int32_t count) override;
    void AddHostParameters() override;
    bool IsParameterModulated(const KParameter& parameter) override;
    void CollectPlugins(std::vector<KAudioPlugin*>& list) override;
    void CancelLatencyCheck() override;
    void ResetSleepState() override;
    void UpdateMaxBlockSize() override;
    int32_t GetSleepTail() override;
    bool IsReady() override;
    // Each module's parameters are rebuilt (its log shown), then this plug-in's.
    int32_t RebuildParameters(bool showLog) override;

protected:
    // A module's level with the peak it found (NaN: none) to its slot's
    // detector meter, as ForwardToParent hands it on.
    void FeedDetector(const KAudioPlugin& module, const float* const* buffers, int32_t count, int32_t bufferCount,
                      float peak) {
        if (KModuleSlot* slot = FindSlot(module)) slot->UpdateDetector(buffers, count, bufferCount, peak);
    }

private:
    KModuleSlot* SearchSlot(const KAudioPlugin& module) const;

    std::vector<std::unique_ptr<KModuleSlot>> slots_;
    uint32_t slotListStamp_ = 0;
    KModuleSlot* runningSlot_ = nullptr;
    bool hideChildParameters_ = false;
    KModuleSlotPolicy slotPolicy_;
    // The peak of the level PublishLevelSignalAndPeak is handing on, NaN
    // when none.
    float carriedLevelPeak_ = __builtin_nanf("");
};
