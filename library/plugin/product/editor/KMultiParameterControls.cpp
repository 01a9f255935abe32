#include "plugin/product/editor/KMultiParameterControls.h"

#include "core/containers/KItemOrder.h"
#include "core/events/KEventQueue.h"
#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KColorText.h"
#include "core/text/strings/KStringArray.h"
#include "gui/controls/KControl.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/controls/image/KImageMenuControl.h"
#include "gui/controls/values/KOrderControl.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/drawing/labels/KTextLabel.h"
#include "modulation/links/MultiParameterLink.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/product/colors/GetCategoryColor.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The value's position, stepped to its step count when it has three or more.
double QuantisedPosition(KMultiParameter& multi) {
    const double x = multi.Value().GetNormalizedValue();
    const int32_t n = multi.GetStepCount();
    if (n < 3) return x;
    return std::nearbyint(x * (n - 1)) / (n - 1);
}

// The press's value: clamped into the Value's range, set with its processing
// value (and, at a switch time of 0, the switch position a trigger sends).
void SetPressValue(KMultiParameter& multi, double v) {
    KMultiParameterValue& value = multi.Value();
    // Held to the maximum, then raised to the minimum (an empty range ends at its minimum).
    v = std::max(std::min(v, value.DoubleValue().GetMax()), value.DoubleValue().GetMin());
    value.SetNormalizedValue(v);
    value.SetValueAndProcessing(v);
}

// The order code a position of the multiparameter plays: its first link's
// target value for that position, as the target takes it (the link may
// spread the position over fewer codes than the target's whole range).
// Without a link or target the position spans the codes of twelve items.
int32_t OrderCodeOf(KMultiParameter& multi, double x) {
    if (multi.GetLinkCount() == 0) return KItemOrder::ValueToCode(x);
    MultiParameterLink& link = multi.GetMultiLink(0);
    KParameter* target = link.GetTarget();
    auto* value = target != nullptr ? dynamic_cast<KNumericValue*>(target->GetValueObject()) : nullptr;
    if (value == nullptr) return KItemOrder::ValueToCode(x);
    // A stepped multiparameter sends its targets the step's position.
    if (const int32_t steps = multi.GetStepCount(); steps >= 3) x = std::nearbyint(x * (steps - 1)) / (steps - 1);
    const double code = value->NormalizedToValue(link.MapValue(x, &link, true));
    if (!(code >= 0.0)) return 0;
    return static_cast<int32_t>(std::min(code, static_cast<double>(KItemOrder::kMaxCode)));
}

}  // namespace

uint32_t KMultiParameterControls::DefaultOrderColour(int32_t index) {
    KColor colour;
    HSVToColor(colour, static_cast<uint8_t>((47 * std::max(index, 0)) & 0xFF) ^ 0xFF, 128, 128);
    colour.SetAlpha(255);
    return colour.argb;
}

bool KMultiParameterControls::SetupOrderControl(KMultiParameter& multi, KPluginMultiParameters& list,
                                                KOrderControl& control, const std::function<void(KParameter&)>& watch) {
    const KString info = multi.GetInfo();
    if (info.IsEmpty()) return false;
    KString entries = info;
    KString help;
    if (const int32_t lt = info.FindChar(u'<'); lt >= 0) {
        entries = info.Mid(0, lt);
        help = info.Mid(lt);
    }
    // An empty list is one unnamed entry.
    std::vector<KString> parts = entries.IsEmpty() ? std::vector<KString>(1) : SplitFields(entries, u';');
    // The order model holds no more items than this.
    if (parts.size() > static_cast<size_t>(KItemOrder::kMaxItems)) parts.resize(KItemOrder::kMaxItems);
    control.SetItemCount(static_cast<int32_t>(parts.size()));
    bool slots = false;
    std::vector<KParameter*> watched;
    for (size_t i = 0; i < parts.size(); ++i) {
        KString entry = parts[i];
        entry.TrimLeft();
        entry.TrimRight();
        const int32_t hash = entry.FindChar(u'#');
        const int32_t star = entry.FindChar(u'*');
        uint32_t colour = DefaultOrderColour(static_cast<int32_t>(i));
        if (hash >= 0) {
            const KString name = star > hash ? entry.Mid(hash + 1, star - hash - 1) : entry.Mid(hash + 1);
            colour = GetCategoryColor(name);
            if (colour == kUnknownCategoryColor) colour = ColorFromHex(name);
        }
        if (i == 0) slots = star >= 0;
        if (slots) {
            KParameter* bound = nullptr;
            if (star >= 0) {
                const int32_t n = imageattr::ParseInteger(entry.Mid(star + 1));
                if (n >= 1 && n <= list.GetMultiParameterCount())
                    if (KMultiParameter* target = list.GetMultiParameter(n - 1)) bound = &target->Value();
            }
            control.AddEnableParameter(bound);
            if (bound != nullptr && std::find(watched.begin(), watched.end(), bound) == watched.end()) {
                watched.push_back(bound);
                if (watch) watch(*bound);
            }
        }
        int32_t end = entry.Length();
        if (hash >= 0) end = std::min(end, hash);
        if (star >= 0) end = std::min(end, star);
        control.AddItem(KTextLabel(entry.Mid(0, end), 24), colour);
    }
    control.SetHelp(help);
    control.SetCodeOfValue([&multi](double x) { return OrderCodeOf(multi, x); });
    control.UpdateFromParameter();
    return true;
}

