#include "plugin/modular/KModularModuleSlot.h"

#include "plugin/containers/KModuleSlot.h"
#include "plugin/modular/KAudioPluginModular.h"
#include "plugin/modular/KSplitToIntegers.h"

#include <algorithm>
#include <cmath>

KModularModuleSlot::KModularModuleSlot(std::unique_ptr<KAudioPlugin> plugin, int32_t inputMode, int32_t outputMode,
                                       int32_t columnCount)
    : plugin_(std::move(plugin)), routing_(inputMode, outputMode, columnCount) {
    enabled_.Define(nullptr, KString("Enabled"), KString("~"), KString(), true, 0, false);
    enabled_.OnChangeDeferred.AddHandler(this, &KModularModuleSlot::OnEnabledChanged);
    bankParameter_.Define(nullptr, KString("Bank"), KString("~"), KString(), 0);
    bankParameter_.OnChangeDeferred.AddHandler(this, &KModularModuleSlot::OnBankChanged);
}

KModularModuleSlot::KModularModuleSlot(const KModuleType& type, const KString& instanceName, int32_t columnCount)
    : KModularModuleSlot(type.factory != nullptr ? type.factory() : nullptr, type.inputMode, type.outputMode,
                         columnCount) {
    type_ = &type;
    typeName_ = type.typeName;
    instanceName_ = instanceName;
    midiInput_ = type.midiInput != 0;
}

KModularModuleSlot::~KModularModuleSlot() {
    if (plugin_) plugin_->Uninitialize();
}

bool KModularModuleSlot::AcceptsNote(int32_t note, int32_t channelIndex, double velocity, bool sustainDown) const {
    if (!AcceptsChannel(channelIndex)) return false;
    if (note < noteMin_ || note > noteMax_) return false;
    if (!(sustainDown ? zone_.pedalDown : zone_.pedalUp)) return false;
    const double scaled = std::nearbyint(velocity * 127.0);
    return scaled >= zone_.velocityMin && scaled <= zone_.velocityMax;
}

namespace {

// The peak and its decibels of a block over the channels.
void Measure(float* const* channels, int32_t count, int32_t channelCount, std::atomic<double>& linear,
             std::atomic<double>& decibels) {
    const double level = KModuleSlot::Peak(channels, count, channelCount);
    linear.store(level, std::memory_order_relaxed);
    decibels.store(
        level < KModuleSlot::kMeterFloor ? KModularModuleSlot::kMeterFloorDb : 8.685889638065037 * std::log(level),
        std::memory_order_relaxed);
}

}  // namespace

void KModularModuleSlot::MeterInput(float* const* channels, int32_t count, int32_t channelCount) {
    Measure(channels, count, channelCount, inputMeter_, inputMeterDb_);
}

void KModularModuleSlot::MeterOutput(float* const* channels, int32_t count, int32_t channelCount) {
    Measure(channels, count, channelCount, outputMeter_, outputMeterDb_);
}

void KModularModuleSlot::UpdateBanks(bool truncate) {
    bankCount_ = std::clamp(bankCount_, 1, kMaxBanks);
    KValueInt& value = bankParameter_.Value();
    const int32_t top = std::max(bankCount_, 2) - 1;
    if (value.GetMax() != top || value.GetMin() != 0) value.SetRange(0, top);
    currentBank_ = std::clamp(currentBank_, 0, bankCount_ - 1);
    while (banks_.Count() < bankCount_) banks_.Add(KString("Bank"));
    if (truncate) banks_.Truncate(bankCount_);
}

void KModularModuleSlot::OnBankChanged(const KParameterEvent&) {
    UpdateBanks(false);
    if (bankCount_ < 2) return;
    const int32_t wanted = bankParameter_.Value().Get();
    if (wanted == currentBank_ || wanted < 0 || wanted >= bankCount_) return;
    currentBank_ = wanted;
    SwitchBank();
}

void KModularModuleSlot::SwitchBank() {
    UpdateBanks(false);
    if (!plugin_) return;
    plugin_->StoreLock(banks_[currentBank_], KStoreContext{});
    if (bankUpdateList_.IsEmpty()) return;
    KAudioPlugin* container = plugin_->GetParent();
    for (int32_t level = 0; container != nullptr && level < bankUpdateLevel_ && container->GetParent() != nullptr;
         ++level)
        container = container->GetParent();
    if (container == nullptr) return;
    std::vector<int32_t> numbers;
    SplitToIntegers(bankUpdateList_, u',', numbers, 0);
    for (const int32_t b : numbers)
        if (b >= 1 && b <= container->GetMultiParameterCount()) container->ReapplyMultiParameter(b - 1);
}

void KModularModuleSlot::OnEnabledChanged(const KParameterEvent&) {
    if (owner_ != nullptr) owner_->RebuildGraph();
}

void KModularModuleSlot::AddHostParameters(KAudioPlugin& container, const KString& prefix) {
    container.AddHostParameter(enabled_, prefix);
    container.AddHostParameter(bankParameter_, prefix);
}
