#pragma once
// Threads for the framework: identity, pauses, and a system thread that is
// created suspended, started later and joined when waited for.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {

// A non-zero identifier of the calling thread, unique among live threads.
uint64_t CurrentThreadId();

// Gives up the rest of the time slice.
void YieldThread();

// One processor spin-wait hint.
inline void CpuPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
}

// Logical processors the system reports, or 0 when it reports none.
int HardwareThreadCount();

// Thread priorities in the framework's seven steps, from idle to time critical.
enum class ThreadPriority : int { Idle = 0, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };

// Sets the calling thread's priority as far as the process may; a priority the
// process is not allowed to set is silently kept as it was.
void ApplyThreadPriority(ThreadPriority priority);

class PlatformThread {
public:
    using Procedure = int (*)(void* argument);

    PlatformThread() = default;
    ~PlatformThread();  // a created thread is released unstarted or joined
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    // Creates the system thread suspended: it runs procedure(argument) only
    // after Resume. False when the system could not create a thread.
    bool Create(Procedure procedure, void* argument);
    bool IsCreated() const { return thread_.joinable(); }

    void Resume();
    // Waits until the thread has ended (a thread never resumed ends without
    // running its procedure) and returns its exit code. The object can then
    // create a new thread.
    int Join();

    // Best effort, never fails: applied to the thread when it starts, or at
    // once when it already runs.
    void SetPriority(ThreadPriority priority);

private:
    static void Entry(PlatformThread* self);

    std::thread thread_;
    std::mutex gateMutex_;
    std::condition_variable gate_;
    bool open_ = false;
    bool cancelled_ = false;
    Procedure procedure_ = nullptr;
    void* argument_ = nullptr;
    int exitCode_ = 0;
    std::atomic<int> priority_{static_cast<int>(ThreadPriority::Normal)};
    std::atomic<bool> priorityChanged_{false};
    std::atomic<long> systemId_{0};
};

}  // namespace platform
