#include "plugin/containers/KAudioPluginWithFX.h"

#include "core/errors/KGuard.h"
#include "plugin/containers/KModuleSlot.h"

#include <algorithm>
#include <utility>

KAudioPluginWithFX::KAudioPluginWithFX(const KPluginConstruction& construction) : KAudioPlugin(construction) {}

KAudioPluginWithFX::~KAudioPluginWithFX() { DeleteModules(); }

KModuleSlot* KAudioPluginWithFX::SearchSlot(const KAudioPlugin& module) const {
    for (const auto& slot : slots_)
        if (&slot->Module() == &module) return slot.get();
    return nullptr;
}

KModuleSlot& KAudioPluginWithFX::AppendSlot(std::unique_ptr<KModuleSlot> slot) {
    slots_.push_back(std::move(slot));
    ++slotListStamp_;
    return *slots_.back();
}

void KAudioPluginWithFX::RemoveSlot(const KModuleSlot& slot) {
    const auto at = std::find_if(slots_.begin(), slots_.end(),
                                 [&](const std::unique_ptr<KModuleSlot>& s) { return s.get() == &slot; });
    if (at != slots_.end()) slots_.erase(at);
    ++slotListStamp_;
}

void KAudioPluginWithFX::RepairDuplicateNames() {
    for (std::size_t i = 0; i + 1 < slots_.size(); ++i) {
        for (std::size_t k = i + 1; k < slots_.size(); ++k) {
            KModuleSlot& later = *slots_[k];
            if (later.GetName().CompareNoCase(0, slots_[i]->GetName()) != 0) continue;
            later.SetName(MakeUniqueChildName(later.GetTypeDisplayName()));
        }
    }
}

void KAudioPluginWithFX::DeleteModules() {
    // In list order, as they were made.
    for (auto& slot : slots_) slot.reset();
    slots_.clear();
    ++slotListStamp_;
}

KString KAudioPluginWithFX::MakeUniqueChildName(const KString& base) const {
    for (int32_t n = 1;; ++n) {
        KString candidate = base;
        candidate.Append(KString(" "));
        candidate.Append(KString::FromInteger(n));
        const bool taken = std::any_of(slots_.begin(), slots_.end(), [&](const std::unique_ptr<KModuleSlot>& s) {
            return s->GetName().CompareNoCase(0, candidate) == 0;
        });
        if (!taken) return candidate;
    }
}

void KAudioPluginWithFX::FeedAnalyzer(const KAudioPlugin& module, const float* const* buffers, int32_t count,
                                      int32_t bufferCount) {
    if (KModuleSlot* slot = FindSlot(module)) slot->UpdateGainReduction(buffers, count, bufferCount);
}

void KAudioPluginWithFX::ForwardToParent(const KAudioPlugin& module, const float* const* buffers, int32_t count,
                                         int32_t bufferCount) {
    // Once: a level that arrives without its peak is measured.
    FeedDetector(module, buffers, count, bufferCount, std::exchange(carriedLevelPeak_, __builtin_nanf("")));
}

void KAudioPluginWithFX::PublishGainSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                           int32_t channels) {
    if (&publisher == this) {
        KAudioPlugin::PublishGainSignal(publisher, signals, count, channels);
    } else {
        FeedAnalyzer(publisher, signals, count, channels);
    }
}

void KAudioPluginWithFX::PublishLevelSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                            int32_t channels) {
    if (&publisher == this) {
        KAudioPlugin::PublishLevelSignal(publisher, signals, count, channels);
    } else {
        ForwardToParent(publisher, signals, count, channels);
    }
}

void KAudioPluginWithFX::PublishLevelSignalAndPeak(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                                   int32_t channels, float peak) {
    if (&publisher == this) return KAudioPlugin::PublishLevelSignalAndPeak(publisher, signals, count, channels, peak);
    carriedLevelPeak_ = peak;
    PublishLevelSignal(publisher, signals, count, channels);
    carriedLevelPeak_ = __builtin_nanf("");
}

void KAudioPluginWithFX::Uninitialize() {
    KAudioPlugin::Uninitialize();
    DeleteModules();
}

