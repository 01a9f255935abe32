#include "platform/system/PlatformThreadSystem.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

long SystemThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

namespace {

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

}  // namespace

void ApplyPriorityTo(long systemId, ThreadPriority priority) {
    // On Linux the nice value is per thread when addressed by its thread id.
    // Raising priority needs a privilege most processes lack: the call then
    // fails and the thread keeps its priority, which is what we want.
    (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(systemId), NiceFor(priority));
}

void YieldThread() { ::sched_yield(); }

int HardwareThreadCount() {
    unsigned n = std::thread::hardware_concurrency();
    return n > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(n);
}

void ApplyThreadPriority(ThreadPriority priority) { ApplyPriorityTo(SystemThreadId(), priority); }

}  // namespace platform
