// The undo history of KAudioPluginBase. Parameter changes are reported on
// whichever thread made them (the GUI thread for controls, the audio thread
// for MIDI controllers) and only queued there; the GUI thread takes them
// into the history on its timer tick and before every undo, redo or settings
// step, so the history is only ever touched by one thread. A change keeps
// the time it was made, so grouping by time is the same as if it had been
// recorded at once.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlNode.h"
#include "platform/system/MillisecondClock.h"
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/host/KAudioPluginInterface.h"
#include "plugin/parameters/base/KBoundControl.h"
#include "plugin/parameters/base/KParameter.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kStepGapMs = 2000;
constexpr uint32_t kJoinMs = 200;
constexpr double kUndoEpsilon = 1e-6;
constexpr uint32_t kStoreWriting = 1;
constexpr uint32_t kStoreShortNames = 2;

// True when later - earlier, taken on the wrapping clock, is below span.
bool Within(uint32_t earlier, uint32_t later, uint32_t span) {
    return static_cast<int32_t>(later - earlier) < static_cast<int32_t>(span);
}

struct CounterRaise {
    std::atomic<int32_t>& counter;
    explicit CounterRaise(std::atomic<int32_t>& c) : counter(c) { counter.fetch_add(1, std::memory_order_acq_rel); }
    ~CounterRaise() {
        if (counter.fetch_sub(1, std::memory_order_acq_rel) - 1 < 0) counter.store(0, std::memory_order_release);
    }
    CounterRaise(const CounterRaise&) = delete;
    CounterRaise& operator=(const CounterRaise&) = delete;
};

}  // namespace

std::atomic<int32_t>& KAudioPluginBase::UndoApplyCounter() {
    static std::atomic<int32_t> counter{0};
    return counter;
}

void KAudioPluginBase::UndoStore(int32_t row, double oldValue) {
    if (UndoSuspendCounter().load(std::memory_order_acquire) > 0) return;
    if (UndoApplyCounter().load(std::memory_order_acquire) > 0) return;
    if (undoQueue_.Push(KUndoChange{row, oldValue, platform::TimeGetTime()})) {
        undoQueued_.fetch_add(1, std::memory_order_relaxed);
    }
}

void KAudioPluginBase::ProcessPendingUndoChanges() {
    KGuardedVoid("KAudioPluginBase::ProcessPendingUndoChanges", [&] {
        KUndoChange change;
        if (!undoQueue_.Pop(change)) return;
        // Current values of other rows are read while no block runs.
        KLockGuard state(StateLock(), true, true);
        do {
            ++undoTaken_;
            RecordUndoChange(change);
        } while (undoQueue_.Pop(change));
        UpdateUndoControls();
    });
}

void KAudioPluginBase::RecordUndoChange(const KUndoChange& change) {
    const uint32_t now = change.time;
    if (collecting_ != nullptr && Within(collectingTime_, now, kStepGapMs)) {
        if (collecting_->HasRow(change.row)) {
            collectingTime_ = now;
            return;
        }
        if (Within(collectingTime_, now, kJoinMs)) {
            collecting_->AddPair(change.row, change.oldValue);
            collectingTime_ = now;
            return;
        }
    }
    auto step = std::make_unique<KUndoStep>(KUndoStep::Kind::Values);
    bool added = false;
    if (const KUndoStep* previous = undoList_.Current(); previous != nullptr && previous->IsValues()) {
        for (const KUndoPair& pair : previous->Pairs()) {
            if (pair.row == change.row) {
                if (!added) step->AddPair(pair.row, change.oldValue);
                added = true;
            } else if (const KHostParameter* entry = hostTable_.Row(pair.row)) {
                const double current = entry->GetParameter().GetNormalizedValue();
                if (std::fabs(current - pair.value) >= kUndoEpsilon) step->AddPair(pair.row, current);
            }
        }
    }
    if (!added) step->AddPair(change.row, change.oldValue);
    collecting_ = undoList_.AddStep(std::move(step), false);
    collectingTime_ = now;
}

