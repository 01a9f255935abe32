#include "platform/system/PlatformThread.h"
#include "platform/system/PlatformThreadLocal.h"
#include "platform/system/PlatformThreadSystem.h"

namespace platform {

namespace {
std::atomic<uint64_t> gNextThreadId{1};
VEXHOLT_THREAD_LOCAL uint64_t tThreadId = 0;
}  // namespace

uint64_t CurrentThreadId() {
    if (tThreadId == 0) tThreadId = gNextThreadId.fetch_add(1, std::memory_order_relaxed);
    return tThreadId;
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
    // Under the gate lock the thread cannot end meanwhile, so its id still
    // names it (and no other thread) while we address it.
    std::lock_guard<std::mutex> lock(gateMutex_);
    long id = systemId_.load(std::memory_order_acquire);
    if (open_ && id != 0) ApplyPriorityTo(id, priority);
}

}  // namespace platform