namespace {

// The entry of the list that the multiparameter's value reaches.
int32_t ListIndexOfValue(KMultiParameter& multi, const KValueLabelList& list) {
    if (multi.GetMode() == KMultiParameterMode::Banks) {
        const int32_t n = multi.GetBankCount();
        const double intervals = multi.IsCyclic() ? n : n - 1;
        const auto i = static_cast<int32_t>(std::nearbyint(intervals * multi.Value().DoubleValue().Get()));
        return ((i % n) + n) % n;
    }
    return static_cast<int32_t>(std::nearbyint((list.GetCount() - 1) * QuantisedPosition(multi)));
}

}  // namespace

void KMultiParameterControls::Reset(int32_t count) {
    ClearControls();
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
    if (entry.list != nullptr) {
        const int32_t index =
            std::clamp(ListIndexOfValue(*multi, *entry.list), 0, std::max(entry.list->GetCount() - 1, 0));
        entry.list->MarkChanged();
        if (index != entry.list->Get()) entry.list->Set(index);
        for (KControl* control : entry.controls) control->Invalidate();
    }
    return changed;
}

bool KMultiParameterControls::UpdateAll(KPluginMultiParameters& list, const KAudioPlugin& plugin) {
    bool changed = false;
    for (int32_t i = 0; i < Count(); ++i) changed = UpdateControls(list, plugin, i) || changed;
    return changed;
}

void KMultiParameterControls::AddMeter(int32_t index, KControl* meter, bool down, uint32_t colour1, uint32_t colour2) {
    if (index < 0 || index >= Count()) return;
    MeterDisplay& display = down ? entries_[Slot(index)].down : entries_[Slot(index)].up;
    display.meters.push_back(meter);
    display.colour1 = colour1;
    display.colour2 = colour2;
}

KValueLabelList& KMultiParameterControls::MakeListValue(int32_t index, KMultiParameter& multi) {
    Entry& entry = entries_[Slot(index)];
    KValueLabelList& list = multi.CreateListItems();
    entry.listOwner = &multi;
    entry.list = &list;
    return list;
}

void KMultiParameterControls::ClearControls() {
    for (Entry& entry : entries_) {
        if (entry.listOwner != nullptr) {
            // No control may show the list past its deletion.
            for (KControl* control : entry.controls)
                if (auto* menu = dynamic_cast<KImageMenuControl*>(control); menu && menu->GetValue() == entry.list)
                    menu->ShowList(nullptr, false, nullptr);
            entry.listOwner->ClearListItems();
        }
        entry.listOwner = nullptr;
        entry.list = nullptr;
        entry.controls.clear();
        entry.controls.shrink_to_fit();
        entry.titleMaster = -1;
        entry.xyPartner = nullptr;
        entry.up = MeterDisplay{};
        entry.down = MeterDisplay{};
    }
}

void KMultiParameterControls::Press(KMultiParameter& multi, CustomPlugin& plugin) {
    KMultiParameterValue& value = multi.Value();
    const bool trigger = multi.GetMode() == KMultiParameterMode::Trigger;
    const bool actsLikeRandomizer = multi.Settings().actLikeRandomizer;
    const bool randomizer = (trigger && multi.IsRandomizer()) || actsLikeRandomizer;
    if (!(randomizer && multi.SwitchTime().DoubleValue().Get() < 1e-10)) {
        SetPressValue(multi, trigger || value.GetNormalizedValue() < 0.5 ? 1.0 : 0.0);
        multi.UpdateTargets(true, false);
        value.NotifyChanged(value.GetNormalizedValue());
        return;
    }
    // The randomizing edge runs here and now, as one undoable step the audio
    // does not see half done; the value rests at 0 for the next press.
    {
        KLockGuard processing(plugin.ProcessingLock(), true, true);
        KLockGuard state(plugin.StateLock(), true, true);
        SetPressValue(multi, 0.0);
        plugin.UndoStoreSettings(false);
        plugin.RandomizerBusyCounter().fetch_add(1, std::memory_order_acq_rel);
        // A trigger randomizes on its way up through 0.5: it starts from 0.
        if (trigger && multi.IsRandomizer()) multi.UpdateTargets(false, true);
        SetPressValue(multi, 1.0);
        multi.UpdateTargets(false, true);
        SetPressValue(multi, 0.0);
        if (actsLikeRandomizer) multi.UpdateTargets(false, true);
        GetMainEventQueue().ExecutePendingEvents();
    }
    plugin.RandomizerBusyCounter().fetch_sub(1, std::memory_order_acq_rel);
}

void KMultiParameterControls::OnListValueChanged(KMultiParameter& multi, const KValueLabelList& list) {
    int32_t divisor = list.GetCount() - 1;
    if (multi.GetMode() == KMultiParameterMode::Banks)
        divisor = multi.IsCyclic() ? multi.GetBankCount() : multi.GetBankCount() - 1;
    SetPressValue(multi, divisor > 0 ? static_cast<double>(list.Get()) / divisor : 0.0);
    multi.UpdateTargets(true, false);
    multi.Value().Update(true, false, false);
}