void KAudioPluginBase::UndoStoreSettings(bool noMerge) {
    KGuardedVoid("KAudioPluginBase::UndoStoreSettings", [&] {
        if (UndoSuspendCounter().load(std::memory_order_acquire) > 0) return;
        if (UndoApplyCounter().load(std::memory_order_acquire) > 0) return;
        ProcessPendingUndoChanges();
        auto step = std::make_unique<KUndoStep>(KUndoStep::Kind::Settings);
        KStoreContext writing;
        writing.flags = kStoreWriting | kStoreShortNames;
        KLockGuard state(StateLock(), true, true);
        Store(step->Tree(), writing);
        undoList_.AddStep(std::move(step), !noMerge);
        collecting_ = nullptr;
        collectingTime_ = 0;
        UpdateUndoControls();
        for (int32_t i = 0; i < hostTable_.Count(); ++i) {
            KHostParameter& row = *hostTable_.Row(i);
            row.SetLastValue(row.GetParameter().GetNormalizedValue());
        }
    });
}

void KAudioPluginBase::Undo() {
    KGuardedVoid("KAudioPluginBase::Undo", [&] {
        ProcessPendingUndoChanges();
        if (!undoList_.IsUndoAvailable()) return;
        if (undoList_.Position() == undoList_.Count()) {
            const KUndoStep* last = undoList_.Last();
            if (last->IsValues()) {
                auto snapshot = std::make_unique<KUndoStep>(KUndoStep::Kind::Values);
                // The present values are read while no block runs.
                KLockGuard state(StateLock(), true, true);
                for (const KUndoPair& pair : last->Pairs()) {
                    const KHostParameter* entry = hostTable_.Row(pair.row);
                    snapshot->AddPair(pair.row, entry != nullptr ? entry->GetParameter().GetNormalizedValue() : 0.0);
                }
                undoList_.AddStep(std::move(snapshot), true);
            } else {
                UndoStoreSettings(true);
            }
        }
        ApplyUndoStep(undoList_.StepBack());
        collecting_ = nullptr;
        collectingTime_ = 0;
        UpdateUndoControls();
    });
}

void KAudioPluginBase::Redo() {
    KGuardedVoid("KAudioPluginBase::Redo", [&] {
        ProcessPendingUndoChanges();
        if (!undoList_.IsRedoAvailable()) return;
        ApplyUndoStep(undoList_.StepForward());
        collecting_ = nullptr;
        collectingTime_ = 0;
        UpdateUndoControls();
    });
}

void KAudioPluginBase::CloseUndoStep(int32_t, double) {
    ProcessPendingUndoChanges();
    collecting_ = nullptr;
}

void KAudioPluginBase::ApplyUndoStep(KUndoStep& step) {
    if (UndoSuspendCounter().load(std::memory_order_acquire) > 0) return;
    if (UndoApplyCounter().load(std::memory_order_acquire) > 0) return;
    CounterRaise applying(UndoApplyCounter());
    CounterRaise suspended(UndoSuspendCounter());
    if (step.IsValues()) {
        {
            // The audio thread reads these parameters during a block.
            KLockGuard state(StateLock(), true, true);
            for (const KUndoPair& pair : step.Pairs()) {
                KHostParameter* entry = hostTable_.Row(pair.row);
                if (entry == nullptr) continue;
                entry->SetLastValue(pair.value);
                KParameter& parameter = entry->GetParameter();
                if (parameter.SetNormalizedValue(pair.value)) parameter.NotifyChanged(pair.value);
            }
        }
        if (KAudioPluginInterface* link = GetHostLink()) {
            for (const KUndoPair& pair : step.Pairs()) {
                if (hostTable_.Row(pair.row) != nullptr) link->SendAutomation(pair.row, pair.value);
            }
        }
        return;
    }
    step.Tree().SetFlags(static_cast<uint8_t>(step.Tree().GetFlags() | KXmlNode::kFlagPreset));
    {
        KLockGuard processing(ProcessingLock(), true, true);
        KLockGuard state(StateLock(), true, true);
        KStoreContext reading;
        reading.flags = kStoreShortNames;
        Store(step.Tree(), reading);
    }
    AfterLoadEditor();
}

void KAudioPluginBase::ClearUndoHistory() {
    KUndoChange change;
    while (undoQueue_.Pop(change)) {}
    undoList_.Clear();
    collecting_ = nullptr;
    collectingTime_ = 0;
    UpdateUndoControls();
}

void KAudioPluginBase::SetUndoControls(KBoundControl* undo, KBoundControl* redo) {
    undoControl_ = undo;
    redoControl_ = redo;
    UpdateUndoControls();
}

void KAudioPluginBase::UpdateUndoControls() {
    if (undoControl_ != nullptr) undoControl_->SetEnabled(undoList_.IsUndoAvailable());
    if (redoControl_ != nullptr) redoControl_->SetEnabled(undoList_.IsRedoAvailable());
}
