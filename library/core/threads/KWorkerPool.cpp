#include "core/threads/KWorkerPool.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"

#include <exception>
#include <memory>

int32_t KWorkerThread::Run() { return pool_->WorkerLoop(this); }

KWorkerPool::~KWorkerPool() {
    try {
        Shutdown();
        KLockGuard guard(poolLock_);
        UnlinkAll();  // tasks queued while no worker ran; never deleted
    } catch (...) { std::terminate(); }
}

void KWorkerPool::Append(KTask* task, int32_t index) {
    Queue& queue = queues_[index];
    task->previous_ = queue.tail;
    task->next_ = nullptr;
    (queue.tail ? queue.tail->next_ : queue.head) = task;
    queue.tail = task;
    ++queue.count;
    task->queueIndex_ = index;
    task->pool_ = this;
    task->state_.store(KTask::kQueued, std::memory_order_release);
}

void KWorkerPool::Unlink(KTask* task) {
    Queue& queue = queues_[task->queueIndex_];
    (task->previous_ ? task->previous_->next_ : queue.head) = task->next_;
    (task->next_ ? task->next_->previous_ : queue.tail) = task->previous_;
    task->previous_ = task->next_ = nullptr;
    task->queueIndex_ = -1;
    --queue.count;
}

void KWorkerPool::UnlinkAll() {
    for (int32_t index = kQueueCount - 1; index >= 0; --index) {
        Queue& queue = queues_[index];
        for (KTask* task = queue.head; task;) {
            KTask* next = task->next_;
            task->previous_ = task->next_ = nullptr;
            task->queueIndex_ = -1;
            task->pool_ = nullptr;
            task->state_.exchange(KTask::kIdle, std::memory_order_acq_rel);  // its waiters return
            task = next;
        }
        queue = Queue{};
    }
}

void KWorkerPool::Unqueue(KTask* task) {
    KLockGuard guard(poolLock_);
    if (task->state_.load(std::memory_order_acquire) == KTask::kQueued && task->queueIndex_ >= 0) {
        Unlink(task);
        task->state_.store(KTask::kIdle, std::memory_order_release);
    }
}

void KWorkerPool::SetThreadCount(int32_t count) {
    if (count < 0) count = AutomaticThreadCount(GetHardwareThreadCount());
    if (count == workers_.Count()) return;
    StopWorkers();
    for (int32_t i = 0; i < count; ++i) {
        auto worker = std::make_unique<KWorkerThread>(this);
        worker->Start();
        workers_.Add(worker.get());
        worker.release();
    }
    // Units the old workers consumed on their way out are gone: wake the new
    // ones once per task still queued.
    int32_t queued = 0;
    {
        KLockGuard guard(poolLock_);
        for (const Queue& queue : queues_) queued += queue.count;
    }
    for (int32_t i = 0; i < queued; ++i) semaphore_.CountingSemaphoreSignal();
    for (KWorkerThread* worker : workers_) worker->SetPriority(priorityIndex_);
}

bool KWorkerPool::Schedule(KTask* task, int32_t index, bool rerun) {
    if (!task) return false;
    if (index < 0) index = 0;
    if (index >= kQueueCount) index = kQueueCount - 1;
    {
        KLockGuard guard(poolLock_);
        int32_t state = task->state_.load(std::memory_order_acquire);
        if (state == KTask::kQueued) return false;
        if (state == KTask::kRunning) {
            if (!rerun) return false;
            task->SetNextTask(task);
            return true;
        }
        Append(task, index);
    }
    semaphore_.CountingSemaphoreSignal();
    return true;
}

KTask* KWorkerPool::TakeNextTask(KWorkerThread* worker) {
    KTask* taken = nullptr;
    bool moreQueued = false;
    {
        KLockGuard guard(poolLock_);
        for (int32_t index = kQueueCount - 1; index >= 0 && !taken; --index)
            for (KTask* task = queues_[index].head; task; task = task->next_)
                if (task->IsReady()) {
                    Unlink(task);
                    worker->currentTask_ = task;
                    task->state_.exchange(KTask::kRunning, std::memory_order_acq_rel);
                    taken = task;
                    break;
                }
        if (taken)
            for (const Queue& queue : queues_) moreQueued = moreQueued || queue.count > 0;
    }
    // A worker that found only tasks that were not ready consumed their wake-up
    // unit. Passing one on while tasks remain keeps them from being stranded
    // behind the task just taken; a needless wake-up only finds nothing to do.
    if (moreQueued) semaphore_.CountingSemaphoreSignal();
    return taken;
}

void KWorkerPool::RunTask(KTask* task, KWorkerThread* worker) {
    try {
        task->Execute(this, worker);
    } catch (const KException& e) {
        if (!task->errorText_.IsEmpty()) task->errorText_.AppendChar(u'\n');
        task->errorText_.Append(e.Message());
    } catch (...) {
        // Anything else would end the worker and leave the task's waiters
        // waiting forever: report it and finish the task.
        ReportUnexpectedException("KWorkerPool::RunTask");
    }
    bool requeued = false;
    KTask* next = nullptr;
    int32_t nextIndex = 2;
    {
        KLockGuard guard(poolLock_);
        worker->currentTask_ = nullptr;
        if ((next = task->nextTask_) != nullptr) {
            task->nextTask_ = nullptr;
            nextIndex = task->nextTaskPriority_;
            if (next == task) {
                // A rerun: queue it again directly, without passing through idle.
                Append(task, nextIndex);
                requeued = true;
                next = nullptr;
            }
        }
    }
    if (requeued) semaphore_.CountingSemaphoreSignal();
    if (next) {
        try {
            Schedule(next, nextIndex, true);
        } catch (const KException&) {
            // the chained task is running and chained elsewhere: it is not queued
        }
    }
    if (!requeued) task->state_.exchange(KTask::kIdle, std::memory_order_acq_rel);
}

int32_t KWorkerPool::WorkerLoop(KWorkerThread* worker) {
    while (!worker->StopRequested()) {
        try {
            if (!semaphore_.CountingSemaphoreWait(true)) continue;
            if (worker->StopRequested()) break;
            if (KTask* task = TakeNextTask(worker)) RunTask(task, worker);
        } catch (const KException&) {
            // the loop goes on
        }
    }
    return 1;
}

void KWorkerPool::StopWorkers() {
    if (workers_.Count() == 0) return;
    for (KWorkerThread* worker : workers_) worker->RequestStop();
    for (int32_t i = 0; i < workers_.Count(); ++i) semaphore_.CountingSemaphoreSignal();
    // A worker running a task finishes it first. Threads are waited for even
    // when the termination switch is set (see KThread::Terminate).
    for (KWorkerThread* worker : workers_) worker->Join();
    workers_.DeleteAll();
}

void KWorkerPool::Shutdown() {
    if (workers_.Count() == 0) return;
    StopWorkers();
    KLockGuard guard(poolLock_);
    UnlinkAll();
}
