#pragma once
// A plug-in's undo history with everything that feeds it: the list of steps,
// the queue of reported changes, the counters that hold recording back, and
// the values step being collected. Parameter changes are reported on
// whichever thread made them (the GUI thread for controls, the audio thread
// for MIDI controllers) and only queued there; the GUI thread takes them into
// the list on its timer tick and before every undo, redo or settings step, so
// the list is only ever touched by one thread. A change keeps the time it was
// made, so grouping by time is the same as if it had been recorded at once.
//
// Rows are found in the plug-in's host table; what else the history needs of
// the plug-in (its locks, its whole state, the host) it asks through
// KUndoSubject.
#include "plugin/undo/KUndoChangeQueue.h"
#include "plugin/undo/KUndoList.h"

#include <atomic>
#include <cstdint>
#include <memory>

class KHostParameterTable;
class KLock;
class KBoundControl;
class KXmlNode;
struct KStoreContext;

// What the history needs of the plug-in whose values it records.
class KUndoSubject {
public:
    // The lock the audio thread reads parameters under (values are read and
    // set under it), and the processing lock a settings step is loaded under.
    virtual KLock& UndoStateLock() = 0;
    virtual KLock& UndoProcessingLock() = 0;
    // The plug-in's whole state into a settings step or out of it.
    virtual void StoreUndoSettings(KXmlNode& tree, const KStoreContext& context) = 0;
    // After a settings step was loaded.
    virtual void UndoSettingsLoaded() = 0;
    // The values an undo or redo step set, to the host (when linked).
    virtual void SendUndoneValue(int32_t row, double value) = 0;

protected:
    ~KUndoSubject() = default;
};

class KUndoHistory {
public:
    KUndoHistory(KUndoSubject& subject, KHostParameterTable& rows) : subject_(subject), rows_(rows) {}
    KUndoHistory(const KUndoHistory&) = delete;
    KUndoHistory& operator=(const KUndoHistory&) = delete;

    // Any thread: the change is queued (nothing while recording is held back).
    void Store(int32_t row, double oldValue);
    // The whole state as one step; with noMerge even when equal to the last.
    void StoreSettings(bool noMerge);
    // A gesture on something the whole state holds (an envelope graph's
    // drag, wheel step, key or menu) begins: the present is kept aside and
    // becomes a settings step at the gesture's first change, so that one
    // gesture is one step and a gesture that changes nothing leaves none.
    void BeginSettingsGesture(const void* sender);
    // sender changed something: the state kept at its gesture's beginning
    // goes into the list (merged as settings steps merge).
    void SettingsGestureChanged(const void* sender);
    // Host entries: a failure is dropped and the history stays where it was.
    void Undo();
    void Redo();
    // The same for callers that tell the user (the editor): a KException
    // passes on.
    void UndoOrThrow();
    void RedoOrThrow();
    // A gesture ended: the next change opens a step of its own.
    void CloseStep();
    void ApplyStep(KUndoStep& step);
    // The GUI tick: queued changes into the list.
    void ProcessPending();
    // Empties the list and the queue (a state load starts a new history).
    void Clear();
    void SetControls(KBoundControl* undo, KBoundControl* redo);
    // The undo and redo controls enabled as the list allows.
    void UpdateControls();

    bool IsUndoAvailable() const { return list_.IsUndoAvailable(); }
    bool IsRedoAvailable() const { return list_.IsRedoAvailable(); }
    const KUndoList& List() const { return list_; }
    uint32_t LostChanges() const { return queue_ ? queue_->LostCount() : 0; }
    // Changes queued for the list and changes it took, since construction.
    uint64_t QueuedChanges() const { return queued_.load(std::memory_order_relaxed); }
    uint64_t TakenChanges() const { return taken_; }
    // Raised while this plug-in's recording is held back.
    std::atomic<int32_t>& SuspendCounter() { return suspend_; }
    // Lowers the suspension to 0, with the queue made first (set-up only,
    // before anything may report a change). A history records nothing
    // before: a child plug-in's never records, and holds no queue (a ring
    // of 96 KB, most of an instance's plug-ins being children).
    void StartRecording();
    // Raised while any plug-in applies an undo step.
    static std::atomic<int32_t>& ApplyCounter();

private:
    bool Suspended() const;
    void Record(const KUndoChange& change);
    void EndCollecting();
    std::unique_ptr<KUndoStep> TakeSettings();
    void AddSettings(std::unique_ptr<KUndoStep> step, bool merge);

    KUndoSubject& subject_;
    KHostParameterTable& rows_;
    KUndoList list_;
    std::unique_ptr<KUndoChangeQueue> queue_;
    std::atomic<uint64_t> queued_{0};
    uint64_t taken_ = 0;
    std::atomic<int32_t> suspend_{0};
    KUndoStep* collecting_ = nullptr;
    std::unique_ptr<KUndoStep> gestureStart_;
    const void* gestureSender_ = nullptr;
    uint32_t collectingTime_ = 0;
    KBoundControl* undoControl_ = nullptr;
    KBoundControl* redoControl_ = nullptr;
};
