#include "plugin/undo/KUndoHistory.h"

#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlNode.h"
#include "platform/system/MillisecondClock.h"
#include "plugin/hostparams/KHostParameter.h"
#include "plugin/hostparams/KHostParameterTable.h"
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

std::atomic<int32_t>& KUndoHistory::ApplyCounter() {
    static std::atomic<int32_t> counter{0};
    return counter;
}

bool KUndoHistory::Suspended() const {
    return suspend_.load(std::memory_order_acquire) > 0 || ApplyCounter().load(std::memory_order_acquire) > 0;
}

void KUndoHistory::StartRecording() {
    // Made by default-initialisation: the ring's cells start as their own
    // initialisers say, without zeroing the whole ring first.
    if (!queue_) queue_.reset(new KUndoChangeQueue);
    suspend_.exchange(0, std::memory_order_acq_rel);
}

void KUndoHistory::Store(int32_t row, double oldValue) {
    // The acquire in Suspended orders the queue's making before its use.
    if (Suspended() || !queue_) return;
    if (queue_->Push(KUndoChange{row, oldValue, platform::TimeGetTime()})) {
        queued_.fetch_add(1, std::memory_order_relaxed);
    }
}

void KUndoHistory::ProcessPending() {
    KGuardedVoid("KAudioPluginBase::ProcessPendingUndoChanges", [&] {
        KUndoChange change;
        if (!queue_ || !queue_->Pop(change)) return;
        // Current values of other rows are read while no block runs.
        KLockGuard state(subject_.UndoStateLock(), true, true);
        do {
            ++taken_;
            Record(change);
        } while (queue_->Pop(change));
        UpdateControls();
    });
}

void KUndoHistory::Record(const KUndoChange& change) {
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
    if (const KUndoStep* previous = list_.Current(); previous != nullptr && previous->IsValues()) {
        for (const KUndoPair& pair : previous->Pairs()) {
            if (pair.row == change.row) {
                if (!added) step->AddPair(pair.row, change.oldValue);
                added = true;
            } else if (const KHostParameter* entry = rows_.Row(pair.row)) {
                const double current = entry->GetParameter().GetNormalizedValue();
                if (std::fabs(current - pair.value) >= kUndoEpsilon) step->AddPair(pair.row, current);
            }
        }
    }
    if (!added) step->AddPair(change.row, change.oldValue);
    collecting_ = list_.AddStep(std::move(step), false);
    collectingTime_ = now;
}

std::unique_ptr<KUndoStep> KUndoHistory::TakeSettings() {
    auto step = std::make_unique<KUndoStep>(KUndoStep::Kind::Settings);
    KStoreContext writing;
    writing.flags = kStoreWriting | kStoreShortNames;
    KLockGuard state(subject_.UndoStateLock(), true, true);
    subject_.StoreUndoSettings(step->Tree(), writing);
    return step;
}

void KUndoHistory::AddSettings(std::unique_ptr<KUndoStep> step, bool merge) {
    KLockGuard state(subject_.UndoStateLock(), true, true);
    list_.AddStep(std::move(step), merge);
    EndCollecting();
    UpdateControls();
    for (int32_t i = 0; i < rows_.Count(); ++i) {
        KHostParameter& row = *rows_.Row(i);
        row.SetLastValue(row.GetParameter().GetNormalizedValue());
    }
}

void KUndoHistory::StoreSettings(bool noMerge) {
    KGuardedVoid("KAudioPluginBase::UndoStoreSettings", [&] {
        if (Suspended()) return;
        ProcessPending();
        gestureStart_.reset();
        AddSettings(TakeSettings(), !noMerge);
    });
}

void KUndoHistory::BeginSettingsGesture(const void* sender) {
    KGuardedVoid("KAudioPluginBase::UndoBeginGesture", [&] {
        gestureStart_.reset();
        if (Suspended()) return;
        ProcessPending();
        gestureStart_ = TakeSettings();
        gestureSender_ = sender;
    });
}

void KUndoHistory::SettingsGestureChanged(const void* sender) {
    KGuardedVoid("KAudioPluginBase::UndoGestureChanged", [&] {
        if (!gestureStart_ || sender != gestureSender_) return;
        if (Suspended()) {
            gestureStart_.reset();
            return;
        }
        ProcessPending();
        AddSettings(std::move(gestureStart_), true);
        gestureStart_.reset();
    });
}

