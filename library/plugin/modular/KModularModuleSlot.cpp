#include "plugin/modular/KModularModuleSlot.h"

#include "plugin/containers/KAudioPluginWithFX.h"
#include "plugin/modular/KSplitToIntegers.h"

#include <algorithm>
#include <cmath>

KModularModuleSlot::KModularModuleSlot(KAudioPluginWithFX& owner, KModularSlotOwner& graph,
                                       std::unique_ptr<KAudioPlugin> plugin, int32_t inputMode, int32_t outputMode,
                                       const KModuleType* type, const KString& instanceName)
    : KModuleSlot(owner, std::move(plugin), type != nullptr ? type->key : KString(), instanceName,
                  type != nullptr ? type->typeName : KString(), type),
      graph_(graph),
      routing_(inputMode, outputMode, graph.SlotColumnCount()) {
    EnabledParameter().OnChangeDeferred().AddHandler(this, &KModularModuleSlot::OnEnabledChanged);
    bankParameter_.Define(nullptr, KString("Bank"), KString("~"), KString(), 0);
    bankParameter_.OnChangeDeferred().AddHandler(this, &KModularModuleSlot::OnBankChanged);
    if (type != nullptr) midiInput_ = type->midiInput != 0;
}

KModularModuleSlot::~KModularModuleSlot() {
    // The module outlives this part of the slot (the base owns it): it must
    // not keep asking a filter that is gone.
    Module().MIDIProcessor().SetFilter(nullptr);
}

bool KModularModuleSlot::AcceptsNote(int32_t note, int32_t channelIndex, double velocity, bool sustainDown) const {
    if (!AcceptsChannel(channelIndex)) return false;
    if (note < noteMin_ || note > noteMax_) return false;
    if (!(sustainDown ? zone_.pedalDown : zone_.pedalUp)) return false;
    const double scaled = std::nearbyint(velocity * 127.0);
    return scaled >= zone_.velocityMin && scaled <= zone_.velocityMax;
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
    Module().StoreLock(banks_[currentBank_], KStoreContext{});
    if (bankUpdateList_.IsEmpty()) return;
    KAudioPlugin* container = Module().GetParent();
    for (int32_t level = 0; container != nullptr && level < bankUpdateLevel_ && container->GetParent() != nullptr;
         ++level)
        container = container->GetParent();
    if (container == nullptr) return;
    KIntegerList numbers;
    SplitToIntegers(bankUpdateList_, u',', numbers, 0);
    for (const int32_t b : numbers)
        if (b >= 1 && b <= container->GetMultiParameterCount()) container->ReapplyMultiParameter(b - 1);
}

void KModularModuleSlot::OnEnabledChanged(const KParameterEvent&) { graph_.SlotEnabledChanged(); }

void KModularModuleSlot::Rename(const KString& name) {
    KModuleSlot::Rename(name);
    Owner().SetupGUI();
}

void KModularModuleSlot::AddHostParameters(KAudioPlugin& container, const KString& prefix) {
    KModuleSlot::AddHostParameters(container, prefix);
    container.AddHostParameter(EnabledParameter(), prefix);
    container.AddHostParameter(bankParameter_, prefix);
}
