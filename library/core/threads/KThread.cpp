#include "core/threads/KThread.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "core/threads/KAudioBlockThread.h"

#include <exception>

// What the audio blocks running on this thread share.
VEXHOLT_THREAD_LOCAL KBlockThreadState tBlockThreadState;

namespace {
std::atomic<bool> gTerminationSwitch{false};
}

void SetThreadTerminationSwitch(bool on) { gTerminationSwitch.store(on, std::memory_order_release); }
bool GetThreadTerminationSwitch() { return gTerminationSwitch.load(std::memory_order_acquire); }

int32_t GetHardwareThreadCount() { return platform::HardwareThreadCount(); }

KThread::~KThread() {
    try {
        KLockGuard guard(threadLock_);
        if (hasThread_) {
            stopRequest_.fetch_add(1, std::memory_order_acq_rel);
            JoinLocked();
        }
    } catch (...) { std::terminate(); }
}

int32_t KThread::Run() { return callable_(); }

void KThread::Create() {
    KLockGuard guard(threadLock_);
    CreateLocked();
}

void KThread::CreateLocked() {
    if (hasThread_) return;
    if (!system_.Create(&KThread::ThreadProc, this))
        throw KException(KString("Could not create system thread."), KException::General);
    hasThread_ = true;
    resumed_ = false;
}

void KThread::Start() {
    KLockGuard guard(threadLock_);
    if (hasThread_ && resumed_) JoinLocked();  // the earlier run has ended or is ending
    state_.store(kStarted, std::memory_order_release);
    stopRequest_.exchange(0, std::memory_order_acq_rel);
    CreateLocked();
    state_.store(kStarted, std::memory_order_release);
    resumed_ = true;
    system_.Resume();
}

void KThread::Terminate() {
    KLockGuard guard(threadLock_);
    if (state_.load(std::memory_order_acquire) == kStarted && hasThread_) {
        stopRequest_.fetch_add(1, std::memory_order_acq_rel);
        JoinLocked();
    }
}

void KThread::Join() {
    KLockGuard guard(threadLock_);
    JoinLocked();
}

void KThread::JoinLocked() {
    if (!hasThread_) return;
    system_.Join();
    hasThread_ = false;
    resumed_ = false;
    state_.store(kNotRunning, std::memory_order_release);
    stopRequest_.exchange(0, std::memory_order_acq_rel);
}

void KThread::SetPriority(int32_t index) {
    Create();
    if (index < 0 || index > 6) throw KException(KString("Could not set thread priority."), KException::General);
    system_.SetPriority(static_cast<platform::ThreadPriority>(index));
}

int KThread::ThreadProc(void* thread) { return KThreadProc(static_cast<KThread*>(thread)); }

int32_t KThreadProc(KThread* thread) {
    if (!thread || thread->StopRequested()) return 0;
    int32_t result = -1;
    try {
        try {
            KThreadPayload started{nullptr, thread};
            thread->StartedEvent().ExecuteImmediately(&started);
            result = thread->Run();
            thread->state_.store(static_cast<uint32_t>(result), std::memory_order_release);
        } catch (const KException&) { result = -1; }
        thread->AfterRun();
        if (KEventQueue* queue = thread->finishedQueue_) {
            KThreadPayload finished{queue, thread};
            thread->FinishedEvent().Post(queue, finished);
        }
    } catch (const KException&) { result = -1; } catch (...) {
        ReportUnexpectedException("KThreadProc");
        result = -1;
    }
    return result;
}