void KUndoHistory::Undo() {
    KGuardedVoid("KAudioPluginBase::Undo", [&] { UndoOrThrow(); });
}

void KUndoHistory::Redo() {
    KGuardedVoid("KAudioPluginBase::Redo", [&] { RedoOrThrow(); });
}

void KUndoHistory::UndoOrThrow() {
    gestureStart_.reset();
    ProcessPending();
    if (!list_.IsUndoAvailable()) return;
    // The present state is kept as a step of its own before the first undo,
    // so that redo can come back to it.
    const KUndoStep* lastBefore = list_.Last();
    if (list_.Position() == list_.Count()) {
        const KUndoStep* last = list_.Last();
        if (last->IsValues()) {
            auto snapshot = std::make_unique<KUndoStep>(KUndoStep::Kind::Values);
            // The present values are read while no block runs.
            KLockGuard state(subject_.UndoStateLock(), true, true);
            for (const KUndoPair& pair : last->Pairs()) {
                const KHostParameter* entry = rows_.Row(pair.row);
                snapshot->AddPair(pair.row, entry != nullptr ? entry->GetParameter().GetNormalizedValue() : 0.0);
            }
            list_.AddStep(std::move(snapshot), true);
        } else {
            StoreSettings(true);
        }
    }
    KUndoStep& step = list_.StepBack();
    try {
        ApplyStep(step);
    } catch (...) {
        // A step that could not be restored stays the next one to undo, and
        // the history is as it was before.
        list_.StepForward();
        if (list_.Last() != lastBefore) list_.RemoveAt(list_.Count() - 1);
        throw;
    }
    EndCollecting();
    UpdateControls();
}

void KUndoHistory::RedoOrThrow() {
    gestureStart_.reset();
    ProcessPending();
    if (!list_.IsRedoAvailable()) return;
    KUndoStep& step = list_.StepForward();
    try {
        ApplyStep(step);
    } catch (...) {
        list_.StepBack();
        throw;
    }
    EndCollecting();
    UpdateControls();
}

void KUndoHistory::CloseStep() {
    ProcessPending();
    collecting_ = nullptr;
}

void KUndoHistory::ApplyStep(KUndoStep& step) {
    if (Suspended()) return;
    CounterRaise applying(ApplyCounter());
    CounterRaise suspended(suspend_);
    if (step.IsValues()) {
        {
            // The audio thread reads these parameters during a block.
            KLockGuard state(subject_.UndoStateLock(), true, true);
            for (const KUndoPair& pair : step.Pairs()) {
                KHostParameter* entry = rows_.Row(pair.row);
                if (entry == nullptr) continue;
                entry->SetLastValue(pair.value);
                KParameter& parameter = entry->GetParameter();
                if (parameter.SetNormalizedValue(pair.value)) parameter.NotifyChanged(pair.value);
            }
        }
        for (const KUndoPair& pair : step.Pairs()) {
            if (rows_.Row(pair.row) != nullptr) subject_.SendUndoneValue(pair.row, pair.value);
        }
        return;
    }
    step.Tree().SetFlags(static_cast<uint8_t>(step.Tree().GetFlags() | KXmlNode::kFlagPreset));
    {
        KLockGuard processing(subject_.UndoProcessingLock(), true, true);
        KLockGuard state(subject_.UndoStateLock(), true, true);
        KStoreContext reading;
        reading.flags = kStoreShortNames;
        subject_.StoreUndoSettings(step.Tree(), reading);
    }
    subject_.UndoSettingsLoaded();
}

void KUndoHistory::Clear() {
    KUndoChange change;
    if (queue_)
        while (queue_->Pop(change)) {}
    list_.Clear();
    gestureStart_.reset();
    EndCollecting();
    UpdateControls();
}

void KUndoHistory::SetControls(KBoundControl* undo, KBoundControl* redo) {
    undoControl_ = undo;
    redoControl_ = redo;
    UpdateControls();
}

void KUndoHistory::EndCollecting() {
    collecting_ = nullptr;
    collectingTime_ = 0;
}

void KUndoHistory::UpdateControls() {
    if (undoControl_ != nullptr) undoControl_->SetEnabled(list_.IsUndoAvailable());
    if (redoControl_ != nullptr) redoControl_->SetEnabled(list_.IsRedoAvailable());
}
