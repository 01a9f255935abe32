#include "plugin/product/editor/KMultiParameterControls.h"

#include "gui/controls/KControl.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "plugin/base/KAudioPlugin.h"

#include <cmath>

namespace {

// The value's position, stepped to its step count when it has three or more.
double QuantisedPosition(KMultiParameter& multi) {
    const double x = multi.Value().GetNormalizedValue();
    const int32_t n = multi.GetStepCount();
    if (n < 3) return x;
    return std::nearbyint(x * (n - 1)) / (n - 1);
}

}  // namespace

void KMultiParameterControls::Reset(int32_t count) {
    entries_.clear();
    entries_.resize(static_cast<size_t>(count > 0 ? count : 0));
}

void KMultiParameterControls::AddControl(int32_t index, KControl* control) {
    if (index >= 0 && index < Count()) entries_[Slot(index)].controls.push_back(control);
}

bool KMultiParameterControls::UpdateControls(KPluginMultiParameters& list, const KAudioPlugin& plugin, int32_t index) {
    if (index < 0 || index >= Count()) return false;
    KMultiParameter* multi = list.GetMultiParameter(index);
    if (multi == nullptr) return false;
    Entry& entry = entries_[Slot(index)];
    bool enabled = multi->Enabled().Get();
    if (entry.titleMaster >= 0)
        if (KMultiParameter* master = list.GetMultiParameter(entry.titleMaster))
            enabled = enabled && QuantisedPosition(*master) >= 0.5;
    const bool shown = multi->Visible().Get() && !(entry.hideOnBypass && plugin.GetBypass());
    bool changed = false;
    for (KControl* control : entry.controls) {
        control->SetEnabled(enabled);
        changed = control->SetVisible(shown) || changed;
    }
    return changed;
}

bool KMultiParameterControls::UpdateAll(KPluginMultiParameters& list, const KAudioPlugin& plugin) {
    bool changed = false;
    for (int32_t i = 0; i < Count(); ++i) changed = UpdateControls(list, plugin, i) || changed;
    return changed;
}

void KMultiParameterControls::ClearControls() {
    for (Entry& entry : entries_) {
        entry.controls.clear();
        entry.controls.shrink_to_fit();
        entry.titleMaster = -1;
    }
}

void KMultiParameterControls::Press(KMultiParameter& multi) {
    KMultiParameterValue& value = multi.Value();
    const bool trigger = multi.GetMode() == KMultiParameterMode::Trigger;
    const double target = trigger || value.GetNormalizedValue() < 0.5 ? 1.0 : 0.0;
    value.SetNormalizedValue(target);
    multi.UpdateTargets(true, false);
    value.NotifyChanged(value.GetNormalizedValue());
}
