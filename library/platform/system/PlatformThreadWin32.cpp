#include "platform/system/PlatformThreadSystem.h"

#include <windows.h>

namespace platform {

namespace {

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

long SystemThreadId() { return static_cast<long>(::GetCurrentThreadId()); }

void ApplyPriorityTo(long systemId, ThreadPriority priority) {
    if (HANDLE handle = ::OpenThread(THREAD_SET_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(systemId))) {
        (void)::SetThreadPriority(handle, SystemPriorityFor(priority));
        ::CloseHandle(handle);
    }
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

}  // namespace platform
