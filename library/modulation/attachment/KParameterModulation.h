#pragma once
// KParameterModulation: the modulation attachment a continuous parameter can
// carry. Up to four groups of up to four slots each read a modulation source
// of the plug-in's KModulatorList: a group takes its first slot's value times
// its amount and joins the further slots into it by their combine type; the
// groups are summed, passed through an optional transformation curve, scaled
// by "Depth", and a random "Analog drift" is added. The sum moves the
// target's normalised position (or its frequency in hertz in the "Linear
// frequency" domain), clamped to 0..1 or wrapped when circular.
//
// The attachment's own parameters (Depth, Analog drift and the 16 slot
// amounts) are neither public nor saved with the owner's parameters; Store
// keeps them inside the "MOD" element of the target.
//
// Threads: Store runs on the thread that loads or saves the state, the
// evaluation (ModulationEvaluation.cpp) on the audio thread. Counts,
// sources and flags are plain fields; curves are guarded by the slot locks
// and the attachment's lock. After Reserve the evaluation makes no heap call
// for blocks up to the reserved length.
//
// Modules read the attachment through KBlockModulation; those calls evaluate
// in the context set with SetContext (the plug-in's, given when the
// attachment is created) at the context's block length. Without a context
// the attachment reads as switched off.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "plugin/parameters/generator/KModulationSlot.h"
#include "plugin/parameters/modulated/KBlockModulation.h"

class KAudioPluginBase;
class KModulationContext;
class KModulatorList;
class KParameterDouble;
class KParameterOwner;

enum class KModulationDomain : int32_t { Off = 0, LinearFrequency = 1 };

class KParameterModulation : public KBlockModulation, private KPositionTextProvider {
public:
    static constexpr int32_t kGroupCount = 4;
    static constexpr int32_t kSlotsPerGroup = 4;
    static constexpr int32_t kHostEntryCount = 18;
    static constexpr const char* kNameInfix = " mod  - ";

    KParameterModulation(KModulatorList* modulators, KParameterDouble* target, KParameterOwner* owner);
    ~KParameterModulation() override;
    KParameterModulation(const KParameterModulation&) = delete;
    KParameterModulation& operator=(const KParameterModulation&) = delete;

    // ---- settings store (ModulationStore.cpp)
    void Store(KXmlNode& node, const KStoreContext& context) override;

    // ---- host table: Depth, Analog drift, A1 .. D4 under group.
    void AddToHostTable(KAudioPluginBase& plugin, const KString& group);
    // The Depth display of control position p: the depth in percent and the
    // target's value text at its position moved by the depth.
    KString FormatDepthText(double position) const;
    // Drift default and current value (limited to the range).
    void SetDriftDefault(double value);

    // ---- evaluation (ModulationEvaluation.cpp)
    // Grows the scratch blocks to n samples (set-up, not the audio thread).
    void Reserve(int32_t n);
    double GetSum(KModulationContext& context, int32_t n);
    void RenderSum(KModulationContext& context, float* out, int32_t n);
    void ModulateBlock(KModulationContext& context, float* buffer, int32_t n);
    double ModulatePosition(double x, KModulationContext& context, int32_t n);
    bool IsDriftActive(const KModulationContext& context) const;
    bool IsStatic(const KModulationContext& context) const;
    // The domain and circular rule for a position x and a sum m.
    static double ApplyDomain(KModulationDomain domain, bool circular, double x, double m);

    // ---- what modules read (KBlockModulation), in the context set below
    void SetContext(KModulationContext* context) { context_ = context; }
    KModulationContext* GetContext() const { return context_; }
    bool IsSwitchedOff() const override;
    // The slots of the groups in use.
    int32_t GetLinkCount() const override;
    // The attachment's own source is its drift.
    bool IsOwnSourceActive() const override;
    bool AreAllSourcesIdle() const override;
    double ModulatePosition(double position) override;
    void ModulatePositions(float* positions, int32_t count) override;

    // The Depth parameter's text.
    KString FormatPosition(double normalized) const override { return FormatDepthText(normalized); }

    // ---- fields
    KModulationSlotSet& Parameters() { return *parameters_; }
    KModulationSlot& Slot(int32_t group, int32_t slot);
    KModulatorList* GetModulators() const { return modulators_; }
    KParameterDouble* GetTarget() const { return target_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsCircular() const { return circular_; }
    void SetCircular(bool on) { circular_ = on; }
    KModulationDomain GetDomain() const { return domain_; }
    void SetDomain(KModulationDomain domain) { domain_ = domain; }
    int32_t GetGroupCount() const { return groupCount_; }
    // Both counts are limited to 0..4.
    void SetGroupCount(int32_t count);
    int32_t GetSlotCount(int32_t group) const { return slotsPerGroup_[static_cast<size_t>(group)]; }
    void SetSlotCount(int32_t group, int32_t count);
    bool IsUpAndDown(int32_t group) const;
    void SetUpAndDown(int32_t group, bool on);
    bool IsTransformationEnabled() const { return transformationEnabled_; }
    void SetTransformationEnabled(bool on) { transformationEnabled_ = on; }
    KEnvelope& Transformation() { return transformation_; }
    KCriticalSectionLock& Lock() { return lock_; }
    bool GetEnvelopeFlag(int32_t which) const { return envelopeFlags_[static_cast<size_t>(which & 1)]; }
    void SetEnvelopeFlag(int32_t which, bool on) { envelopeFlags_[static_cast<size_t>(which & 1)] = on; }
    double GetDepth() const;
    double GetDrift() const;

private:
    bool SourceUsable(const KModulationContext& context, int32_t source) const;
    double SlotValue(KModulationContext& context, KModulationSlot& slot, int32_t n);
    void AddDriftNoise(KModulationContext& context, float* out, int32_t n);
    void ApplyTransformation(float* values, int32_t n);
    double ApplyTransformation(double x);
    void StoreGroup(KXmlNode& group, const KStoreContext& context, int32_t index);

    KModulatorList* modulators_;
    KParameterDouble* target_;
    KParameterOwner* owner_;
    KModulationContext* context_ = nullptr;
    std::unique_ptr<KModulationSlotSet> parameters_;
    bool enabled_ = true;
    std::array<bool, 2> envelopeFlags_{};
    bool circular_ = false;
    int32_t groupCount_ = 0;
    std::array<int32_t, kGroupCount> slotsPerGroup_{};
    bool transformationEnabled_ = false;
    KCriticalSectionLock lock_;
    KEnvelope transformation_;
    KEnvelopeEvaluator transformationEvaluator_;
    KModulationDomain domain_ = KModulationDomain::Off;
    std::vector<float> groupBuffer_;
    std::vector<float> curveBuffer_;
    std::vector<float> sumBuffer_;
};

// Gives target an attachment when it has none (a second call changes
// nothing but a context given again) and returns it.
KParameterModulation& CreateModulator(KParameterDouble& target, KModulatorList* modulators, KParameterOwner* owner,
                                      KModulationContext* context = nullptr);
// The attachment of target, or null.
KParameterModulation* GetModulation(const KParameterDouble& target);
// Adds target to the host table, then its attachment's 18 entries.
void AddToHostTable(KParameterDouble& target, KAudioPluginBase& plugin, const KString& group);
