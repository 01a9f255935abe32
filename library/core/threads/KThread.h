#pragma once
// A framework thread: at most one system thread, created suspended and
// started later. The thread procedure runs the started event, then Run, then
// AfterRun, and posts the finished event to the finished queue when one is set.
//
// A class derived from KThread must stop its thread (RequestStop, wake it,
// Join) in its own destructor: by the time the base destructor waits, the
// derived part whose Run the thread executes is already gone.
#include "core/events/KEvent.h"
#include "core/locks/KCriticalSectionLock.h"
#include "platform/system/PlatformThread.h"

#include <atomic>
#include <cstdint>
#include <functional>

class KThread;
int32_t KThreadProc(KThread* thread);

// Payload of a thread's started and finished events.
struct KThreadPayload {
    KEventQueue* queue;
    KThread* thread;
};

class KThread {
public:
    static constexpr uint32_t kNotRunning = 0x80000001u;
    static constexpr uint32_t kStarted = 0x80000000u;

    KThread() = default;
    // Asks the thread to stop and waits for it; never throws.
    virtual ~KThread();
    KThread(const KThread&) = delete;
    KThread& operator=(const KThread&) = delete;

    // The work. The base calls the stored callable; with none it throws
    // std::bad_function_call.
    virtual int32_t Run();
    // Runs after Run on the thread; empty in the base.
    virtual void AfterRun() {}

    // Creates the system thread suspended when none exists; throws
    // "Could not create system thread." when the system refuses.
    void Create();
    // Marks the thread started, clears the stop request and lets it run (a
    // thread that has finished is joined and replaced by a new one).
    void Start();
    // Ends a started thread. Killing a thread mid-flight would leave its locks
    // and heap in an undefined state, so this asks it to stop and waits for it.
    void Terminate();
    // Priority index 0 (idle) to 6 (time critical); creates the system thread
    // when needed. A priority the process may not set is accepted and ignored;
    // an index outside 0..6 throws "Could not set thread priority.".
    void SetPriority(int32_t index);
    // Waits for a created thread to end; afterwards no system thread exists.
    void Join();

    void SetCallable(std::function<int32_t()> callable) { callable_ = std::move(callable); }
    void RequestStop() { stopRequest_.fetch_add(1, std::memory_order_acq_rel); }
    bool StopRequested() const { return stopRequest_.load(std::memory_order_acquire) > 0; }
    // kNotRunning, kStarted, or the value Run returned.
    uint32_t State() const { return state_.load(std::memory_order_acquire); }
    bool HasSystemThread() const { return hasThread_; }

    void SetFinishedQueue(KEventQueue* queue) { finishedQueue_ = queue; }
    KEvent<KThreadPayload>& FinishedEvent() { return finishedEvent_; }
    KEvent<KThreadPayload>& StartedEvent() { return startedEvent_; }

    // The procedure of every system thread Create makes.
    static int ThreadProc(void* thread);

private:
    friend int32_t KThreadProc(KThread* thread);
    void CreateLocked();
    void JoinLocked();

    platform::PlatformThread system_;
    bool hasThread_ = false;
    bool resumed_ = false;
    std::atomic<uint32_t> state_{kNotRunning};
    std::function<int32_t()> callable_;
    std::atomic<int32_t> stopRequest_{0};
    KCriticalSectionLock threadLock_;
    KEventQueue* finishedQueue_ = nullptr;
    KEvent<KThreadPayload> finishedEvent_;
    KEvent<KThreadPayload> startedEvent_;
};

// The thread procedure under its framework name.
int32_t KThreadProc(KThread* thread);

// Logical processors the system reports, or 0 when it reports none.
int32_t GetHardwareThreadCount();

// The thread-termination switch: while set, destroying a running thread or
// stopping the worker pool would terminate threads rather than wait. Threads
// are always waited for here (see KThread::Terminate); the switch is kept for
// the framework module that sets and clears it.
void SetThreadTerminationSwitch(bool on);
bool GetThreadTerminationSwitch();
