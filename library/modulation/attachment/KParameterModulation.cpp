#include "modulation/attachment/KParameterModulation.h"

#include <algorithm>
#include <cmath>

#include "core/text/formatting/KStringFormatter.h"
#include "modulation/attachment/ModulationSlotOps.h"
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/parameters/base/KParameterOwner.h"
#include "plugin/parameters/kinds/KParameterDouble.h"

namespace {

const char* const kDepthHelp =
    "<name>Depth</name> controls the overall modulation depth. You may think of it as the output volume for the "
    "modulator. It is processing the overall output after all sources and output transformation.";
const char* const kDriftHelp =
    "<name>Analog drift</name> controls the analog drift amount applied to this parameter. This feature randomly "
    "modulates the target parameter, each voice differently, making things unpredictable and moving, the same way "
    "the analog devices work. It's controlled mainly by the global amount available directly from the main plugin, "
    "but each parameter has it's own depth as well. Note that this feature will require additional CPU power.";

void Hide(KParameter& parameter, bool keepPersistent) {
    parameter.SetFlagA(KParameterBase::kPublic, false);
    if (!keepPersistent) parameter.SetFlagB(KParameterBase::kPersistent, false);
}

}  // namespace

KParameterModulation::KParameterModulation(KModulatorList* modulators, KParameterDouble* target, KParameterOwner* owner)
    : modulators_(modulators), target_(target), owner_(owner), parameters_(std::make_unique<KModulationSlotSet>()) {
    KModulationSlotSet& p = *parameters_;
    const KString prefix =
        (target != nullptr ? KString(target->GetNameText()) : KString()) + KString::FromLatin1(kNameInfix);

    p.amount.Define(owner, KString("Depth"), KString(), KString::FromLatin1(kDepthHelp));
    p.amount.AddNamePrefix(prefix);
    Hide(p.amount, false);
    p.amount.SetTextProvider(this);

    p.plain.Value().SetDefault(0.0);
    if (p.plain.Value().Get() != 0.0) p.plain.Value().Set(0.0);
    p.plain.Define(owner, KString("Analog drift"), KString("Analog"), KString::FromLatin1(kDriftHelp));
    p.plain.AddNamePrefix(prefix);
    Hide(p.plain, false);

    for (int32_t g = 0; g < kGroupCount; ++g) {
        for (int32_t i = 0; i < kSlotsPerGroup; ++i) {
            KModulationSlot& slot = Slot(g, i);
            KValueDouble& amount = slot.depth.DoubleValue();
            const double lo = i == 0 ? -1.0 : 0.0;
            amount.SetRange(lo, 1.0);
            amount.SetIncrements((1.0 - lo) * 0.00025, (1.0 - lo) * 0.0025);
            amount.SetDefault(1.0);
            amount.Set(1.0);
            KString name = prefix;
            name.AppendChar(static_cast<char16_t>(u'A' + g));
            name.AppendChar(static_cast<char16_t>(u'1' + i));
            slot.depth.Define(owner, name, KString("~"), KString());
            amount.SetCentre(i == 0 ? 0.5 : 0.0);
            Hide(slot.depth, true);
        }
    }
    transformation_.minY = -1.0;
    transformation_.maxY = 1.0;
    transformation_.SetLine(0.0, 1.0);
    transformation_.SetLock(&lock_);
}

KParameterModulation::~KParameterModulation() {
    if (owner_ == nullptr) return;
    KModulationSlotSet& p = *parameters_;
    owner_->RemoveParameter(p.amount);
    owner_->RemoveParameter(p.plain);
    for (KModulationSlot& slot : p.slots) owner_->RemoveParameter(slot.depth);
}

KModulationSlot& KParameterModulation::Slot(int32_t group, int32_t slot) {
    return kslot::At(*parameters_, group, slot);
}

void KParameterModulation::SetGroupCount(int32_t count) { groupCount_ = std::clamp(count, 0, kGroupCount); }

void KParameterModulation::SetSlotCount(int32_t group, int32_t count) {
    if (group < 0 || group >= kGroupCount) return;
    slotsPerGroup_[static_cast<size_t>(group)] = std::clamp(count, 0, kSlotsPerGroup);
}

bool KParameterModulation::IsUpAndDown(int32_t group) const {
    return parameters_->groupFlags[static_cast<size_t>(group & 3)] != 0;
}

void KParameterModulation::SetUpAndDown(int32_t group, bool on) {
    parameters_->groupFlags[static_cast<size_t>(group & 3)] = on ? 1 : 0;
}

double KParameterModulation::GetDepth() const { return parameters_->amount.GetProcessingValue(); }
double KParameterModulation::GetDrift() const { return parameters_->plain.GetProcessingValue(); }

void KParameterModulation::AddToHostTable(KAudioPluginBase& plugin, const KString& group) {
    KModulationSlotSet& p = *parameters_;
    plugin.AddHostParameter(p.amount, group);
    plugin.AddHostParameter(p.plain, group);
    for (KModulationSlot& slot : p.slots) plugin.AddHostParameter(slot.depth, group);
}

KString KParameterModulation::FormatDepthText(double position) const {
    const double depth = 2.0 * position - 1.0;
    KString moved;
    if (target_ != nullptr) {
        double x = target_->GetNormalizedValue() + depth;
        x = circular_ ? x - std::floor(x) : std::clamp(x, 0.0, 1.0);
        moved = target_->FormatValue(x);
    }
    return KStringFormatter::Format(KString("{0.2}% , max {1}"), depth * 100.0, moved);
}

void KParameterModulation::SetDriftDefault(double value) {
    KValueDouble& v = parameters_->plain.DoubleValue();
    v.SetDefault(value);
    v.Set(std::clamp(value, v.GetMin(), v.GetMax()));
    parameters_->plain.SyncProcessingValue();
}

KParameterModulation& CreateModulator(KParameterDouble& target, KModulatorList* modulators, KParameterOwner* owner,
                                      KModulationContext* context) {
    if (KParameterModulation* existing = GetModulation(target)) {
        if (context != nullptr) existing->SetContext(context);
        return *existing;
    }
    auto attachment = std::make_unique<KParameterModulation>(modulators, &target, owner);
    attachment->SetContext(context);
    KParameterModulation& result = *attachment;
    target.SetAttachment(std::move(attachment));
    return result;
}

KParameterModulation* GetModulation(const KParameterDouble& target) {
    return dynamic_cast<KParameterModulation*>(target.GetAttachment());
}

void AddToHostTable(KParameterDouble& target, KAudioPluginBase& plugin, const KString& group) {
    plugin.AddHostParameter(target, group);
    if (KParameterModulation* modulation = GetModulation(target)) modulation->AddToHostTable(plugin, group);
}
