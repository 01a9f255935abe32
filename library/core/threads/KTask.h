#pragma once
// A unit of work for the worker pool. The task is owned by whoever created
// it, never by the pool; it may be queued, run, and queued again.
#include "core/text/strings/KString.h"

#include <atomic>
#include <cstdint>

class KWorkerPool;
class KWorkerThread;

class KTask {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kQueued = 1;
    static constexpr int32_t kRunning = 2;

    KTask() = default;
    // A task destroyed while queued is unlinked from its pool first.
    virtual ~KTask();
    KTask(const KTask&) = delete;
    KTask& operator=(const KTask&) = delete;

    // The work itself.
    virtual void Execute(KWorkerPool* pool, KWorkerThread* worker) = 0;
    // Whether a worker may take the task now.
    virtual bool IsReady() { return true; }
    // The base: the task's address in upper-case hexadecimal.
    virtual KString GetDescription();

    // Chains task to run after this one (from queue 2); throws
    // "Next task already set." when another one is chained already.
    void SetNextTask(KTask* task);
    KTask* NextTask() const { return nextTask_; }

    // Returns when the task is idle (not queued, not running).
    void Wait(bool longSpin = false);

    int32_t State() const { return state_.load(std::memory_order_acquire); }
    // The messages of the KExceptions its runs raised, separated by line feeds.
    const KString& ErrorText() const { return errorText_; }

private:
    friend class KWorkerPool;

    KTask* previous_ = nullptr;  // links within one pool queue
    KTask* next_ = nullptr;
    std::atomic<int32_t> state_{kIdle};
    KTask* nextTask_ = nullptr;
    int32_t nextTaskPriority_ = 2;
    KString errorText_;
    KWorkerPool* pool_ = nullptr;  // the pool that queued it last
    int32_t queueIndex_ = -1;
};

// Returns as soon as *watched differs from *expected, or after its spin
// schedule: 64 checks, 256 after one pause each, 256 after four pauses; then
// with longSpin 256 after sixteen pauses, else one yield.
void SpinWaitForChange(const std::atomic<int32_t>* watched, const int32_t* expected, bool longSpin);
