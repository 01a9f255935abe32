// Parameter values between host and plug-in: values set on the plug-in's
// side reported to the host (and to undo), gestures, the sweep of every
// public value after a load, the host's changes handed to the scheduled
// changes (KHostAutomation) under the plug-in's locks, and controller values.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "core/locks/KTryLockHold.h"
#include "platform/system/MillisecondClock.h"
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/host/KHostLink.h"
#include "plugin/parameters/base/KParameter.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr uint8_t kModifierBits = 0x70;
constexpr int64_t kAudioRunningMs = 1025;

// Lowers a counter that never goes below 0.
void Lower(std::atomic<int32_t>& counter) {
    if (counter.fetch_sub(1, std::memory_order_acq_rel) - 1 < 0) counter.store(0, std::memory_order_release);
}

}  // namespace

void KAudioPluginBase::SetParameterValue(int32_t row, double value) { ReportParameterValue(row, value); }

void KAudioPluginBase::ReportParameterValue(int32_t row, double value) {
    KHostLink* link = GetHostLink();
    if (link == nullptr) return;
    if (AutomationSuppression().load(std::memory_order_acquire) > 0) return;
    KHostParameter* entry = hostTable_.Row(row);
    if (entry == nullptr) return;
    const double last = entry->GetLastValue();
    if (std::fabs(value - last) < KHostAutomation::kValueEpsilon) return;
    if (row < hostTable_.GetPublicCount()) link->SendAutomation(row, value);
    UndoStore(row, last);
    entry->SetLastValue(value);
}

void KAudioPluginBase::TouchAutomation(int32_t row, KParameterTouch& touch) {
    if (KHostLink* link = GetHostLink()) link->TouchAutomation(row, touch.state);
    const KHostParameter* entry = hostTable_.Row(row);
    const double value = entry != nullptr ? entry->GetParameter().GetNormalizedValue() : 0.0;
    switch (touch.state) {
    case 0: OnParameterChanged(row, value); break;
    case 3: CloseUndoStep(row, value); break;
    case 4:
        if ((touch.modifiers & kModifierBits) == 0 && ShowParameterMenu(row, touch.source)) touch.state = -1;
        break;
    default: break;
    }
}

void KAudioPluginBase::SendAllAutomation() {
    std::atomic<int32_t>& counter = AutomationSuppression();
    counter.fetch_add(1, std::memory_order_acq_rel);
    KGuardedVoid("KAudioPluginInterface::SendAllAutomation", [&] {
        const int32_t publicCount = hostTable_.GetPublicCount();
        if (KHostLink* link = GetHostLink()) {
            for (int32_t i = 0; i < publicCount && i < hostTable_.Count(); ++i) {
                KHostParameter& row = *hostTable_.Row(i);
                const double v = row.GetParameter().GetNormalizedValue();
                if (std::fabs(v - row.GetLastValue()) >= KHostAutomation::kValueEpsilon) {
                    link->UpdateHostValue(i, v);
                    row.SetLastValue(v);
                }
            }
            link->FlushHostEdits();
        } else {
            for (int32_t i = 0; i < publicCount && i < hostTable_.Count(); ++i) {
                KParameter& parameter = hostTable_.Row(i)->GetParameter();
                const KParameterEvent payload{nullptr, &parameter, 0};
                parameter.OnAutomationSync().ExecuteImmediately(&payload);
            }
        }
    });
    Lower(counter);
}

bool KAudioPluginBase::ScheduleParameterChange(int32_t offset, int32_t row, double value) {
    return KGuarded("KAudioPluginBase::ScheduleParameterChange", true, [&] {
        const bool wait = !KHostAutomation::RunsAudio();
        const KHeldParameterChanges::Change change{offset, row, value};
        const KTryLockHold parameters(&ParameterLock(), wait, true);
        if (!parameters.Held()) return heldChanges_.Push(change);
        const KTryLockHold processing(&ProcessingLock(), wait, false);
        if (!processing.Held()) return heldChanges_.Push(change);
        ApplyHeldChangesLocked();
        return ApplyHostChange(offset, row, value);
    });
}

void KAudioPluginBase::ApplyHeldParameterChangesNow() {
    KGuardedVoid("KAudioPluginBase::ApplyHeldParameterChanges", [&] {
        const KTryLockHold parameters = KTryLockHold::TryExclusive(&ParameterLock());
        if (!parameters.Held()) return;
        const KTryLockHold processing = KTryLockHold::TryShared(&ProcessingLock());
        if (!processing.Held()) return;
        ApplyHeldChangesLocked();
    });
}

void KAudioPluginBase::ApplyHeldChangesLocked() {
    KHeldParameterChanges::Change held{};
    // One that a child's busy locks hold again goes back into the room
    // behind the others: the child's own room, through its own call.
    while (heldChanges_.Take(held)) ApplyHostChange(held.offset, held.row, held.value);
}

bool KAudioPluginBase::ApplyHostChange(int32_t offset, int32_t row, double value) {
    if (GetHostLink() != nullptr && (row < 0 || row >= hostTable_.GetPublicCount())) return true;
    KHostParameter* entry = hostTable_.Row(row);
    if (entry == nullptr) return true;
    KParameter& parameter = entry->GetParameter();
    KParameterOwner* owner = parameter.GetOwner();
    if (owner != nullptr && owner != static_cast<KParameterOwner*>(this)) {
        if (auto* plugin = dynamic_cast<KAudioPluginBase*>(owner)) {
            return plugin->ScheduleParameterChange(offset, parameter.GetHostIndex(), value);
        }
    }
    const bool changed = parameter.SetNormalizedValue(value);
    // The host has this value now: a later sweep compares against it
    // (an atomic store, so the audio thread can make it).
    entry->SetLastValue(parameter.GetNormalizedValue());
    if (!changed) return true;
    if (parameter.HasFlagA(KParameterBase::kDiscrete) || GetAutomationTiming().applyAtOnce) {
        parameter.NotifyChanged(parameter.GetNormalizedValue());
        parameter.PostDeferredChange();
    } else {
        SetParameterEdited(offset, row, value);
    }
    return true;
}

void KAudioPluginBase::SetParameterEdited(int32_t offset, int32_t row, double value) {
    KGuardedVoid("KAudioPluginBase::SetParameterEdited", [&] {
        KLockGuard state(StateLock(), true, true);
        KHostParameter* entry = hostTable_.Row(row);
        if (entry == nullptr) return;
        automation_.Edit(entry->GetParameter(), offset, row, value, GetAutomationTiming());
    });
}

void KAudioPluginBase::ApplyControllerValue(int32_t row, double value) {
    KGuardedVoid("KAudioPluginBase::ApplyControllerValue", [&] {
        const uint32_t now = platform::TimeGetTime();
        const int64_t since = static_cast<int32_t>(now - GetLastBlockTime());
        if (std::llabs(since) < kAudioRunningMs) {
            SetParameterEdited(GetAutomationTiming().controllerSmoothing, row, value);
            return;
        }
        // Audio is not running: nothing would apply a ramp.
        DropAutomationEvents(row);
        if (KHostParameter* entry = hostTable_.Row(row)) entry->GetParameter().NotifyChanged(value);
    });
}

void KAudioPluginBase::DropAutomationEvents(int32_t row) {
    KLockGuard state(StateLock(), true, true);
    automation_.Drop(row);
}

void KAudioPluginBase::ClearAutomationEvents() {
    KLockGuard state(StateLock(), true, true);
    automation_.Clear();
}