void KAudioPluginWithFX::AfterLoad() {
    for (auto& slot : slots_) slot->Module().AfterLoad();
    KAudioPlugin::AfterLoad();
}

void KAudioPluginWithFX::AfterLoadEditor() {
    for (auto& slot : slots_) slot->Module().AfterLoadEditor();
    KAudioPlugin::AfterLoadEditor();
}

void KAudioPluginWithFX::Setup_Locked() {
    KAudioPlugin::Setup_Locked();
    for (auto& slot : slots_) slot->SetupChild();
    AfterModulesSetup();
}

void KAudioPluginWithFX::ProcessUpdate() {
    KGuardedVoid("KAudioPluginWithFX::ProcessUpdate", [&] {
        KAudioPlugin::ProcessUpdate();
        for (auto& slot : slots_) slot->Module().ProcessUpdate();
    });
}

void KAudioPluginWithFX::FeedMetersAsleep(int32_t count) {
    for (auto& slot : slots_) {
        slot->FeedSilence(count);
        slot->Module().FeedMetersAsleep(count);
    }
}

void KAudioPluginWithFX::ResetState() {
    for (auto& slot : slots_) slot->Module().ResetState();
    KAudioPlugin::ResetState();
}

void KAudioPluginWithFX::AddHostParameters() {
    KAudioPlugin::AddHostParameters();
    for (auto& slot : slots_) {
        slot->AddHostParameters(*this, slot->GetName());
        AddChildHostParameters(slot->Module(), slot->GetName(), hideChildParameters_);
    }
}

bool KAudioPluginWithFX::IsParameterModulated(const KParameter& parameter) {
    if (KAudioPlugin::IsParameterModulated(parameter)) return true;
    return std::any_of(slots_.begin(), slots_.end(), [&](const std::unique_ptr<KModuleSlot>& s) {
        return s->Module().IsParameterModulated(parameter);
    });
}

void KAudioPluginWithFX::CollectPlugins(std::vector<KAudioPlugin*>& list) {
    list.push_back(this);
    for (auto& slot : slots_) list.push_back(&slot->Module());
}

void KAudioPluginWithFX::CancelLatencyCheck() {
    KAudioPlugin::CancelLatencyCheck();
    for (auto& slot : slots_) slot->Module().CancelLatencyCheck();
}

void KAudioPluginWithFX::ResetSleepState() {
    KAudioPlugin::ResetSleepState();
    if (!Frame().SleepAllowed()) return;
    for (auto& slot : slots_) {
        if (!slot->IsActive()) continue;
        KAudioPlugin& module = slot->Module();
        module.ResetSleepState();
        if (module.Frame().SleepAllowed()) continue;
        // One module that must stay awake keeps the whole container awake.
        const bool setting = options_.sleepSetting;
        options_.sleepSetting = false;
        KAudioPlugin::ResetSleepState();
        options_.sleepSetting = setting;
        return;
    }
}

void KAudioPluginWithFX::UpdateMaxBlockSize() {
    // The smallest block any module asks for bounds this plug-in's block.
    const int32_t requested = GetRequestedBlockSize();
    int32_t bound = requested;
    for (auto& slot : slots_) bound = std::min(bound, slot->Module().GetRequestedBlockSize());
    SetRequestedBlockSize(bound);
    KAudioPlugin::UpdateMaxBlockSize();
    SetRequestedBlockSize(requested);
}

int32_t KAudioPluginWithFX::GetSleepTail() {
    int32_t tail = 0;
    for (auto& slot : slots_)
        if (slot->IsActive()) tail = std::max(tail, slot->Module().GetSleepTail());
    return tail;
}

bool KAudioPluginWithFX::IsReady() {
    for (auto& slot : slots_) {
        if (!slot->IsActive() || !slot->IsEnabled() || slot->Module().GetBypass()) continue;
        if (!slot->Module().IsReady()) return false;
    }
    return true;
}

int32_t KAudioPluginWithFX::RebuildParameters(bool showLog) {
    for (auto& slot : slots_) slot->Module().RebuildParameters(true);
    return KAudioPlugin::RebuildParameters(showLog);
}
