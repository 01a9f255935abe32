#include "platform/system/PlatformThread.h"
#include "platform/system/PlatformThreadLocal.h"

#include <windows.h>

namespace platform {

namespace {
std::atomic<uint64_t> gNextThreadId{1};
VEXHOLT_THREAD_LOCAL uint64_t tThreadId = 0;

int SystemPriorityFor(ThreadPriority priority) {
    switch (priority) {
    case ThreadPriority::Idle: return THREAD_PRIORITY_IDLE;
    case ThreadPriority::Lowest: return THREAD_PRIORITY_LOWEST;
    case ThreadPriority::BelowNormal: return THREAD_PRIORITY_BELOW_NORMAL;
    case ThreadPriority::Normal: return THREAD_PRIORITY_NORMAL;
    case ThreadPriority::AboveNormal: return THREAD_PRIORITY_ABOVE_NORMAL;
    case ThreadPriority::Highest: return THREAD_PRIORITY_HIGHEST;
    case ThreadPriority::TimeCritical: return THREAD_PRIORITY_TIME_CRITICAL;
    }
    return THREAD_PRIORITY_NORMAL;
}
}  // namespace

uint64_t CurrentThreadId() {
    if (tThreadId == 0) tThreadId = gNextThreadId.fetch_add(1, std::memory_order_relaxed);
    return tThreadId;
}

void YieldThread() { ::SwitchToThread(); }

int HardwareThreadCount() {
    const DWORD n = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return n > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(n);
}

// A priority the process may not set is refused by the call and kept.
void ApplyThreadPriority(ThreadPriority priority) {
    (void)::SetThreadPriority(::GetCurrentThread(), SystemPriorityFor(priority));
}

PlatformThread::~PlatformThread() {
    if (thread_.joinable()) Join();
}

bool PlatformThread::Create(Procedure procedure, void* argument) {
    if (thread_.joinable()) return true;
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        open_ = false;
        cancelled_ = false;
        procedure_ = procedure;
        argument_ = argument;
        exitCode_ = 0;
    }
    try {
        thread_ = std::thread(&PlatformThread::Entry, this);
    } catch (...) { return false; }
    return true;
}

void PlatformThread::Entry(PlatformThread* self) {
    self->systemId_.store(static_cast<long>(::GetCurrentThreadId()), std::memory_order_release);
    Procedure procedure;
    void* argument;
    {
        std::unique_lock<std::mutex> lock(self->gateMutex_);
        self->gate_.wait(lock, [self] { return self->open_ || self->cancelled_; });
        if (self->cancelled_) return;
        procedure = self->procedure_;
        argument = self->argument_;
    }
    if (self->priorityChanged_.load(std::memory_order_acquire))
        ApplyThreadPriority(static_cast<ThreadPriority>(self->priority_.load(std::memory_order_relaxed)));
    int code = procedure ? procedure(argument) : 0;
    std::lock_guard<std::mutex> lock(self->gateMutex_);
    self->exitCode_ = code;
    self->systemId_.store(0, std::memory_order_relaxed);
}

void PlatformThread::Resume() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        open_ = true;
    }
    gate_.notify_all();
}

int PlatformThread::Join() {
    if (!thread_.joinable()) return 0;
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        if (!open_) cancelled_ = true;
    }
    gate_.notify_all();
    thread_.join();
    systemId_.store(0, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(gateMutex_);
    return exitCode_;
}

void PlatformThread::SetPriority(ThreadPriority priority) {
    priority_.store(static_cast<int>(priority), std::memory_order_relaxed);
    priorityChanged_.store(true, std::memory_order_release);
    // Under the gate lock the thread cannot end meanwhile, so its id still
    // names it when we open it.
    std::lock_guard<std::mutex> lock(gateMutex_);
    const long id = systemId_.load(std::memory_order_acquire);
    if (!open_ || id == 0) return;
    if (HANDLE handle = ::OpenThread(THREAD_SET_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id))) {
        (void)::SetThreadPriority(handle, SystemPriorityFor(priority));
        ::CloseHandle(handle);
    }
}

}  // namespace platform
