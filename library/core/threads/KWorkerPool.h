#pragma once
// A pool of worker threads running KTasks from five priority queues (4 is
// taken first). The pool never owns a task: shutting it down or destroying it
// only unlinks the tasks still queued, and their waiters return.
#include "core/containers/KObjectArray.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/threads/KSemaphore.h"
#include "core/threads/KTask.h"
#include "core/threads/KWorkerThread.h"

#include <cstdint>

class KWorkerPool {
public:
    static constexpr int32_t kQueueCount = 5;

    KWorkerPool() = default;
    ~KWorkerPool();
    KWorkerPool(const KWorkerPool&) = delete;
    KWorkerPool& operator=(const KWorkerPool&) = delete;

    // A negative count means automatic: the hardware threads, at least 8.
    void SetThreadCount(int32_t count);
    int32_t ThreadCount() const { return workers_.Count(); }
    // The priority index (0..6) applied to every worker the pool creates.
    void SetPriorityIndex(int32_t index) { priorityIndex_ = index; }

    // Queues an idle task at queue index (0..4, clamped); a running task with
    // rerun true is chained to run again from queue 2. False when nothing
    // was queued or chained.
    bool Schedule(KTask* task, int32_t index, bool rerun = false);

    // Stops and joins the workers; queued tasks stay queued.
    void StopWorkers();
    // Stops the workers and drops the queued tasks (unlinked, left idle).
    void Shutdown();

    int32_t QueuedCount(int32_t index) const { return queues_[index].count; }

    // The worker count SetThreadCount(-1) chooses for this many hardware threads.
    static int32_t AutomaticThreadCount(int32_t hardwareThreads) { return hardwareThreads < 8 ? 8 : hardwareThreads; }

    // Used by the workers.
    KTask* TakeNextTask(KWorkerThread* worker);
    void RunTask(KTask* task, KWorkerThread* worker);
    int32_t WorkerLoop(KWorkerThread* worker);

private:
    friend class KTask;
    struct Queue {
        KTask* head = nullptr;
        KTask* tail = nullptr;
        int32_t count = 0;
    };

    // Under the pool lock.
    void Append(KTask* task, int32_t index);
    void Unlink(KTask* task);
    void UnlinkAll();
    void Unqueue(KTask* task);  // a queued task is being destroyed

    Queue queues_[kQueueCount];
    KCriticalSectionLock poolLock_;
    KCountingSemaphore semaphore_;
    KObjectArray<KWorkerThread> workers_;
    int32_t priorityIndex_ = 3;
};
