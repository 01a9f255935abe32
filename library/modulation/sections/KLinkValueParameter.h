#pragma once
// KLinkValueParameter: one of the Value, MaxValue and Range parameters of a
// section's link, exposed as a plug-in parameter of its own. It holds no
// value: every operation is forwarded to the link's parameter under the
// section lock, and answers a neutral result (0, false, empty text) while
// the link does not exist yet. Two busy flags, one for value operations
// and one for texts, turn a nested call (the target's notification coming
// back here) into that neutral answer instead of a second lock attempt.
// Inside a KNoWaitScope (propagation on the audio thread) the section lock
// is only tried: busy, the operation answers neutrally and changes nothing.
// The processing value is always read that way (the audio thread reads it);
// busy, it answers the processing value it read last.
#include <atomic>
#include <cstdint>

#include "plugin/parameters/base/KParameter.h"

class KFeatureSection;
class KLock;

class KLinkValueParameter : public KParameter {
public:
    enum class Kind : int32_t { Value = 0, MaxValue = 1, Range = 2 };

    KLinkValueParameter() = default;
    void Bind(KFeatureSection* section, KLock* lock, int32_t linkIndex, Kind kind);

    // The link's parameter, or nullptr without a section or link.
    KParameterBase* GetTarget() const;
    int32_t GetLinkIndex() const { return linkIndex_; }
    Kind GetKind() const { return kind_; }
    bool IsAutomatable() const { return automatable_; }
    void SetAutomatable(bool on) { automatable_ = on; }
    // The section's own listener: it hears every change before OnChange's
    // handlers do, called at once and guarded as a handler is. A product has
    // a thousand of these parameters, and an event made for each only to
    // carry that one handler cost a heap block apiece. nullptr hears nothing.
    using ChangeHook = void (*)(void* context);
    void SetChangeHook(ChangeHook hook, void* context) {
        hook_ = hook;
        hookContext_ = context;
    }

    int32_t GetType() const override { return kContinuous; }
    void NotifyChanged(double normalized) override;
    bool SetNormalizedValue(double normalized) override;
    double GetProcessingNormalized() const override;
    double GetNormalizedValue() const override;
    void SyncProcessingValue() override;
    double GetDefaultNormalized() const override;
    int32_t GetStepCount() const override { return 0; }
    void Validate() override;
    void RandomizeGroup() override;
    void Randomize() override {}
    bool ApplyGain(double factor) override;
    KString GetText() const override;
    KString FormatValue(double normalized) const override;
    double ParseText(const KString& text) const override;
    KString GetAuxText() const override;
    void Store(KXmlNode&, const KStoreContext&, bool) override {}

private:
    template <class Result, class Operation>
    Result Forward(std::atomic<int32_t>& busy, Result neutral, Operation operation) const;

    mutable std::atomic<int32_t> busy_{0};
    mutable std::atomic<int32_t> textBusy_{0};
    mutable std::atomic<double> lastProcessing_{0.0};
    KFeatureSection* section_ = nullptr;
    KLock* lock_ = nullptr;
    ChangeHook hook_ = nullptr;
    void* hookContext_ = nullptr;
    int32_t linkIndex_ = 0;
    Kind kind_ = Kind::Value;
    bool automatable_ = true;
};
