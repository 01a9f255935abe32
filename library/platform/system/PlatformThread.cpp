#include "platform/system/PlatformThread.h"
#include "platform/system/PlatformThreadLocal.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {
std::atomic<uint64_t> gNextThreadId{1};
VEXHOLT_THREAD_LOCAL uint64_t tThreadId = 0;

long SystemThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

int NiceFor(ThreadPriority priority) {
    switch (priority) {
    case ThreadPriority::Idle: return 19;
    case ThreadPriority::Lowest: return 10;
    case ThreadPriority::BelowNormal: return 5;
    case ThreadPriority::Normal: return 0;
    case ThreadPriority::AboveNormal: return -5;
    case ThreadPriority::Highest: return -10;
    case ThreadPriority::TimeCritical: return -20;
    }
    return 0;
}

void ApplyPriorityTo(long systemId, ThreadPriority priority) {
    // On Linux the nice value is per thread when addressed by its thread id.
    // Raising priority needs a privilege most processes lack: the call then
    // fails and the thread keeps its priority, which is what we want.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(systemId), NiceFor(priority));
}
}  // namespace

uint64_t CurrentThreadId() {
    if (tThreadId == 0) tThreadId = gNextThreadId.fetch_add(1, std::memory_order_relaxed);
    return tThreadId;
}

void YieldThread() { ::sched_yield(); }

int HardwareThreadCount() {
    unsigned n = std::thread::hardware_concurrency();
    return n > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(n);
}

void ApplyThreadPriority(ThreadPriority priority) { ApplyPriorityTo(SystemThreadId(), priority); }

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
    self->systemId_.store(SystemThreadId(), std::memory_order_release);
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
    // Under the gate lock the thread cannot end meanwhile, so its id is not
    // reused by another thread while we address it.
    std::lock_guard<std::mutex> lock(gateMutex_);
    long id = systemId_.load(std::memory_order_acquire);
    if (open_ && id != 0) ApplyPriorityTo(id, priority);
}

}  // namespace platform
