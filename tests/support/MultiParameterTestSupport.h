#pragma once
// Helpers of the multiparameter tests: a plug-in stand-in with a state lock,
// a sample rate, a list of multiparameters whose Value parameters take the
// first host rows (as in the plug-in), and plain target parameters after
// them that count their change notifications.
#include <atomic>
#include <memory>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/sections/KSectionHost.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"

class CountingTarget : public KParameterDoubleOf<KValueDouble> {
public:
    explicit CountingTarget(const char* identifier) : KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0) {
        Define(nullptr, KString::FromLatin1(identifier), KString::FromLatin1(identifier), KString());
    }
    void NotifyChanged(double normalized) override {
        notifications.fetch_add(1, std::memory_order_relaxed);
        KParameterDoubleOf<KValueDouble>::NotifyChanged(normalized);
    }
    double Position() const { return GetNormalizedValue(); }

    std::atomic<int> notifications{0};
};

class FakeSectionHost final : public KSectionHost {
public:
    FakeSectionHost(int multiParameters, int targets) {
        for (int i = 0; i < multiParameters; ++i) multi.push_back(std::make_unique<KMultiParameter>(this, i));
        for (int i = 0; i < targets; ++i) {
            names.push_back("T" + std::to_string(i));
            this->targets.push_back(std::make_unique<CountingTarget>(names.back().c_str()));
        }
    }

    int32_t GetHostParameterCount() const override { return static_cast<int32_t>(multi.size() + targets.size()); }
    KParameter* GetHostParameter(int32_t index) const override {
        const auto at = static_cast<size_t>(index);
        return at < multi.size() ? static_cast<KParameter*>(&multi[at]->Value()) : targets[at - multi.size()].get();
    }
    // Rows change only through ReplaceTarget, which moves the count.
    const std::atomic<uint64_t>* HostTableGeneration() const override { return &rowsGeneration; }
    int32_t ResolveParameterName(const KString& name, KString*) override {
        for (int32_t i = 0; i < GetHostParameterCount(); ++i)
            if (GetHostParameter(i)->GetIdentifier() == name) return i;
        return -1;
    }
    KLock* GetStateLock() override { return &stateLock; }
    double GetSampleRate() const override { return sampleRate; }
    int32_t GetMultiParameterCount() const override { return static_cast<int32_t>(multi.size()); }
    KMultiParameter* GetMultiParameter(int32_t index) const override { return multi[static_cast<size_t>(index)].get(); }
    bool IsApplyingUndo() const override { return applyingUndo; }
    bool GetSameRowDefault() const override { return sameRowDefault; }
    void ClearReplacementLog() override { ++logClears; }
    void ShowReplacementLog() override { ++logShows; }

    // A link of mp to target row name with the identity range (Value 0 to MaxValue 1).
    MultiParameterLink& Link(int mp, const char* name) {
        MultiParameterLink& link = multi[static_cast<size_t>(mp)]->AddMultiLink(KString::FromLatin1(name));
        link.SetValue(0.0);
        link.SetMaxValue(1.0);
        return link;
    }
    CountingTarget& Target(int i) { return *targets[static_cast<size_t>(i)]; }
    // Puts a new parameter in target row i, as a rebuilt table would. The old
    // one stays alive, so that a reader that kept it reads a wrong value
    // rather than freed memory.
    CountingTarget& ReplaceTarget(int i) {
        std::unique_ptr<CountingTarget>& slot = targets[static_cast<size_t>(i)];
        replaced.push_back(std::move(slot));
        slot = std::make_unique<CountingTarget>(names[static_cast<size_t>(i)].c_str());
        rowsGeneration.fetch_add(1);
        return *slot;
    }
    int32_t TargetRow(int i) const { return static_cast<int32_t>(multi.size()) + i; }
    KMultiParameter& Mp(int i) { return *multi[static_cast<size_t>(i)]; }
    // As the host's automation does: the value, then its notification.
    static void Automate(KMultiParameter& mp, double x) {
        if (mp.Value().SetNormalizedValue(x)) mp.Value().NotifyChanged(x);
    }

    KCriticalSectionLock stateLock;
    double sampleRate = 48000.0;
    bool applyingUndo = false;
    bool sameRowDefault = false;
    int logClears = 0;
    int logShows = 0;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<KMultiParameter>> multi;
    std::vector<std::unique_ptr<CountingTarget>> targets;
    std::vector<std::unique_ptr<CountingTarget>> replaced;
    std::atomic<uint64_t> rowsGeneration{0};
};

// mp in Banks mode with one bank per name and the value mode given.
inline void MakeBanks(KMultiParameter& mp, const std::vector<const char*>& names, int32_t valueMode) {
    mp.SetMode(KMultiParameterMode::Banks);
    mp.SetBankCount(static_cast<int32_t>(names.size()));
    mp.ResizeBankNames();
    for (size_t i = 0; i < names.size(); ++i)
        mp.SetBankName(static_cast<int32_t>(i), KString::FromUtf8(names[i]), KString());
    mp.SetValueMode(valueMode);
}
